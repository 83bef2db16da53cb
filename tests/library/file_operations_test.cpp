/*
 * Tests LibraryStore's file operations on a linked folder holding a.md, b.md and c.md. saveFile
 * takes the folder id, the previous name (nullopt for a new file), the typed name, the text and,
 * optionally, the fingerprint from openFile. It creates a file, saves in place or renames. It
 * refuses to overwrite another file, and refuses when the opened file has changed. moveFileToTrash
 * and setSortOrder keep the stored order in step. Error codes seen: 5 bad name, 6 wrong extension,
 * 7 unknown folder, 8 name taken, 9 file gone, 21 changed elsewhere. FullDiskTest fills a small
 * tmpfs to check failed writes.
 */
#include "library/file_operations.h"

#include "library/library_store.h"
#include "library_test_support.h"

#include <sys/mount.h>
#include <sys/stat.h>

using namespace library;

namespace {

// Every test starts with the three files linked. `id_` dereferences the result of addFolder, so
// the setup needs that call to succeed.
class FileOperationsTest : public LibraryTest {
protected:
    // The desktop's Trash is found through the environment; it stays in the temporary directory.
    testing_support::ScopedEnvironment trashHome_{"XDG_DATA_HOME", root_ / "data"};

    void SetUp() override {
        LibraryTest::SetUp();
        dir_ = folder("Prompts", {{"a.md", "alpha"}, {"b.md", "beta"}, {"c.md", "gamma"}});
        id_ = *store_.addFolder(dir_, std::nullopt);
    }
    // The item names of the first stored folder, in the stored order.
    std::vector<std::string> storedNames() { return names(stored()[0].items); }
    void makeCustomOrder(const std::vector<std::string>& ids) {
        // Custom-order ids are "linked:" plus the file name.
        ASSERT_TRUE(store_.setSortOrder(id_, SortOrder::custom, ids));
    }

    fs::path dir_;
    std::string id_;
};

TEST(ValidateFilename, AppliesTheFilenameRules) {
    // Surrounding whitespace is trimmed, the extension is matched without regard to case, and
    // inner dots are allowed.
    EXPECT_EQ(validateFilename("  notes.md \n"), "notes.md");
    EXPECT_EQ(validateFilename("Notes.MARKDOWN"), "Notes.MARKDOWN");
    EXPECT_EQ(validateFilename("a.b.md"), "a.b.md");

    // Blank names, a name that is only ".md" once trimmed, leading dots, separators, line breaks,
    // a NUL (kept by giving the length 6) and a lone 0xE9 byte, which is not valid UTF-8, all give
    // code 5.
    const std::string invalid[] = {"",          "  \t",   " .md ",   ".",       "..",      ".hidden.md",
                                   "a/b.md",    "a:b.md", "a\\b.md", "a\nb.md", "a\rb.md", std::string("a\0b.md", 6),
                                   "caf\xe9.md"};
    for (const auto& name : invalid) {
        auto result = validateFilename(name);
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error(), library_error::make(5,
                                                      "Enter a valid Markdown filename without path separators "
                                                      "or leading dots."));
    }
    // Names that are otherwise valid but do not end in .md or .markdown give code 6, including
    // "notes.".
    for (const auto& name : {"notes.txt", "notes", "notes.md.txt", "notes."}) {
        auto result = validateFilename(name);
        ASSERT_FALSE(result) << name;
        EXPECT_EQ(result.error(), library_error::make(6, "The filename must end in .md or .markdown."));
    }
}

// The typed name " new.md " is trimmed. A new file goes to the end of the list. Reusing an
// existing name fails with code 8 and leaves that file's text untouched.
TEST_F(FileOperationsTest, NewFilesAreWrittenAndListedButNeverReplaceAnExistingOne) {
    ASSERT_TRUE(store_.saveFile(id_, std::nullopt, " new.md ", "fresh"));
    EXPECT_EQ(readText(dir_ / "new.md"), "fresh");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"a.md", "b.md", "c.md", "new.md"}));

    auto exists = store_.saveFile(id_, std::nullopt, "a.md", "overwritten");
    ASSERT_FALSE(exists);
    EXPECT_EQ(exists.error(), library_error::make(8, "A file named a.md already exists."));
    EXPECT_EQ(readText(dir_ / "a.md"), "alpha");
}

