/*
 * Tests the smaller platform services: path helpers, recursive directory creation, the per-user
 * container directory chosen from XDG_DATA_HOME or HOME, string values from a legacy JSON defaults
 * file, folder bookmarks that follow renames, and whole-file reads. Each test works in its own
 * TempDir. ScopedEnvironment sets or clears a variable for one block, so results do not depend on
 * the user's real environment.
 */
#include "platform/bookmark.h"
#include "platform/container.h"
#include "platform/files.h"
#include "platform/legacy_defaults.h"
#include "platform/paths.h"
#include "support/test_environment.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::ScopedEnvironment;
using testing_support::TempDir;
using testing_support::writeText;

TEST(Paths, Components) {
    // A trailing slash is ignored, and the root is its own last component.
    EXPECT_EQ(platform::lastPathComponent("/a/b/"), "b");
    EXPECT_EQ(platform::lastPathComponent("/"), "/");
    EXPECT_EQ(platform::parentPath("/a/b"), "/a");
    EXPECT_EQ(platform::parentPath("/a"), "/");
    EXPECT_EQ(platform::joinPath("/a/", "b"), "/a/b");
}

TEST(Paths, StandardizedResolvedPathFollowsLinksAndDots) {
    TempDir dir;
    // The temporary directory is resolved first because it may itself sit behind a symbolic link.
    // Expected paths are built from the resolved form.
    const auto real = platform::standardizedResolvedPath(dir.path());
    std::filesystem::create_directory(dir / "real");
    std::filesystem::create_directory_symlink(dir / "real", dir / "link");
    // The link, the ".", the "..", and the doubled and trailing slashes all resolve to the one
    // real directory.
    EXPECT_EQ(platform::standardizedResolvedPath(dir / "link/./../link//"), real + "/real");
    // After the existing part is resolved, a missing last component is appended as written.
    EXPECT_EQ(platform::standardizedResolvedPath(dir / "link/not-yet"), real + "/real/not-yet");
}

// Deeper than any stack would hold one frame per component, and longer than PATH_MAX.
std::string manyComponents(size_t count) {
    // Each component adds two bytes, so 12'000 of them make a 24'000-byte path.
    std::string path;
    for (size_t i = 0; i < count; ++i) path += "/d";
    return path;
}

