/*
 * Tests LibraryStore's file layout, the save-and-load round trip of the folder list, the listing
 * that leaves contents out, and the migration of the older single-folder settings into one folder
 * record. The fixture gives each test a temporary container and a defaults JSON path inside it. It
 * checks what was written by decoding markdown-folders.json with decodeFolders. The migration
 * tests cover a full set of legacy files, then missing or damaged inputs that each fall back to a
 * default, and a legacy bookmark that cannot be read, which stops the migration.
 */
#include "library/library_store.h"
#include "library/records_json.h"
#include "platform/bookmark.h"
#include "platform/paths.h"
#include "support/temporary_container.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace library;
using library::Folder;
using library::LibraryStore;
using library::SortOrder;
using testing_support::readText;
using testing_support::writeText;

namespace {

class LibraryStoreTest : public testing::Test {
protected:
    // Members are initialised in declaration order, so dir must come first: container and
    // defaultsFile derive from it, and store is built from both.
    testing_support::TemporaryContainer dir;
    std::string container = dir.container();
    std::string defaultsFile = dir / "config/defaults.json";
    LibraryStore store{container, defaultsFile};

    std::string containerFile(const std::string& name) const { return container + "/" + name; }
    void writeDefaults(const std::string& json) const { writeText(defaultsFile, json); }
    std::vector<Folder> storedFolders() const {
        return library::decodeFolders(readText(containerFile("markdown-folders.json"))).value();
    }
};

}  // namespace

TEST_F(LibraryStoreTest, FilesLieInTheContainerGiven) {
    EXPECT_EQ(store.containerDirectory(), container);
    EXPECT_EQ(store.libraryFileURL(), containerFile("markdown-library.json"));
    EXPECT_EQ(store.foldersFileURL(), containerFile("markdown-folders.json"));
}

TEST_F(LibraryStoreTest, SaveAndLoadRoundTrip) {
    // With no folders file yet, loading gives an empty list.
    EXPECT_EQ(store.loadFolders().value(), std::vector<Folder>{});
    Folder folder{.id = "F", .name = "N", .path = "/p", .bookmark = "b", .sortOrder = SortOrder::descending};
    ASSERT_TRUE(store.saveFolders({folder}));
    EXPECT_EQ(store.loadFolders().value(), std::vector<Folder>{folder});
    ASSERT_TRUE(store.saveFolders({}));
    // An empty list is written as "[]".
    EXPECT_EQ(readText(containerFile("markdown-folders.json")), "[]");
}

// A listing shows no contents: it reads every folder and item but leaves the contents
// empty, and refuses a damaged file, down to an item's content, as loadFolders does.
TEST_F(LibraryStoreTest, ListingLeavesContentsOutButChecksThem) {
    EXPECT_EQ(store.loadFolderListing().value(), std::vector<Folder>{});
    Folder folder{.id = "F", .name = "N", .path = "/p", .bookmark = "b", .sortOrder = SortOrder::custom};
    folder.items = {{"linked:a.md", "a.md", "Alpha"}, {"linked:b.md", "b.md", "Beta"}};
    folder.category = std::vector<std::string>{"Work"};
    ASSERT_TRUE(store.saveFolders({folder}));
    // The expected listing is the saved folder with each item's content reset to an empty
    // PromptText.
    for (auto& item : folder.items) item.content = PromptText();
    EXPECT_EQ(store.loadFolderListing().value(), std::vector<Folder>{folder});

    // The content here is a number, so the file is damaged in a field the listing does not return.
    writeText(containerFile("markdown-folders.json"),
              R"([{"id":"F","name":"N","path":"/p","bookmark":"","sortOrder":"custom",)"
              R"("items":[{"id":"linked:a.md","name":"a.md","content":7}],"exclusions":[]}])");
    const auto listing = store.loadFolderListing();
    ASSERT_FALSE(listing);
    // The listing refuses the file with the same message a full load gives.
    EXPECT_EQ(listing.error().message, store.loadFolders().error().message);
}

TEST_F(LibraryStoreTest, DamagedFileIsReportedAndNeverRepaired) {
    const std::string damaged =
        R"([{"id":"F","name":"Notes","path":"/n","bookmark":"","sortOrder":"Custom","items":[],"exclusions":[]}])";
    writeText(containerFile("markdown-folders.json"), damaged);
    // A legacy bookmark is present, yet migration must not replace the existing, damaged folders
    // file.
    writeText(containerFile("linked-folder.bookmark"), "legacy");
    auto loaded = store.loadFolders();
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.error().message,
              "The library file “markdown-folders.json” is damaged. Folder 1 “Notes”: \"sortOrder\" must be "
              "\"ascending\", \"descending\" or \"custom\", not \"Custom\".");
    ASSERT_TRUE(store.migrateLegacyLibrary());
    EXPECT_EQ(readText(containerFile("markdown-folders.json")), damaged);
}

