/*
 * Tests the scanning functions behind folder refresh. readMarkdownFiles decides which files in a
 * directory count as Markdown items and reads them through the store's file cache. mergeItems
 * orders scanned items by a folder's sort order and saved ids. scanFolder and rescanFolder resolve
 * a folder record's bookmark and update that record. Item ids are "linked:" plus the file name,
 * and exclusion lists use those ids. Helpers build records with real bookmarks and compare names
 * without regard to order where the scan's order is not under test.
 */
#include "library/folder_scanning.h"

#include "library_test_support.h"
#include "platform/bookmark.h"

#include <algorithm>

using namespace library;

namespace {

class FolderScanningTest : public LibraryTest {};

// The record of the folder at `dir`, linked under `name`.
Folder linkedFolder(const fs::path& dir, const std::string& name) {
    // Only name, path and bookmark are set; every other field keeps its default.
    Folder record;
    record.name = name;
    record.path = dir;
    record.bookmark = *platform::createBookmark(dir);
    return record;
}

std::vector<std::string> sortedNames(std::vector<MarkdownItem> items) {
    auto result = names(items);
    // std::sort compares bytes, so uppercase names come first: "B.markdown" sorts before "a.md".
    std::sort(result.begin(), result.end());
    return result;
}

TEST_F(FolderScanningTest, ReadsVisibleRegularMarkdownFilesOnly) {
    const auto dir = folder("notes", {{"a.md", "alpha"},
                                      {"B.markdown", "beta"},
                                      {"c.MD", "gamma"},
                                      {"d.txt", "text"},
                                      {".e.md", "hidden"},
                                      {"md", "no extension"}});
    // A directory named like a Markdown file is not a regular file and is skipped.
    fs::create_directory(dir / "f.md");
    // A symlink is skipped even though its target is a Markdown file.
    fs::create_symlink(dir / "a.md", dir / "g.md");
    fs::create_directory(dir / "sub");
    // Only the folder's top level is read; this nested file is ignored.
    writeText(dir / "sub" / "h.md", "nested");

    auto items = readMarkdownFiles(store_.fileCache(), dir, {});
    ASSERT_TRUE(items) << items.error().message;
    // The extension test ignores case and accepts .markdown. The .txt file, the hidden file and
    // the file named just "md" are left out.
    EXPECT_EQ(sortedNames(*items), (std::vector<std::string>{"B.markdown", "a.md", "c.MD"}));
    const auto a = std::find_if(items->begin(), items->end(), [](auto& item) { return item.name == "a.md"; });
    // The item id is the file name prefixed with "linked:".
    EXPECT_EQ(*a, (MarkdownItem{"linked:a.md", "a.md", "alpha"}));
}

TEST_F(FolderScanningTest, InvalidUTF8FailsTheScanUnlessExcluded) {
    const auto dir = folder("notes", {{"good.md", "fine"}, {"bad.md", "caf\xe9"}});

    // Excluding the bad file's id means it is never read, so the scan succeeds.
    auto excluded = readMarkdownFiles(store_.fileCache(), dir, {"linked:bad.md"});
    ASSERT_TRUE(excluded) << excluded.error().message;
    EXPECT_EQ(names(*excluded), std::vector<std::string>{"good.md"});

    auto failed = readMarkdownFiles(store_.fileCache(), dir, {});
    ASSERT_FALSE(failed);
    // Without the exclusion, one unreadable file fails the whole scan with code 14.
    EXPECT_EQ(failed.error(), library_error::make(14,
                                                  "Unable to read Markdown file 'bad.md' as UTF-8: "
                                                  "The text is not valid UTF-8."));
}

TEST_F(FolderScanningTest, AMarkdownFileOverTheSizeLimitFailsTheScanUnlessExcluded) {
    const auto dir = folder("notes", {{"good.md", "fine"}});
    // A file exactly at the limit is accepted, as the excluded scan below shows.
    writeText(dir / "largest.md", std::string(largestMarkdownFile, 'x'));
    writeText(dir / "huge.md", "");
    fs::resize_file(dir / "huge.md", std::uintmax_t{3} << 30);  // sparse: nothing is written

    auto excluded = readMarkdownFiles(store_.fileCache(), dir, {"linked:huge.md"});
    ASSERT_TRUE(excluded) << excluded.error().message;
    EXPECT_EQ(sortedNames(*excluded), (std::vector<std::string>{"good.md", "largest.md"}));

    // Code 20 is expected both for the 3 GiB file and for one a single byte over the limit.
    const auto tooLarge = library_error::make(20, "Unable to read Markdown file 'huge.md': it is larger than 16 MB.");
    auto failed = readMarkdownFiles(store_.fileCache(), dir, {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), tooLarge);
    // One byte past the limit is already too large.
    fs::resize_file(dir / "huge.md", largestMarkdownFile + 1);
    failed = readMarkdownFiles(store_.fileCache(), dir, {});
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), tooLarge);

    // Nor can the app write one.
    fs::remove(dir / "huge.md");
    auto id = store_.addFolder(dir, std::nullopt);
    ASSERT_TRUE(id) << id.error().message;
    // A save over the limit is refused before anything reaches the disk.
    auto saved = store_.saveFile(*id, std::nullopt, "huge.md", std::string(largestMarkdownFile + 1, 'x'));
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(), tooLarge);
    EXPECT_FALSE(fs::exists(dir / "huge.md"));
}

