/*
 * Exercises LibraryStore's folder operations against real directories in a temporary root: adding,
 * reconnecting, removing, categorising, reordering and refreshing linked folders, and the library
 * file those operations rewrite. The fixture builds on LibraryTest, whose folder, stored,
 * foldersFile, readText and writeText helpers create directories and read back the saved folder
 * list. A refused operation is checked to leave the library file untouched by comparing its inode,
 * modification time and text before and after. A child process and /proc/locks show that changes
 * queue behind another process's lock on the library. Snapshot pointers show that an operation
 * copies only the folder it changes.
 */
#include "library/library_store.h"

#include "library/records_json.h"
#include "library_test_support.h"

#include <fcntl.h>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>

using namespace library;

namespace {

// Whether process `pid` waits for a flock of the file numbered `inode`, as /proc/locks shows
// its queued request: "1: -> FLOCK  ADVISORY  WRITE 1234 fe:00:5678 0 EOF".
bool waitsForFlock(pid_t pid, ino_t inode) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, arrow, kind, advice, access, owner, file;
        // Each line is split on whitespace. A granted lock has no arrow, so its second field is
        // already the kind, and the arrow test alone passes over it.
        fields >> number >> arrow >> kind >> advice >> access >> owner >> file;
        // The file field ends in the inode after a colon, so "fe:00:5678" matches inode 5678. The
        // leading colon keeps inode 678 from matching too, and the device numbers need no
        // comparison.
        if (arrow == "->" && kind == "FLOCK" && owner == std::to_string(pid) &&
            file.ends_with(":" + std::to_string(inode)))
            return true;
    }
    // Also reached when /proc/locks cannot be opened, since the first getline then fails.
    return false;
}

class FolderOperationsTest : public LibraryTest {
protected:
    // EXPECT_TRUE does not stop the test, so on failure this returns an empty string rather than
    // dereferencing the error, and later checks still run and report.
    std::string add(const fs::path& location, const Category& category = std::nullopt) {
        auto id = store_.addFolder(location, category);
        EXPECT_TRUE(id) << id.error().message;
        return id ? *id : "";
    }
    struct stat fileStatus() {
        struct stat info {};
        ::stat(foldersFile().c_str(), &info);
        return info;
    }
    // An equal inode rules out a replacement by rename, an equal modification time rules out an
    // in-place rewrite, and equal text catches a change either of those might miss.
    void expectUnchangedSince(const struct stat& before, const std::string& text) {
        const auto after = fileStatus();
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(readText(foldersFile()), text);
    }
};