TEST_F(FileOperationsTest, SavingInPlaceKeepsThePermissions) {
    fs::permissions(dir_ / "b.md", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(store_.saveFile(id_, "b.md", "b.md", "beta two"));
    EXPECT_EQ(readText(dir_ / "b.md"), "beta two");
    EXPECT_EQ(stored()[0].items[1].content, "beta two");
    EXPECT_EQ(fs::status(dir_ / "b.md").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// z.md takes a.md's place in the custom order, while a new file is appended last even though
// "0.md" would sort first. Renaming onto an existing b.md fails with code 8.
TEST_F(FileOperationsTest, RenameKeepsItsPlaceInACustomOrder) {
    makeCustomOrder({"linked:c.md", "linked:a.md", "linked:b.md"});
    ASSERT_TRUE(store_.saveFile(id_, "a.md", "z.md", "alpha two"));
    EXPECT_FALSE(fs::exists(dir_ / "a.md"));
    EXPECT_EQ(readText(dir_ / "z.md"), "alpha two");
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"c.md", "z.md", "b.md"}));

    ASSERT_TRUE(store_.saveFile(id_, std::nullopt, "0.md", ""));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"c.md", "z.md", "b.md", "0.md"}));

    auto taken = store_.saveFile(id_, "z.md", "b.md", "x");
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error().code, 8);
}

// openFile gives the text and a fingerprint. A later save or rename given that fingerprint fails
// with code 21 if the file has changed since, and writes nothing.
TEST_F(FileOperationsTest, OpeningReadsTheDiskAndSavingNeverOverwritesAnotherProgramsText) {
    // The library still holds the scan's "alpha"; opening reads the file as it is now.
    writeText(dir_ / "a.md", "alpha, edited elsewhere");
    auto opened = store_.openFile(id_, "a.md");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->content, "alpha, edited elsewhere");
    EXPECT_EQ(store_.openFile(id_, "gone.md").error(),
              library_error::make(9, "The file no longer exists. Refresh the library."));

    // Another program writes after the opening: neither a save in place nor a rename writes.
    writeText(dir_ / "a.md", "alpha, newer still");
    const auto changed = library_error::make(21, "a.md was changed by another program since it was opened.");
    EXPECT_EQ(store_.saveFile(id_, "a.md", "a.md", "mine", opened->fingerprint).error(), changed);
    EXPECT_EQ(store_.saveFile(id_, "a.md", "z.md", "mine", opened->fingerprint).error(), changed);
    EXPECT_EQ(readText(dir_ / "a.md"), "alpha, newer still");
    EXPECT_FALSE(fs::exists(dir_ / "z.md"));

    // The same bytes written anew (another inode and time) are no change; nor is the file as reloaded.
    auto reloaded = store_.openFile(id_, "a.md");
    ASSERT_TRUE(reloaded);
    // Removing and rewriting the same bytes gives a new inode and time, yet the rename passes. The
    // fingerprint follows the content here.
    fs::remove(dir_ / "a.md");
    writeText(dir_ / "a.md", "alpha, newer still");
    ASSERT_TRUE(store_.saveFile(id_, "a.md", "z.md", "mine", reloaded->fingerprint));
    EXPECT_EQ(readText(dir_ / "z.md"), "mine");
    EXPECT_FALSE(fs::exists(dir_ / "a.md"));

    // A file deleted meanwhile keeps its message; without a fingerprint the save overwrites.
    auto b = store_.openFile(id_, "b.md");
    ASSERT_TRUE(b);
    fs::remove(dir_ / "b.md");
    // A file deleted after opening still reports code 9, not 21.
    EXPECT_EQ(store_.saveFile(id_, "b.md", "b.md", "x", b->fingerprint).error().code, 9);
    writeText(dir_ / "c.md", "gamma two");
    auto c = store_.openFile(id_, "c.md");
    writeText(dir_ / "c.md", "gamma three");
    // c.md was opened at "gamma two" and is now "gamma three", so the fingerprinted save fails.
    // The save without a fingerprint then overwrites.
    EXPECT_FALSE(store_.saveFile(id_, "c.md", "c.md", "mine", c->fingerprint));
    ASSERT_TRUE(store_.saveFile(id_, "c.md", "c.md", "mine"));
    EXPECT_EQ(readText(dir_ / "c.md"), "mine");
}