TEST_F(FolderScanningTest, ExcludedFilesAreNeverOpened) {
    const auto dir = folder("notes", {{"secret.md", "text"}, {"open.md", "text"}});
    fs::permissions(dir / "secret.md", fs::perms::none);
    const bool passed = withPermissionsEnforced([&] {
        auto excluded = readMarkdownFiles(store_.fileCache(), dir, {"linked:secret.md"});
        auto unreadable = readMarkdownFiles(store_.fileCache(), dir, {});
        // The excluded scan returns the one readable file without touching secret.md. Only the
        // scan without the exclusion reports the open failure.
        return excluded && excluded->size() == 1 && !unreadable && unreadable.error().code == 14 &&
               unreadable.error().message == "Unable to read Markdown file 'secret.md' as UTF-8: Permission denied";
    });
    EXPECT_TRUE(passed);
}

// Content is left empty: mergeItems is tested on names and ids only.
MarkdownItem item(const std::string& name) { return {"linked:" + name, name, ""}; }

// Saved names become "linked:" ids, so a test lists both file sets by plain name.
std::vector<std::string> mergedNames(const std::vector<std::string>& onDisk, SortOrder order,
                                     const std::vector<std::string>& savedNames) {
    std::vector<MarkdownItem> items;
    for (const auto& name : onDisk) items.push_back(item(name));
    std::vector<std::string> saved;
    for (const auto& name : savedNames) saved.push_back("linked:" + name);
    return names(mergeItems(items, order, saved));
}

TEST(MergeItems, OrdersByNameThenID) {
    const std::vector<std::string> onDisk{"Item 10.md", "b.md", "Item 9.md", "B.md", "a.md"};
    // Saved ids are ignored outside custom order. Names compare without regard to case and with
    // numbers by value, so "Item 9" precedes "Item 10", and a tie such as B.md and b.md falls back
    // to the id.
    EXPECT_EQ(mergedNames(onDisk, SortOrder::ascending, {"b.md", "a.md"}),
              (std::vector<std::string>{"a.md", "B.md", "b.md", "Item 9.md", "Item 10.md"}));
    // Descending is the exact reverse of ascending, tie order included.
    EXPECT_EQ(mergedNames(onDisk, SortOrder::descending, {}),
              (std::vector<std::string>{"Item 10.md", "Item 9.md", "b.md", "B.md", "a.md"}));
}