TEST_F(FolderOperationsTest, AddFolderStoresASortedFolderWithAFreshID) {
    const auto dir = folder("Prompts", {{"b.md", "bee"}, {"a.md", "ay"}});
    const auto id = add(dir, std::vector<std::string>{});

    const auto folders = stored();
    ASSERT_EQ(folders.size(), 1u);
    const auto& added = folders[0];
    // The id must be an uppercase random (version 4) UUID: the third group starts with 4 and the
    // fourth with 8, 9, A or B.
    EXPECT_TRUE(
        std::regex_match(id, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
    EXPECT_EQ(added.id, id);
    EXPECT_EQ(added.name, "Prompts");
    EXPECT_EQ(added.path, dir.string());
    EXPECT_EQ(added.sortOrder, SortOrder::ascending);
    // The files were created as b.md then a.md, so this order comes from the ascending sort, not
    // from creation.
    EXPECT_EQ(names(added.items), (std::vector<std::string>{"a.md", "b.md"}));
    EXPECT_EQ(added.items[0].content, "ay");
    EXPECT_EQ(added.category, std::vector<std::string>{});  // empty, not absent
    // A second folder gets a different id, so ids are not derived from the call order alone.
    EXPECT_NE(add(folder("Other")), id);
}

TEST_F(FolderOperationsTest, AddingTheSamePathTwiceFailsWithCode17) {
    const auto dir = folder("Prompts");
    add(dir);
    fs::create_directory_symlink(dir, root_ / "shortcut");
    // The folder itself, a symlink to it and a path through ".." all name the same directory, so
    // the duplicate check must compare resolved locations, not the strings given.
    for (const auto& again : {dir, root_ / "shortcut", root_ / "Prompts" / ".." / "Prompts"}) {
        auto id = store_.addFolder(again, std::nullopt);
        ASSERT_FALSE(id) << again;
        EXPECT_EQ(id.error(), library_error::make(17, "This folder is already added."));
    }
    // None of the three refusals added a record.
    EXPECT_EQ(stored().size(), 1u);
}

// The library file is JSON text: such a name would be stored altered and never match a rescan.
TEST_F(FolderOperationsTest, ALocationThatIsNotUTF8IsRefusedAndNothingIsWritten) {
    const auto latin1 = folder("Caf\xe9", {{"a.md", "1"}});
    // The message spells the offending byte as an escape sequence inside the quoted path.
    const auto refusal = library_error::make(19, "The folder “" + root_.string() +
                                                     "/Caf\\xe9” cannot be linked because its name is not valid "
                                                     "UTF-8 text. Rename it and try again.");
    auto added = store_.addFolder(latin1, std::nullopt);
    ASSERT_FALSE(added);
    EXPECT_EQ(added.error(), refusal);
    // The refusal comes before the library file is first created.
    EXPECT_FALSE(fs::exists(foldersFile()));

    const auto id = add(folder("Prompts"));
    const auto before = fileStatus();
    const auto text = readText(foldersFile());
    // Reconnecting to the same location gets the same code 19 refusal, and the existing file is
    // left as it was.
    auto reconnected = store_.reconnectFolder(id, latin1);
    ASSERT_FALSE(reconnected);
    EXPECT_EQ(reconnected.error(), refusal);
    expectUnchangedSince(before, text);
}

TEST_F(FolderOperationsTest, AFolderWithAnUnreadableFileIsNotAdded) {
    // The file's bytes are not valid UTF-8, so the whole add fails with code 14 and no record is
    // written.
    auto id = store_.addFolder(folder("Broken", {{"bad.md", "\xff\xfe"}}), std::nullopt);
    ASSERT_FALSE(id);
    EXPECT_EQ(id.error().code, 14);
    EXPECT_TRUE(stored().empty());
}

TEST_F(FolderOperationsTest, ReconnectKeepsTheCustomOrderAndRefusesAnotherFoldersPath) {
    const auto first = folder("First", {{"a.md", "1"}, {"b.md", "2"}});
    const auto second = folder("Second");
    const auto id = add(first);
    add(second);
    auto folders = stored();
    // The list is saved directly in custom order with its items reversed to b.md, a.md.
    folders[0].sortOrder = SortOrder::custom;
    std::reverse(folders[0].items.begin(), folders[0].items.end());
    ASSERT_TRUE(store_.saveFolders(folders));

    // Reconnecting a folder to the location it already has is not a duplicate.
    EXPECT_TRUE(store_.reconnectFolder(id, first));  // its own place
    // The location of another stored folder is refused with code 17, as for addFolder.
    auto taken = store_.reconnectFolder(id, second);
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().code, 17);

    const auto moved = folder("Moved", {{"a.md", "1"}, {"b.md", "2"}, {"c.md", "3"}});
    ASSERT_TRUE(store_.reconnectFolder(id, moved));
    const auto reconnected = stored()[0];
    EXPECT_EQ(reconnected.name, "Moved");
    EXPECT_EQ(reconnected.path, moved.string());
    // The saved custom order b.md, a.md survives the move, and the new c.md is appended after it.
    EXPECT_EQ(names(reconnected.items), (std::vector<std::string>{"b.md", "a.md", "c.md"}));
}

TEST_F(FolderOperationsTest, OperationsOnAnUnknownFolderFailWithCode7) {
    const auto notFound = library_error::make(7, "Choose a Markdown folder first.");
    // No library file at all reads as an empty library.
    EXPECT_EQ(store_.removeFolder("nope").error(), notFound);
    // A failed lookup does not create the library file.
    EXPECT_FALSE(fs::exists(foldersFile()));
    add(folder("Prompts"));
    EXPECT_EQ(store_.removeFolder("nope").error(), notFound);
    EXPECT_EQ(store_.setCategory("nope", std::nullopt).error(), notFound);
    EXPECT_EQ(store_.reconnectFolder("nope", root_ / "Prompts").error(), notFound);
}

TEST_F(FolderOperationsTest, RemoveAndSetCategoryChangeOnlyTheLibrary) {
    const auto dir = folder("Prompts", {{"a.md", "1"}});
    const auto id = add(dir);
    const auto other = add(folder("Other"));
    ASSERT_TRUE(store_.setCategory(id, std::vector<std::string>{"Dev", "Java"}));
    EXPECT_EQ(stored()[0].category, (std::vector<std::string>{"Dev", "Java"}));
    ASSERT_TRUE(store_.setCategory(id, std::nullopt));
    EXPECT_EQ(stored()[0].category, std::nullopt);

    ASSERT_TRUE(store_.removeFolder(id));
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].id, other);
    // Removing the record leaves the folder's files on disk.
    EXPECT_EQ(readText(dir / "a.md"), "1");
}

