/*
 * Checks that the store's refresh, which may reuse earlier readings of files it takes to be
 * unchanged, gives exactly what reading every file afresh would give. Between refreshes the tests
 * change content at the same size, restore modification times, replace files by rename, and add
 * entries the store must skip. They also move the cache's clock, turn off the readings it keeps,
 * rewrite the library file from outside, and refresh only some folders.
 */
#include "library/file_operations.h"
#include "library/folder_scanning.h"
#include "library/library_store.h"
#include "library/records_json.h"
#include "library_test_support.h"
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>

using namespace library;

namespace {

// A refresh that skips unchanged files must give exactly what reading every file gives.
class RefreshCacheTest : public LibraryTest {
protected:
    // The folder's items as a full read makes them, without the store's reading code.
    static std::vector<MarkdownItem> readFromDisk(const Folder& folder) {
        std::vector<MarkdownItem> items;
        // directory_iterator gives no set order, so mergeItems below puts the items in order using
        // the folder's sort order and its stored item ids.
        for (const auto& entry : fs::directory_iterator(folder.path)) {
            const auto name = entry.path().filename().string();
            auto extension = entry.path().extension().string();
            for (auto& c : extension) c = static_cast<char>(std::tolower(c));
            // Hidden names, extensions other than .md and .markdown (in any case), directories and
            // symlinks are skipped. symlink_status looks at the link itself, not at the file it
            // points to.
            if (name.starts_with(".") || (extension != ".md" && extension != ".markdown") ||
                !fs::is_regular_file(fs::symlink_status(entry.path())))
                continue;
            items.push_back({"linked:" + name, name, readText(entry.path())});
        }
        std::vector<std::string> ids;
        for (const auto& item : folder.items) ids.push_back(item.id);
        return mergeItems(std::move(items), folder.sortOrder, ids);
    }

    void expectLibraryMatchesDisk(const char* step) {
        // Each step refreshes everything. It then requires no failures and compares every stored
        // folder with a fresh read, and the step name labels any mismatch.
        auto refreshed = store_.refreshAll();
        ASSERT_TRUE(refreshed) << step;
        EXPECT_TRUE(refreshed->failures.empty()) << step;
        for (const auto& folder : stored()) EXPECT_EQ(folder.items, readFromDisk(folder)) << step;
    }