TEST_F(FileOperationsTest, AFileThatVanishedCanBeNeitherSavedNorTrashed) {
    fs::remove(dir_ / "a.md");
    // A snapshot of the library file, to show that the failed calls leave it byte for byte as it
    // was.
    const auto before = readText(foldersFile());
    // Save and rename say "original file"; moving to the Trash uses the shorter wording.
    const auto vanished = library_error::make(9, "The original file no longer exists. Refresh the library.");
    EXPECT_EQ(store_.saveFile(id_, "a.md", "a.md", "x").error(), vanished);
    EXPECT_EQ(store_.saveFile(id_, "a.md", "renamed.md", "x").error(), vanished);
    EXPECT_FALSE(fs::exists(dir_ / "renamed.md"));
    EXPECT_EQ(store_.moveFileToTrash(id_, "a.md").error(),
              library_error::make(9, "The file no longer exists. Refresh the library."));
    EXPECT_EQ(readText(foldersFile()), before);
}

TEST_F(FileOperationsTest, AnExistingFileIsTheOneItsNameSaysByteForByte) {
    for (const auto* name : {" a.md", "b.md ", "\tc.md"}) writeText(dir_ / name, std::string("spaced ") + name);
    ASSERT_TRUE(store_.refreshAll());
    // "b.md " is no Markdown file name (its extension is "md "), the other two are items.
    ASSERT_EQ(storedNames().size(), 5u);

    // The previous name is matched exactly, so trashing " a.md" leaves a.md alone.
    ASSERT_TRUE(store_.moveFileToTrash(id_, " a.md"));
    EXPECT_FALSE(fs::exists(dir_ / " a.md"));
    EXPECT_EQ(readText(dir_ / "a.md"), "alpha");

    // The typed name is trimmed, the previous one is not: saving " a.md" under the name shown
    // would be a rename onto a.md, which exists.
    writeText(dir_ / " a.md", "again");
    auto saved = store_.saveFile(id_, " a.md", " a.md", "over");
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().code, 8);
    // The untrimmed previous name "b.md " is validated as given and fails its extension check with
    // code 6 before anything is written.
    EXPECT_EQ(store_.saveFile(id_, "b.md ", "b.md ", "over").error().code, 6);
    EXPECT_EQ(readText(dir_ / "a.md"), "alpha");
    EXPECT_EQ(readText(dir_ / "b.md"), "beta");
    EXPECT_EQ(readText(dir_ / "b.md "), "spaced b.md ");

    // Only the tab-named file is renamed; c.md keeps "gamma".
    ASSERT_TRUE(store_.saveFile(id_, "\tc.md", "d.md", "renamed"));
    EXPECT_FALSE(fs::exists(dir_ / "\tc.md"));
    EXPECT_EQ(readText(dir_ / "c.md"), "gamma");
    EXPECT_EQ(readText(dir_ / "d.md"), "renamed");
}