TEST_F(FolderOperationsTest, ReorderNeedsExactlyTheStoredIDs) {
    const auto a = add(folder("A"));
    const auto b = add(folder("B"));
    const auto c = add(folder("C"));
    const auto before = fileStatus();
    const auto text = readText(foldersFile());
    // The lists are one short, one extra, one with a foreign id, and one with the right count but
    // a repeated id. The last shows that a count check alone would not be enough.
    const std::vector<std::vector<std::string>> wrong{{a, b}, {a, b, c, "extra"}, {a, b, "foreign"}, {a, a, b}};
    for (const auto& ids : wrong) {
        auto result = store_.reorderFolders(ids);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), library_error::make(18, "The folder list changed. Refresh and try again."));
    }
    // None of the four refusals wrote the file.
    expectUnchangedSince(before, text);

    ASSERT_TRUE(store_.reorderFolders({c, a, b}));
    const auto folders = stored();
    EXPECT_EQ((std::vector<std::string>{folders[0].id, folders[1].id, folders[2].id}),
              (std::vector<std::string>{c, a, b}));
}

TEST_F(FolderOperationsTest, ReorderOfAHandEditedListWithARepeatedIDKeepsBothRecords) {
    add(folder("A"));
    add(folder("B"));
    auto folders = stored();
    // Two records now share one id on disk, as a hand edit could leave them.
    folders[1].id = folders[0].id;
    ASSERT_TRUE(store_.saveFolders(folders));
    const auto same = folders[0].id;

    EXPECT_EQ(store_.reorderFolders({same, "other"}).error().code, 18);
    // A list that repeats the id as often as the file does is accepted and keeps both records in
    // their order.
    ASSERT_TRUE(store_.reorderFolders({same, same}));
    EXPECT_EQ(stored(), folders);
}

TEST_F(FolderOperationsTest, RefreshWarnsAboutFailingFoldersAndRefreshesTheOthers) {
    const auto first = folder("First", {{"a.md", "old"}});
    const auto locked = folder("Locked", {{"b.md", "old"}});
    const auto broken = folder("Broken", {{"c.md", "old"}});
    add(first);
    add(locked);
    add(broken);
    writeText(first / "a.md", "new");
    writeText(locked / "b.md", "new");
    // Removing all permissions makes the folder unreadable once permissions are enforced.
    fs::permissions(locked, fs::perms::none);
    // A failure while reading is reported under the name the folder has now.
    fs::rename(broken, root_ / "Renamed");
    // The renamed folder gets a file that is not valid UTF-8, so its scan fails on reading.
    writeText(root_ / "Renamed" / "bad.md", "\xff");
    const auto before = stored();

    // The checks run inside the lambda and report through its returned bool.
    const bool passed = withPermissionsEnforced([&] {
        auto refreshed = store_.refreshAll();
        if (!refreshed) return false;
        const auto& failures = refreshed->failures;
        // Failures come in folder order, each with its folder id and a warning prefixed by the
        // folder's current name.
        return failures.size() == 2 && failures[0].folderID == before[1].id &&
               failures[0].warning() == "Locked: Folder 'Locked' is not accessible. Reconnect it in the Mac app." &&
               failures[1].folderID == before[2].id &&
               failures[1].warning() ==
                   "Renamed: Unable to read Markdown file 'bad.md' as UTF-8: "
                   "The text is not valid UTF-8.";
    });
    EXPECT_TRUE(passed);
    const auto after = stored();
    // The one healthy folder is still refreshed despite the other two failures.
    EXPECT_EQ(after[0].items[0].content, "new");
    EXPECT_EQ(after[1], before[1]);
    // A failing folder keeps its stored record, so the record still carries the name "Broken"
    // while the warning says "Renamed".
    EXPECT_EQ(after[2], before[2]);
}