    static void setModificationTime(const fs::path& path, fs::file_time_type time) { fs::last_write_time(path, time); }
    static fs::file_time_type modificationTime(const fs::path& path) { return fs::last_write_time(path); }
};

TEST_F(RefreshCacheTest, SkippingUnchangedFilesGivesWhatAFullReadGives) {
    const auto first = folder("First", {{"a.md", "aaaa"}, {"b.md", "bbbb"}, {"c.md", "cccc"}});
    const auto second = folder("Second", {{"x.md", "xxxx"}, {"y.md", "yyyy"}});
    ASSERT_TRUE(store_.addFolder(first, std::nullopt));
    ASSERT_TRUE(store_.addFolder(second, std::nullopt));
    // The second folder gets a custom order with y.md first, so the comparison also covers order
    // that is kept across refreshes.
    ASSERT_TRUE(store_.setSortOrder(stored()[1].id, SortOrder::custom, std::vector<std::string>{"linked:y.md"}));
    // Only files whose timestamps are a few seconds old are trusted without reading.
    store_.fileCache().setClock([] { return platform::currentFileTime() + settleNanoseconds + 200'000'000; });
    // The first refresh makes the readings and the second one runs with nothing changed, so it can
    // take every file from them.
    expectLibraryMatchesDisk("settled");
    expectLibraryMatchesDisk("idle");
    // The real clock comes back, so from here on the edits are recent.
    store_.fileCache().setClock(platform::currentFileTime);

    writeText(first / "a.md", "AAAA");
    // The new content has the same size as the old, so only the modification time differs.
    expectLibraryMatchesDisk("same size");

    const auto before = modificationTime(first / "b.md");
    writeText(first / "b.md", "BBBB");
    // Size and modification time now match the earlier reading, yet the refresh must still pick up
    // the new content.
    setModificationTime(first / "b.md", before);
    expectLibraryMatchesDisk("same size and modification time");

    writeText(first / "replacement", "CCCC");
    setModificationTime(first / "replacement", modificationTime(first / "c.md"));
    // Rename puts a different file at the old path, with the same size and the same modification
    // time.
    fs::rename(first / "replacement", first / "c.md");
    expectLibraryMatchesDisk("replaced by another file");

    writeText(second / "z.md", "new");
    fs::remove(second / "x.md");
    // A directory whose name ends in .md and a symlink to a Markdown file must both stay out of
    // the items.
    fs::create_directory(second / "dir.md");
    fs::create_symlink(first / "a.md", second / "link.md");
    expectLibraryMatchesDisk("files added and removed");

    writeText(first / "a.md", "1111");
    expectLibraryMatchesDisk("fresh edit");
    writeText(first / "a.md", "2222");
    // The second edit keeps the first edit's size and is stamped with its own current time, so
    // both edits fall within the same short span.
    setModificationTime(first / "a.md", modificationTime(first / "a.md"));
    expectLibraryMatchesDisk("second edit in the same moment");
}

TEST_F(RefreshCacheTest, AStoreThatKeepsNoReadingsStillSeesEveryChange) {
    // With no readings kept, every refresh has to look at each file again.
    store_.fileCache().setKeepsReadings(false);
    const auto dir = folder("Prompts", {{"a.md", "aaaa"}, {"b.md", "bbbb"}});
    ASSERT_TRUE(store_.addFolder(dir, std::nullopt));
    store_.fileCache().setClock([] { return platform::currentFileTime() + settleNanoseconds + 200'000'000; });
    expectLibraryMatchesDisk("settled");

    const auto before = modificationTime(dir / "a.md");
    writeText(dir / "a.md", "AAAA");
    setModificationTime(dir / "a.md", before);
    expectLibraryMatchesDisk("same size and modification time");

    fs::remove(dir / "a.md");
    fs::remove(dir / "b.md");
    expectLibraryMatchesDisk("every file removed");
    // Removing every file leaves the folder with no items. The folder itself stays.
    EXPECT_TRUE(stored()[0].items.empty());
}

TEST_F(RefreshCacheTest, ALibraryFileWrittenByAnotherProcessIsReadAgain) {
    const auto dir = folder("Prompts", {{"a.md", "on disk"}});
    ASSERT_TRUE(store_.addFolder(dir, std::nullopt));
    ASSERT_TRUE(store_.refreshAll());

    auto changed = stored();
    changed[0].items[0].content = "written elsewhere";
    // The file is replaced the way another process would do it. The next load must see the new
    // content rather than a copy held in memory.
    ASSERT_TRUE(platform::writeFileAtomically(foldersFile(), encodeFolders(changed)));
    EXPECT_EQ(stored()[0].items[0].content, "written elsewhere");

    expectLibraryMatchesDisk("after the outside write");
    // A refresh then puts back the content read from the Markdown file.
    EXPECT_EQ(stored()[0].items[0].content, "on disk");
}

TEST_F(RefreshCacheTest, RefreshingSomeFoldersLeavesTheOthersAsTheyStood) {
    const auto first = folder("First", {{"a.md", "a"}});
    const auto second = folder("Second", {{"b.md", "b"}});
    const auto gone = folder("Gone", {{"c.md", "c"}});
    ASSERT_TRUE(store_.addFolder(first, std::nullopt));
    ASSERT_TRUE(store_.addFolder(second, std::nullopt));
    ASSERT_TRUE(store_.addFolder(gone, std::nullopt));
    const auto ids = [&] {
        std::vector<std::string> ids;
        for (const auto& folder : stored()) ids.push_back(folder.id);
        return ids;
    }();
    ASSERT_TRUE(store_.refreshAll());
    writeText(first / "a.md", "A, changed");
    writeText(second / "b.md", "B, changed");
    fs::remove_all(gone);

    // An id that no folder has is ignored and gives no failure. Only the first folder is read
    // again.
    auto refreshed = store_.refreshFolders({ids[0], "no such folder"});
    ASSERT_TRUE(refreshed) << refreshed.error().message;
    EXPECT_TRUE(refreshed->failures.empty());
    EXPECT_EQ(stored()[0].items[0].content, "A, changed");
    EXPECT_EQ(stored()[1].items[0].content, "b");
    EXPECT_EQ(stored()[2].items[0].content, "c");

    refreshed = store_.refreshFolders({ids[2]});
    ASSERT_TRUE(refreshed);
    // A folder whose directory is gone is reported by its id, and the folder that was not asked
    // for keeps its old content.
    ASSERT_EQ(refreshed->failures.size(), 1u);
    EXPECT_EQ(refreshed->failures[0].folderID, ids[2]);
    EXPECT_EQ(stored()[1].items[0].content, "b");

    auto all = store_.refreshAll();
    ASSERT_TRUE(all);
    // Refreshing everything still reports the missing folder, and now updates the second one.
    EXPECT_EQ(all->failures.size(), 1u);
    EXPECT_EQ(stored()[1].items[0].content, "B, changed");
}

}  // namespace