// A bad typed name gives 6, a bad previous name gives 5 and an unknown folder id gives 7. In every
// case no file is created.
TEST_F(FileOperationsTest, BadNamesAndFoldersFailBeforeTouchingAnything) {
    EXPECT_EQ(store_.saveFile(id_, std::nullopt, "notes.txt", "x").error().code, 6);
    EXPECT_EQ(store_.saveFile(id_, "we:ird.md", "ok.md", "x").error().code, 5);
    EXPECT_EQ(store_.moveFileToTrash(id_, "we:ird.md").error().code, 5);
    EXPECT_EQ(store_.saveFile("nope", std::nullopt, "ok.md", "x").error().code, 7);
    EXPECT_EQ(store_.setSortOrder("nope", SortOrder::ascending, std::nullopt).error().code, 7);
    EXPECT_FALSE(fs::exists(dir_ / "ok.md"));
}

TEST_F(FileOperationsTest, ARenameWhoseOldFileCannotBeRemovedLeavesNoNewFile) {
    // Chowning to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to hand the files to another user";
    // In a sticky directory only the owner of a file may remove it.
    const uid_t nobody = 65534;
    ASSERT_EQ(::chown(dir_.c_str(), nobody, nobody), 0);
    // The directory is sticky and owned by `nobody`, as is a.md, so the rename can write
    // renamed.md but cannot remove a.md. The call must fail with a POSIX error and leave no
    // renamed.md.
    ASSERT_EQ(::chmod(dir_.c_str(), 01777), 0);
    ASSERT_EQ(::chown((dir_ / "a.md").c_str(), nobody, nobody), 0);
    const bool passed = withPermissionsEnforced([&] {
        auto renamed = store_.saveFile(id_, "a.md", "renamed.md", "text");
        return !renamed && renamed.error().domain == base::posixDomain;
    });
    EXPECT_TRUE(passed);
    EXPECT_EQ(readText(dir_ / "a.md"), "alpha");
    EXPECT_FALSE(fs::exists(dir_ / "renamed.md"));
}

TEST_F(FileOperationsTest, TrashedFilesLeaveTheFolderForTheTrash) {
    makeCustomOrder({"linked:c.md", "linked:b.md", "linked:a.md"});
    ASSERT_TRUE(store_.moveFileToTrash(id_, "b.md"));
    EXPECT_FALSE(fs::exists(dir_ / "b.md"));
    // The Trash lies under XDG_DATA_HOME, which the fixture points at `root_ / "data"`.
    EXPECT_EQ(readText(root_ / "data" / "Trash" / "files" / "b.md"), "beta");
    // Trashing b.md keeps the order of the others.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"c.md", "a.md"}));
}

TEST_F(FileOperationsTest, SortingRewritesTheOrderThatCustomStartsFrom) {
    makeCustomOrder({"linked:c.md", "linked:a.md", "linked:b.md"});
    ASSERT_TRUE(store_.setSortOrder(id_, SortOrder::descending, std::nullopt));
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"c.md", "b.md", "a.md"}));
    ASSERT_TRUE(store_.setSortOrder(id_, SortOrder::ascending, std::nullopt));
    ASSERT_TRUE(store_.setSortOrder(id_, SortOrder::custom, std::nullopt));
    // Custom starts from the last sorted order (ascending), not from the custom order set earlier,
    // and custom is what stays stored.
    EXPECT_EQ(storedNames(), (std::vector<std::string>{"a.md", "b.md", "c.md"}));
    EXPECT_EQ(stored()[0].sortOrder, SortOrder::custom);
}