TEST_F(FolderOperationsTest, RefreshFollowsARenamedFolderAndWritesOnlyWhenSomethingChanged) {
    const auto dir = folder("Prompts", {{"a.md", "1"}});
    add(dir);
    const auto bookmark = stored()[0].bookmark;
    fs::rename(dir, root_ / "Renamed");
    auto refreshed = store_.refreshAll();
    ASSERT_TRUE(refreshed);
    EXPECT_TRUE(refreshed->failures.empty());
    const auto renamed = stored()[0];
    EXPECT_EQ(renamed.name, "Renamed");
    EXPECT_EQ(renamed.path, (root_ / "Renamed").string());
    // The refresh stores a new bookmark for the new location.
    EXPECT_NE(renamed.bookmark, bookmark);

    const auto before = fileStatus();
    const auto text = readText(foldersFile());
    ASSERT_TRUE(store_.refreshAll());
    // Two refreshes with nothing changed must not rewrite the file.
    ASSERT_TRUE(store_.refreshAll());
    expectUnchangedSince(before, text);
}

TEST_F(FolderOperationsTest, RefreshRemovesTheTemporariesOfWritersThatDied) {
    const auto dir = folder("Prompts", {{"a.md", "1"}});
    add(dir);
    ASSERT_TRUE(store_.refreshAll());
    // The child exits at once and is reaped by wait, so its pid names a writer that has ended.
    testing_support::ChildProcess ended([] { return 0; });
    const pid_t dead = ended.pid();
    ended.wait();
    // This leftover is in the writer's temporary form: a dot, the file name, the writer's pid, a
    // hexadecimal token and ".tmp". Only this one has a dead pid and that form, and only it should
    // be removed.
    const auto leftover = dir / (".a.md." + std::to_string(dead) + ".0123456789abcdef.tmp");
    // The same form with this test's own live pid must be kept.
    const auto live = dir / (".b.md." + std::to_string(::getpid()) + ".0123456789abcdef.tmp");
    // A dead pid without the hexadecimal token does not match the form, so this file is kept.
    const auto users = dir / (".a.md." + std::to_string(dead) + ".draft.tmp");
    for (const auto& path : {leftover, live, users}) writeText(path, "partial");

    ASSERT_TRUE(store_.refreshAll());

    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(live));
    EXPECT_TRUE(fs::exists(users));
    // Cleaning up the temporaries leaves the real file alone.
    EXPECT_EQ(readText(dir / "a.md"), "1");
}

TEST_F(FolderOperationsTest, ADamagedLibraryFileBlocksChangesAndStaysAsItIs) {
    // The id is a number instead of a string, so the file cannot be decoded.
    writeText(foldersFile(), "[{\"id\": 1}]");
    EXPECT_FALSE(store_.refreshAll());
    EXPECT_FALSE(store_.addFolder(folder("Prompts"), std::nullopt));
    // Neither failed call overwrote the damaged text.
    EXPECT_EQ(readText(foldersFile()), "[{\"id\": 1}]");
}

TEST_F(FolderOperationsTest, ChangesWaitForAnotherProcessHoldingTheLibraryLock) {
    const auto id = add(folder("Prompts"));
    const auto lockPath = foldersFile().parent_path() / lockFileName;
    // No O_CREAT flag is passed: the lock file must already exist from the earlier add.
    const int held = ::open(lockPath.c_str(), O_RDWR);
    ASSERT_GE(held, 0);
    // Holding an exclusive flock makes the child's removeFolder wait for it.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    struct stat lockFile {};
    // The lock file's inode identifies the child's queued request in /proc/locks.
    ASSERT_EQ(::fstat(held, &lockFile), 0);

    // The child exits 0 only if removeFolder succeeds once it gets the lock.
    testing_support::ChildProcess child([&] { return store_.removeFolder(id) ? 0 : 1; });
    // Once its request is queued behind ours, it can go no further until we let go.
    ASSERT_TRUE(testing_support::waitUntil([&] { return waitsForFlock(child.pid(), lockFile.st_ino); }));
    // A child that had already exited would mean the change bypassed the lock.
    EXPECT_EQ(child.exited(), std::nullopt) << "removed while the lock was held";
    EXPECT_EQ(stored().size(), 1u);
    ::flock(held, LOCK_UN);
    ::close(held);
    // After unlocking, the child finishes and the record is gone.
    EXPECT_EQ(child.wait(), 0);
    EXPECT_TRUE(stored().empty());
}