TEST(Paths, StandardizedResolvedPathOfAPathOfManyMissingComponents) {
    TempDir dir;
    const auto real = platform::standardizedResolvedPath(dir.path());
    std::filesystem::create_directory(dir / "real");
    std::filesystem::create_directory_symlink(dir / "real", dir / "link");
    const auto tail = manyComponents(12'000);
    // Only link can be resolved; the 12'000 missing components must come back unchanged after the
    // real directory.
    EXPECT_EQ(platform::standardizedResolvedPath(dir / ("link" + tail)), real + "/real" + tail);
}

TEST(Files, MakeDirectoriesMakesEachMissingLevelAndRefusesAnOverlongPath) {
    TempDir dir;
    ASSERT_TRUE(platform::makeDirectories(dir / "a/b/c", 0750));
    const auto mode = [](const std::string& path) {
        struct stat info {};
        ::stat(path.c_str(), &info);
        return info.st_mode & 0777;
    };
    // Intermediate levels get 0700, and only the last one gets the requested 0750.
    EXPECT_EQ(mode(dir / "a"), 0700u);
    EXPECT_EQ(mode(dir / "a/b"), 0700u);
    EXPECT_EQ(mode(dir / "a/b/c"), 0750u);

    // Must fail with ENAMETOOLONG, and not even the first level, deep, may exist afterward. The
    // length is therefore checked before anything is made.
    const auto made = platform::makeDirectories(dir / ("deep" + manyComponents(12'000)), 0700);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error().code, ENAMETOOLONG);
    EXPECT_FALSE(std::filesystem::exists(dir / "deep"));
}

TEST(Container, FollowsXdgDataHomeThenHomeAndIsCreatedPrivate) {
    TempDir dir;
    {
        ScopedEnvironment data("XDG_DATA_HOME", dir / "data");
        const auto container = platform::containerDirectory();
        ASSERT_TRUE(container);
        // The container name is appended to XDG_DATA_HOME.
        EXPECT_EQ(*container, dir / "data/group.com.corvanti.quillary");
        struct stat info;
        ASSERT_EQ(::stat(container->c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
    {
        // A relative XDG_DATA_HOME is passed over in favour of HOME/.local/share.
        ScopedEnvironment relative("XDG_DATA_HOME", "relative/data");
        ScopedEnvironment home("HOME", dir / "home");
        EXPECT_EQ(platform::containerDirectory(), dir / "home/.local/share/group.com.corvanti.quillary");
    }
    {
        ScopedEnvironment data("XDG_DATA_HOME", std::nullopt);
        ScopedEnvironment home("HOME", std::nullopt);
        // With neither variable set there is no container.
        EXPECT_FALSE(platform::containerDirectory());
    }
    {
        // A regular file already at the container's path makes creation fail.
        writeText(dir / "blocked/group.com.corvanti.quillary", "a file in the way");
        ScopedEnvironment data("XDG_DATA_HOME", dir / "blocked");
        EXPECT_FALSE(platform::containerDirectory());
    }
}

TEST(LegacyDefaults, OnlyStringValuesOfAReadableFileCount) {
    TempDir dir;
    ScopedEnvironment config("XDG_CONFIG_HOME", dir.path());
    const auto file = dir / "com.corvanti.CorvantiQuillary.CorvantiQuillary/defaults.json";
    // The defaults file path derives from XDG_CONFIG_HOME.
    EXPECT_EQ(platform::legacyDefaultsFile(), file);
    // A file that does not exist yields no value.
    EXPECT_FALSE(platform::legacyDefaultsString(file, "corvanti.quillary.sortOrder"));
    writeText(file, R"({"corvanti.quillary.sortOrder": "custom", "corvanti.quillary.defaultFolderPath": 7})");
    EXPECT_EQ(platform::legacyDefaultsString(file, "corvanti.quillary.sortOrder"), "custom");
    // A key whose value is a number, not a string, yields nothing.
    EXPECT_FALSE(platform::legacyDefaultsString(file, "corvanti.quillary.defaultFolderPath"));
    // Truncated JSON rejects the whole file, including keys that are strings.
    writeText(file, R"({"corvanti.quillary.sortOrder": "custom")");
    EXPECT_FALSE(platform::legacyDefaultsString(file, "corvanti.quillary.sortOrder"));
}

TEST(Bookmark, ResolvesTheSameFolderAfterRenameAndReportsStale) {
    TempDir dir;
    const auto root = platform::standardizedResolvedPath(dir.path());
    std::filesystem::create_directories(root + "/Prompts");
    auto bookmark = platform::createBookmark(root + "/Prompts");
    ASSERT_TRUE(bookmark);

    auto resolved = platform::resolveBookmark(*bookmark);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, root + "/Prompts");
    // An unmoved folder resolves to its own path and is not stale.
    EXPECT_FALSE(resolved->stale);

    std::filesystem::rename(root + "/Prompts", root + "/Renamed");
    resolved = platform::resolveBookmark(*bookmark);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, root + "/Renamed");
    // After a rename the folder is still found but marked stale.
    EXPECT_TRUE(resolved->stale);

    std::filesystem::create_directories(root + "/Archive");
    // A move into a new subfolder is also followed.
    std::filesystem::rename(root + "/Renamed", root + "/Archive/Prompts");
    resolved = platform::resolveBookmark(*bookmark);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, root + "/Archive/Prompts");
}

TEST(Bookmark, AnotherFolderAtTheOldPathIsStaleAndADeletedFolderFails) {
    TempDir dir;
    const auto root = platform::standardizedResolvedPath(dir.path());
    std::filesystem::create_directories(root + "/Prompts");
    const auto bookmark = platform::createBookmark(root + "/Prompts").value();

    // Moved out of reach of the search; a new folder then takes the old name.
    TempDir elsewhere;
    // Four levels down in a separate temporary directory, beyond where resolveBookmark looks.
    const auto far = elsewhere / "a/b/c/d";
    std::filesystem::create_directories(far);
    std::filesystem::rename(root + "/Prompts", far + "/Prompts");
    auto missing = platform::resolveBookmark(bookmark);
    ASSERT_FALSE(missing);
    // The error names the folder by its last component.
    EXPECT_EQ(missing.error().message, "The folder “Prompts” couldn’t be found.");

    std::filesystem::create_directories(root + "/Prompts");
    auto replaced = platform::resolveBookmark(bookmark);
    ASSERT_TRUE(replaced);
    // A new folder at the old path resolves there but is flagged stale.
    EXPECT_EQ(replaced->path, root + "/Prompts");
    EXPECT_TRUE(replaced->stale);

    EXPECT_FALSE(platform::resolveBookmark("not a bookmark"));
}

TEST(Bookmark, ANewFolderThatReusesTheInodeIsNotTheBookmarkedOne) {
    TempDir dir;
    const auto root = platform::standardizedResolvedPath(dir.path());
    std::filesystem::create_directories(root + "/Prompts");
    const auto bookmark = platform::createBookmark(root + "/Prompts").value();
    // Filesystems such as ext4 hand the freed inode straight to the next directory.
    std::filesystem::remove(root + "/Prompts");
    std::filesystem::create_directories(root + "/Prompts");
    auto resolved = platform::resolveBookmark(bookmark);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->path, root + "/Prompts");
    // Even at the same path, possibly with the same inode number, the new folder is stale. So a
    // bookmark's identity is more than its inode.
    EXPECT_TRUE(resolved->stale);
}

TEST(Files, ReadFileReportsPlatformErrors) {
    TempDir dir;
    writeText(dir / "a.txt", "hello");
    auto text = platform::readFile(dir / "a.txt", 64);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "hello");
    // The second argument reserves room beyond the contents: at least the 5 bytes of text plus 64.
    EXPECT_GE(text->capacity(), 5u + 64u);
    EXPECT_EQ(platform::readFile(dir / "missing").error().code, ENOENT);
    // Reading a directory yields EISDIR.
    EXPECT_EQ(platform::readFile(dir.path()).error().code, EISDIR);
}
