/*
 * Searches folders of prompt files on disk and checks which files it reports and which it skips.
 * linkedFolder builds a library folder bookmarked to a real directory, and searched runs
 * search::searchFolders with a folded query, turning each found file into "folder/name: excerpt"
 * and collecting each skip message. The tests fill temporary directories with files that are meant
 * to be found, ignored or skipped, then compare both lists.
 */
#include "search/folder_search.h"

#include "platform/bookmark.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

using testing_support::writeText;

namespace {

// Items get empty content, so here they only set the order the library knows; the search reads the
// text from disk.
library::Folder linkedFolder(const fs::path& directory, std::vector<std::string> itemNames = {}) {
    library::Folder folder;
    folder.id = directory.filename();
    folder.name = directory.filename();
    folder.path = directory;
    folder.bookmark = *platform::createBookmark(directory);
    for (auto& name : itemNames) folder.items.push_back({library::itemID(name), name, ""});
    return folder;
}

struct Outcome {
    std::vector<std::string> found;  // "folder/name: excerpt"
    std::vector<std::string> skipped;
};

// The query and the search share one CaseFolder, so both fold with the same rules.
Outcome searched(const std::vector<library::Folder>& folders, std::string_view query) {
    search::CaseFolder folding;
    Outcome outcome;
    search::searchFolders(
        folders, search::Query(query, folding), folding,
        [&](const search::FoundFile& file) {
            // Each found file's path must be its folder's path joined with its name.
            EXPECT_EQ(file.path, fs::path(file.folder->path) / file.name);
            outcome.found.push_back(file.folder->name + "/" + file.name + ": " + file.excerpt.text);
        },
        [&](const std::string& message) { outcome.skipped.push_back(message); });
    return outcome;
}

// The expected lists leave out the .txt file, the hidden file, the directory named like a file and
// the symlink, and report only the unreadable file that is not excluded.
TEST(FolderSearchTest, ReadsTheFilesOnDiskAsAScanFindsThemAndSkipsWhatItCannotRead) {
    testing_support::TempDir temporary;
    const fs::path root = temporary.path();
    const fs::path work = root / "Work", home = root / "Home";
    fs::create_directories(work);
    fs::create_directories(home / "nested.md");
    writeText(work / "b.md", "Write a FORMAL letter.");
    writeText(work / "a.md", "A formal reply.");
    writeText(work / "new.markdown", "Formal, and new.");
    writeText(work / "notes.txt", "formal");
    writeText(work / ".hidden.md", "formal");
    writeText(work / "excluded.md", "\xFF formal");
    writeText(home / "broken.md", "formal \xC3\x28");
    writeText(home / "casual.md", "A casual note.");
    fs::create_symlink(work / "a.md", home / "link.md");

    auto workFolder = linkedFolder(work, {"b.md", "a.md"});
    // The "linked:" key excludes the file whose text starts with an invalid byte, so no skip
    // message names it.
    workFolder.exclusions.insert("linked:excluded.md");
    // Home is linked with no items, so each of its files is one the library does not know yet.
    const std::vector folders{workFolder, linkedFolder(home)};

    const auto outcome = searched(folders, "formal");
    // The library's order first (b before a), then what it does not know yet.
    EXPECT_EQ(outcome.found,
              (std::vector<std::string>{"Work/b.md: Write a FORMAL letter.", "Work/a.md: A formal reply.",
                                        "Work/new.markdown: Formal, and new."}));
    EXPECT_EQ(outcome.skipped, (std::vector<std::string>{"Skipped " + (home / "broken.md").string() +
                                                         ": The text is not valid UTF-8."}));

    EXPECT_EQ(searched(folders, "casual note").found, (std::vector<std::string>{"Home/casual.md: A casual note."}));
    EXPECT_TRUE(searched(folders, "informal").found.empty());
}

TEST(FolderSearchTest, AFolderThatIsGoneIsSkippedAndTheOthersSearched) {
    testing_support::TempDir temporary;
    const fs::path root = temporary.path();
    fs::create_directories(root / "Gone");
    fs::create_directories(root / "Here");
    writeText(root / "Here" / "a.md", "needle");
    const std::vector folders{linkedFolder(root / "Gone"), linkedFolder(root / "Here")};
    // Removed after its bookmark was made, so the folder stays in the list but is gone on disk.
    fs::remove(root / "Gone");

    const auto outcome = searched(folders, "needle");
    EXPECT_EQ(outcome.found, (std::vector<std::string>{"Here/a.md: needle"}));
    ASSERT_EQ(outcome.skipped.size(), 1u);
    // Only the start of the message is fixed; the reason after it is not compared.
    EXPECT_TRUE(outcome.skipped[0].starts_with("Skipped the folder Gone: ")) << outcome.skipped[0];
}

}  // namespace
