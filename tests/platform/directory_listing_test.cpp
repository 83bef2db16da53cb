/*
 * A fixture builds a regular file, a hidden file, a directory and a symbolic link in a fresh
 * temporary directory before each test. The tests check which entries listVisibleEntries returns,
 * that isRegularFile accepts only plain files without following links, and that linkStatus notices
 * a rewrite that keeps the size and inode.
 */
#include "platform/directory_listing.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace platform;

namespace {

class DirectoryListingTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::ofstream(root_ / "file.md") << "text";
        std::ofstream(root_ / ".hidden.md") << "text";
        fs::create_directory(root_ / "folder.md");
        // The link points at the regular file by its absolute path.
        fs::create_symlink(root_ / "file.md", root_ / "link.md");
    }
    testing_support::TempDir temporary_;
    // root_ is declared after temporary_, so it is initialised from a directory that already
    // exists.
    const fs::path root_ = temporary_.path();
};

TEST_F(DirectoryListingTest, ListsVisibleEntriesOnly) {
    auto names = listVisibleEntries(root_);
    ASSERT_TRUE(names);
    std::sort(names->begin(), names->end());
    // The hidden file is dropped while the folder and the link are kept. The listing order is
    // unspecified, hence the sort.
    EXPECT_EQ(*names, (std::vector<std::string>{"file.md", "folder.md", "link.md"}));

    const auto missing = listVisibleEntries(root_ / "missing");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().domain, base::posixDomain);
    EXPECT_EQ(missing.error().code, ENOENT);
}

TEST_F(DirectoryListingTest, OnlyPlainFilesAreRegular) {
    EXPECT_EQ(isRegularFile(root_ / "file.md"), true);
    EXPECT_EQ(isRegularFile(root_ / "folder.md"), false);
    // A link to a regular file is not regular, so the check does not follow links.
    EXPECT_EQ(isRegularFile(root_ / "link.md"), false);
    // A missing path gives an error rather than false.
    EXPECT_FALSE(isRegularFile(root_ / "missing.md"));
}

TEST_F(DirectoryListingTest, StatusChangesWithContentOfTheSameSize) {
    const auto path = (root_ / "file.md").string();
    const auto before = linkStatus(path);
    ASSERT_TRUE(before);
    ::usleep(20'000);  // past the file system's clock tick
    std::ofstream(path) << "TEXT";
    const auto after = linkStatus(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->size, before->size);
    EXPECT_EQ(after->inode, before->inode);
    // Size and inode are unchanged, yet the statuses differ, so the comparison covers more than
    // those fields.
    EXPECT_NE(*after, *before);
    // The recorded change time is never later than the current file time.
    EXPECT_LE(after->changed, currentFileTime());
}

}  // namespace