// A small file system of its own, filled up before the save.
class FullDiskTest : public LibraryTest {
protected:
    // Mounts a 256 KiB tmpfs on `disk_`. Mounting needs root, so the test is skipped without it,
    // and `mounted_` tells TearDown whether to unmount.
    void SetUp() override {
        LibraryTest::SetUp();
        disk_ = root_ / "disk";
        fs::create_directory(disk_);
        if (::mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=256k") != 0)
            GTEST_SKIP() << "cannot mount a small file system here (needs root)";
        mounted_ = true;
    }
    void TearDown() override {
        // MNT_DETACH detaches the mount even if something still holds it open.
        if (mounted_) ::umount2(disk_.c_str(), MNT_DETACH);
        LibraryTest::TearDown();
    }
    void fillDisk() {
        std::ofstream filler(disk_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Writes 4096-byte blocks, flushing each, until a write or flush fails, that is, until the
        // file system has no room left.
        while (filler.write(block.data(), block.size()) && filler.flush()) {}
    }
    fs::path disk_;
    bool mounted_ = false;
};

// The 10000-byte original is written before the disk fills. The 50000-byte save, rename and new
// file must all fail. The directory must still hold only note.md with its old text, and the stored
// content must be unchanged.
TEST_F(FullDiskTest, SavingOntoAFullDiskFailsAndKeepsTheOldText) {
    const auto dir = disk_ / "Prompts";
    fs::create_directory(dir);
    const std::string original(10000, 'o');
    writeText(dir / "note.md", original);
    auto id = store_.addFolder(dir, std::nullopt);
    ASSERT_TRUE(id) << id.error().message;
    fillDisk();

    const std::string longer(50000, 'n');
    auto saved = store_.saveFile(*id, "note.md", "note.md", longer);
    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error().domain, base::posixDomain);
    EXPECT_EQ(readText(dir / "note.md"), original);
    EXPECT_FALSE(store_.saveFile(*id, "note.md", "renamed.md", longer));
    EXPECT_FALSE(store_.saveFile(*id, std::nullopt, "new.md", longer));
    EXPECT_EQ(readText(dir / "note.md"), original);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    EXPECT_EQ(stored()[0].items[0].content, original);
}

}  // namespace

namespace {

// The library on the full disk, the Markdown folder elsewhere: every file step succeeds
// and only the library cannot be written.
TEST_F(FullDiskTest, AFileStepTheLibraryCannotRecordIsUndoneOrReportedAsDone) {
    // This fixture lacks FileOperationsTest's Trash setting, so it sets XDG_DATA_HOME itself.
    testing_support::ScopedEnvironment trashHome{"XDG_DATA_HOME", root_ / "data"};
    const auto container = disk_ / "container";
    fs::create_directory(container);
    // The library's container is on the full disk, so only writing the library fails.
    library::LibraryStore store{container, std::nullopt};
    const auto dir = folder("Prompts", {{"a.md", "alpha"}, {"b.md", "beta"}, {"c.md", "gamma"}});
    auto id = store.addFolder(dir, std::nullopt);
    ASSERT_TRUE(id) << id.error().message;
    const auto library = readText(store.foldersFileURL());
    fillDisk();

    // Turns a result into its error message, or "succeeded", so each comparison shows the whole
    // message.
    const auto failed = [](const auto& result) { return result ? std::string("succeeded") : result.error().message; };
    // The system's message for ENOSPC.
    const std::string noSpace = "No space left on device";
    EXPECT_EQ(failed(store.saveFile(*id, std::nullopt, "new.md", "fresh")), noSpace);
    EXPECT_FALSE(fs::exists(dir / "new.md"));
    EXPECT_EQ(failed(store.saveFile(*id, "a.md", "renamed.md", "alpha two")), noSpace);
    EXPECT_EQ(readText(dir / "a.md"), "alpha");
    EXPECT_FALSE(fs::exists(dir / "renamed.md"));
    // The new file and the rename are undone: no new.md, a.md keeps "alpha", no renamed.md, three
    // files in all.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);

    // Replacing a text in place or trashing cannot be taken back: the message says what happened.
    EXPECT_EQ(failed(store.saveFile(*id, "b.md", "b.md", "beta two")),
              "b.md was saved, but the library could not be updated: " + noSpace);
    EXPECT_EQ(readText(dir / "b.md"), "beta two");
    EXPECT_EQ(failed(store.moveFileToTrash(*id, "c.md")),
              "c.md was moved to the Trash, but the library could not be updated: " + noSpace);
    EXPECT_EQ(readText(root_ / "data" / "Trash" / "files" / "c.md"), "gamma");
    // The library file is still the snapshot taken before the disk filled.
    EXPECT_EQ(readText(store.foldersFileURL()), library);
}

}  // namespace