TEST_F(LibraryStoreTest, FirstStartWithoutLegacySettingsCreatesAnEmptyLibrary) {
    ASSERT_TRUE(store.migrateLegacyLibrary());
    // With no legacy bookmark, migration writes an empty library.
    EXPECT_EQ(readText(containerFile("markdown-folders.json")), "[]");
}

TEST_F(LibraryStoreTest, MigrationBuildsTheLegacyFolder) {
    // The standardized, resolved path is used so that it matches the path migration stores.
    const auto folderPath = platform::standardizedResolvedPath(dir / "Old Prompts");
    std::filesystem::create_directories(folderPath);
    const auto bookmark = platform::createBookmark(folderPath).value();
    writeText(containerFile("linked-folder.bookmark"), bookmark);
    writeText(containerFile("markdown-library.json"),
              R"([{"id":"linked:b.md","name":"b.md","content":"B"},{"id":"sample:1","name":"s","content":"S"},)"
              R"({"id":"linked:a.md","name":"a.md","content":"A"}])");
    // The repeated exclusion ends up stored once.
    writeText(containerFile("excluded-linked-files.json"), R"(["linked:x.md","linked:x.md"])");
    // The sort order comes from the defaults. The defaults path is not used, because the bookmark
    // resolves.
    writeDefaults(R"({"corvanti.quillary.sortOrder":"descending","corvanti.quillary.defaultFolderPath":"/elsewhere"})");

    ASSERT_TRUE(store.migrateLegacyLibrary());
    Folder expected{.id = "legacy",
                    .name = "Old Prompts",
                    .path = folderPath,
                    .bookmark = bookmark,
                    .sortOrder = SortOrder::descending,
                    .items = {{"linked:b.md", "b.md", "B"}, {"linked:a.md", "a.md", "A"}},
                    .exclusions = {"linked:x.md"}};
    EXPECT_EQ(storedFolders(), std::vector<Folder>{expected});
    // Migration leaves the legacy bookmark file in place.
    EXPECT_TRUE(std::filesystem::exists(containerFile("linked-folder.bookmark")));
}

TEST_F(LibraryStoreTest, MigrationFallsBackStepByStep) {
    struct Case {
        std::string name, defaults, libraryFile, exclusionsFile;
        std::string expectedName, expectedPath;
        SortOrder expectedOrder;
    };
    const Case cases[] = {
        {"nothing resolves, no defaults", "", "", "", "Markdown", "", SortOrder::ascending},
        {"defaults path used",
         R"({"corvanti.quillary.defaultFolderPath":"/home/ana/Notes/","corvanti.quillary.sortOrder":"custom"})", "", "",
         "Notes", "/home/ana/Notes/", SortOrder::custom},
        {"capitalised order and damaged files", R"({"corvanti.quillary.sortOrder":"Custom"})", "[{", "{}", "Markdown",
         "", SortOrder::ascending},
        {"unreadable defaults", "{not json", R"([{"id":"linked:a.md"}])", "[1]", "Markdown", "", SortOrder::ascending},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty container and no defaults file, so files from earlier
        // cases cannot leak into it.
        std::filesystem::remove_all(container);
        std::filesystem::create_directories(container);
        std::filesystem::remove_all(dir / "config");
        writeText(containerFile("linked-folder.bookmark"), "stale bookmark bytes");
        if (!c.defaults.empty()) writeDefaults(c.defaults);
        if (!c.libraryFile.empty()) writeText(containerFile("markdown-library.json"), c.libraryFile);
        if (!c.exclusionsFile.empty()) writeText(containerFile("excluded-linked-files.json"), c.exclusionsFile);

        ASSERT_TRUE(store.migrateLegacyLibrary());
        Folder expected{.id = "legacy",
                        .name = c.expectedName,
                        .path = c.expectedPath,
                        .bookmark = "stale bookmark bytes",
                        .sortOrder = c.expectedOrder};
        EXPECT_EQ(storedFolders(), std::vector<Folder>{expected});
    }
}

TEST_F(LibraryStoreTest, MigrationStopsWhenTheLegacyBookmarkCannotBeRead) {
    // A directory at the bookmark path makes reading it fail with EISDIR.
    std::filesystem::create_directories(containerFile("linked-folder.bookmark"));
    auto migrated = store.migrateLegacyLibrary();
    ASSERT_FALSE(migrated);
    EXPECT_EQ(migrated.error().code, EISDIR);
    // The failed migration writes no folders file.
    EXPECT_FALSE(std::filesystem::exists(containerFile("markdown-folders.json")));
}