TEST(MergeItems, CustomOrderKeepsSavedOrderAndAppendsNewFilesSorted) {
    struct Case {
        std::vector<std::string> onDisk, saved, merged;
    };
    const Case cases[] = {
        // B deleted, Z and D added.
        {{"A", "C", "Z", "D"}, {"A", "B", "C"}, {"A", "C", "D", "Z"}},
        // Repeated and vanished saved ids leave no duplicates or gaps.
        {{"A", "B", "C"}, {"C", "X", "C", "A", "X"}, {"C", "A", "B"}},
        {{"b", "a"}, {}, {"a", "b"}},
        {{}, {"a"}, {}},
    };
    // With no saved ids, custom order falls back to sorting by name. With no files on disk, saved
    // ids produce nothing.
    for (const auto& c : cases) EXPECT_EQ(mergedNames(c.onDisk, SortOrder::custom, c.saved), c.merged);
}

TEST_F(FolderScanningTest, ScanFollowsAFolderRenamedOnDisk) {
    const auto dir = folder("old name", {{"a.md", "alpha"}});
    auto record = linkedFolder(dir, "old name");
    const auto oldBookmark = record.bookmark;
    fs::rename(dir, root_ / "new name");

    // scanFolder updates the record it is given in place when the bookmark leads to a new
    // location.
    auto items = scanFolder(store_.fileCache(), record, {});
    ASSERT_TRUE(items) << items.error().message;
    EXPECT_EQ(names(*items), std::vector<std::string>{"a.md"});
    EXPECT_EQ(record.name, "new name");
    EXPECT_EQ(record.path, (root_ / "new name").string());
    EXPECT_NE(record.bookmark, oldBookmark);
    const auto resolved = platform::resolveBookmark(record.bookmark);
    ASSERT_TRUE(resolved);
    // The stored replacement bookmark resolves without being stale.
    EXPECT_FALSE(resolved->stale);
}

TEST_F(FolderScanningTest, FolderThatCannotBeEnteredFailsWithCode3AndStaysAsItWas) {
    const auto dir = folder("locked", {{"a.md", "alpha"}});
    auto record = linkedFolder(dir, "Locked Notes");
    fs::permissions(dir, fs::perms::none);
    const bool passed = withPermissionsEnforced([&] {
        // The scan works on a copy so that the copy can afterwards be compared with the untouched
        // original.
        Folder copy = record;
        auto items = scanFolder(store_.fileCache(), copy, {});
        return !items &&
               items.error() == library_error::make(3,
                                                    "Folder 'Locked Notes' is not accessible. "
                                                    "Reconnect it in the Mac app.") &&
               copy == record;
    });
    EXPECT_TRUE(passed);
}

TEST_F(FolderScanningTest, RescanMergesWithTheCurrentItemsUnlessIDsAreGiven) {
    const auto dir = folder("notes", {{"a.md", "1"}, {"b.md", "2"}, {"c.md", "3"}});
    // The record has only a bookmark, custom order and two of the three items.
    Folder record;
    record.bookmark = *platform::createBookmark(dir);
    record.sortOrder = SortOrder::custom;
    record.items = {item("c.md"), item("a.md")};

    ASSERT_TRUE(rescanFolder(store_.fileCache(), record));
    // Without ids, the current order c.md, a.md is kept and the new b.md is appended.
    EXPECT_EQ(names(record.items), (std::vector<std::string>{"c.md", "a.md", "b.md"}));
    ASSERT_TRUE(rescanFolder(store_.fileCache(), record, std::vector<std::string>{"linked:b.md"}));
    // Given ids replace the current order, and the files they leave out follow sorted by name:
    // b.md, then a.md, c.md.
    EXPECT_EQ(names(record.items), (std::vector<std::string>{"b.md", "a.md", "c.md"}));
    EXPECT_EQ(record.items[0].content, "2");
}

}  // namespace