// Each operation gives back the list it wrote, which the store then keeps, and shares every
// folder it left alone with the list before.
TEST_F(FolderOperationsTest, AnOperationCopiesOnlyTheFolderItChanges) {
    const auto first = add(folder("First", {{"a.md", "alpha"}}));
    const auto second = add(folder("Second", {{"b.md", "beta"}}));
    // Each of the three operations changes only the first folder.
    const std::vector<std::pair<const char*, std::function<base::Result<FolderSnapshot>()>>> operations = {
        {"set category", [&] { return store_.setCategory(first, std::vector<std::string>{"Work"}); }},
        {"sort", [&] { return store_.setSortOrder(first, SortOrder::descending, std::nullopt); }},
        {"save a file", [&] { return store_.saveFile(first, std::nullopt, "c.md", "gamma"); }},
    };
    for (const auto& [name, operation] : operations) {
        const auto before = store_.loadFolderSnapshot().value();
        const auto after = operation();
        ASSERT_TRUE(after) << name << ": " << after.error().message;
        // The changed folder is a new object…
        EXPECT_NE((*after)->pointers()[0], before->pointers()[0]) << name;
        // …while the untouched one is the same object as before.
        EXPECT_EQ((*after)->pointers()[1], before->pointers()[1]) << name;
        EXPECT_EQ(store_.loadFolderSnapshot().value(), *after) << name;
        // The returned snapshot matches what was written to the file.
        EXPECT_EQ((*after)->copies(), stored()) << name;
    }
    // The "save a file" step added c.md next to a.md.
    EXPECT_EQ(stored()[0].items.size(), 2u);

    const auto before = store_.loadFolderSnapshot().value();
    const auto reordered = store_.reorderFolders({second, first}).value();
    // Reordering only permutes the existing pointers and copies no folder.
    EXPECT_EQ(reordered->pointers(), (std::vector{before->pointers()[1], before->pointers()[0]}));
    const auto removed = store_.removeFolder(second).value();
    // Removing the second folder keeps the first folder's pointer.
    EXPECT_EQ(removed->pointers(), std::vector{before->pointers()[0]});
}

TEST_F(FolderOperationsTest, RefreshingOneFolderLeavesTheOthersToTheNextFullRefresh) {
    const auto firstDir = folder("First", {{"a.md", "alpha"}});
    const auto secondDir = folder("Second", {{"b.md", "beta"}});
    const auto first = add(firstDir);
    add(secondDir);
    const auto before = store_.loadFolderSnapshot().value();
    writeText(firstDir / "a.md", "alpha, longer");
    writeText(secondDir / "b.md", "beta, longer");

    // Only the first folder is rescanned, although both folders changed on disk.
    auto refreshed = store_.refreshFolders({first});
    ASSERT_TRUE(refreshed) << refreshed.error().message;
    EXPECT_TRUE(refreshed->failures.empty());
    EXPECT_EQ((*refreshed->folders)[0].items[0].content, "alpha, longer");
    // The second folder is shared unchanged, and its stored content is still the old "beta".
    EXPECT_EQ(refreshed->folders->pointers()[1], before->pointers()[1]);
    EXPECT_EQ(stored()[1].items[0].content, "beta");

    ASSERT_TRUE(store_.refreshAll());
    // A full refresh later picks up the second folder's change.
    EXPECT_EQ(stored()[1].items[0].content, "beta, longer");
    // A folder removed after a watcher saw its change is passed over.
    EXPECT_TRUE(store_.refreshFolders({"no such folder"}));
}

}  // namespace
