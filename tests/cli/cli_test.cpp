// Runs the built `quillary` as a script would and checks what it prints and returns.
#include "support/child_process.h"
#include "support/temporary_container.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

using testing_support::readText;
using testing_support::writeText;

namespace {

// Each test gets its own temporary container and data home, which lookUpHere points the program
// at, plus a HOME under root_/home.
class CommandLineTest : public ::testing::Test {
protected:
    testing_support::TemporaryContainer temporary_;
    const fs::path root_ = temporary_.root();
    const fs::path data_ = temporary_.dataHome();
    testing_support::ScopedEnvironment dataHome_ = temporary_.lookUpHere();
    testing_support::ScopedEnvironment home_{"HOME", (root_ / "home").string()};

    // Runs the built program, feeding input on standard input (save reads the file content from
    // there).
    testing_support::Finished run(const std::vector<std::string>& arguments, const std::string& input = "") {
        return testing_support::runProgram(QUILLARY_PROGRAM, arguments, input);
    }

    // Adds `folder` and returns its id.
    std::string add(const fs::path& folder, std::vector<std::string> extra = {}) {
        // Any extra arguments, such as --category, follow the path.
        std::vector<std::string> arguments{"add", folder.string()};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const auto added = run(arguments);
        EXPECT_EQ(added.status, 0) << added.err;
        // Success prints only the new id, 36 characters of hex digits and hyphens, then a newline,
        // which is stripped before returning.
        EXPECT_TRUE(std::regex_match(added.out, std::regex("[0-9A-Fa-f-]{36}\n"))) << added.out;
        return added.out.substr(0, added.out.size() - 1);
    }

    // The library file lives directly in the container, named markdown-folders.json.
    fs::path libraryFile() const { return fs::path(temporary_.container()) / "markdown-folders.json"; }
};

// Each usage error exits 2 with the exact reason and usage on standard error and nothing on
// standard output. None of them creates the library file.
TEST_F(CommandLineTest, UsageErrorsExitTwoWithTheUsageAndTouchNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string err;
    };
    // Errors about the command itself end with this general usage line, while errors inside a
    // command end with that command's own usage.
    const std::string general = "usage: quillary COMMAND [ARGUMENTS] (see quillary --help)\n";
    const std::vector<Case> cases = {
        {{}, "quillary: no command given\n" + general},
        {{"frobnicate"}, "quillary: unknown command frobnicate\n" + general},
        {{"list", "--yaml"}, "quillary: list: unknown option --yaml\nusage: quillary list [--json]\n"},
        {{"add"}, "quillary: add: missing PATH\nusage: quillary add PATH [--category CATEGORY]\n"},
        {{"add", "x", "--category"},
         "quillary: add: --category needs a value\nusage: quillary add PATH [--category CATEGORY]\n"},
        {{"remove", "a", "b"}, "quillary: remove: unexpected argument b\nusage: quillary remove FOLDER-ID\n"},
        {{"sort", "id", "sideways"},
         "quillary: sort: ascending|descending expected, not sideways\n"
         "usage: quillary sort FOLDER-ID ascending|descending\n"},
        {{"save", "id", "a.md", "--previous", "x.md", "--previous", "y.md"},
         "quillary: save: --previous is given twice\nusage: quillary save FOLDER-ID NAME [--previous OLD-NAME]\n"},
        {{"refresh", "now"}, "quillary: refresh: unexpected argument now\nusage: quillary refresh\n"},
    };
    for (const auto& c : cases) {
        const auto outcome = run(c.arguments);
        SCOPED_TRACE(c.err);
        EXPECT_EQ(outcome.status, 2);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_FALSE(fs::exists(libraryFile()));
}

// The top-level help lists each usage padded by two spaces. Each command's own help begins with
// its usage line and a blank line.
TEST_F(CommandLineTest, HelpOnEveryLevel) {
    const auto overview = run({"--help"});
    EXPECT_EQ(overview.status, 0);
    const std::vector<std::string> usages = {
        "list [--json]",
        "add PATH [--category CATEGORY]",
        "reconnect FOLDER-ID PATH",
        "remove FOLDER-ID",
        "set-category FOLDER-ID CATEGORY",
        "reorder FOLDER-ID...",
        "refresh",
        "sort FOLDER-ID ascending|descending",
        "order FOLDER-ID ITEM-ID...",
        "save FOLDER-ID NAME [--previous OLD-NAME]",
        "trash FOLDER-ID NAME",
        "categories",
        "migrate",
        "search QUERY [--json] [--folder NAME]",
        "browsers status|install|uninstall [--browser NAME] [--force]",
    };
    for (const auto& usage : usages) {
        SCOPED_TRACE(usage);
        EXPECT_NE(overview.out.find("  " + usage + "  "), std::string::npos);
        const auto name = usage.substr(0, usage.find(' '));
        // --help wins over arguments that would otherwise be wrong.
        const auto help = run({name, "extra", "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with("usage: quillary " + usage + "\n\n")) << help.out;
    }
}

// Normally the version matches the QUILLARY_VERSION the test was built with.
TEST_F(CommandLineTest, VersionComesFromTheBundlesInfoJson) {
    const auto version = run({"--version"});
    EXPECT_EQ(version.status, 0) << version.err;
    EXPECT_EQ(version.out, "quillary " QUILLARY_VERSION "\n");

    // A copy outside any bundle cannot know its version and says where it looked.
    const auto macOS = root_ / "Loose.app" / "Contents" / "MacOS";
    fs::create_directories(macOS);
    // A copy in a bundle with no Info.json exits 1. The expected path goes through fs::canonical
    // because the program reports the resolved bundle path.
    fs::copy_file(QUILLARY_PROGRAM, macOS / "quillary");
    const auto loose = testing_support::runProgram((macOS / "quillary").string(), {"--version"});
    EXPECT_EQ(loose.status, 1);
    EXPECT_EQ(loose.out, "");
    EXPECT_EQ(loose.err, "quillary: the version cannot be read from " + fs::canonical(root_ / "Loose.app").string() +
                             "/Contents/Info.json\n");
}

TEST_F(CommandLineTest, FolderLifecycle) {
    // Migrating an empty data home writes an empty JSON array as the library.
    EXPECT_EQ(run({"migrate"}).status, 0);
    EXPECT_EQ(readText(libraryFile()), "[]");
    EXPECT_EQ(run({"list"}).out, "No folders are linked yet. Link one with: quillary add PATH\n");
    EXPECT_EQ(run({"list", "--json"}).out, "[]\n");
    const auto folder = root_ / "prompts";
    writeText(folder / "b.md", "beta");
    writeText(folder / "a.md", "alpha");
    // The category " Work /Prompts/ " is trimmed and split into Work and Prompts. It shows as
    // "Work / Prompts" in text and as ["Work","Prompts"] in JSON.
    const auto id = add(folder, {"--category", " Work /Prompts/ "});

    auto listed = run({"list"});
    EXPECT_EQ(listed.status, 0);
    // Items list by name in ascending order, whatever order the files were written in.
    EXPECT_EQ(listed.out, "prompts\n  id: " + id + "\n  category: Work / Prompts\n  path: " + folder.string() +
                              "\n  sort order: ascending\n  items:\n    a.md\n    b.md\n");

    EXPECT_EQ(run({"save", id, "c.md"}, "gamma\n").status, 0);
    EXPECT_EQ(readText(folder / "c.md"), "gamma\n");
    EXPECT_EQ(run({"sort", id, "descending"}).status, 0);
    listed = run({"list", "--json"});
    // After sorting descending, the items come c, b, a. Each item id is "linked:" followed by the
    // file name.
    EXPECT_EQ(listed.out, "[{\"id\":\"" + id + "\",\"name\":\"prompts\",\"path\":\"" + folder.string() +
                              "\",\"sortOrder\":\"descending\",\"category\":[\"Work\",\"Prompts\"],\"items\":["
                              "{\"id\":\"linked:c.md\",\"name\":\"c.md\"},{\"id\":\"linked:b.md\",\"name\":\"b.md\"},"
                              "{\"id\":\"linked:a.md\",\"name\":\"a.md\"}]}]\n");

    // Giving an explicit order switches the folder to a custom order. Saving with --previous
    // renames c.md to d.md, trash moves b.md into data_/Trash/files, and a.md stays first.
    EXPECT_EQ(run({"order", id, "linked:a.md", "linked:c.md"}).status, 0);
    EXPECT_EQ(run({"save", id, "d.md", "--previous", "c.md"}, "delta").status, 0);
    EXPECT_FALSE(fs::exists(folder / "c.md"));
    EXPECT_EQ(run({"trash", id, "b.md"}).status, 0);
    EXPECT_FALSE(fs::exists(folder / "b.md"));
    EXPECT_EQ(readText(data_ / "Trash" / "files" / "b.md"), "beta");
    listed = run({"list"});
    EXPECT_NE(listed.out.find("  sort order: custom\n  items:\n    a.md\n    d.md\n"), std::string::npos) << listed.out;

    EXPECT_EQ(run({"categories"}).out, "Work / Prompts\n");
    // An empty category puts the folder at the top level, and the categories list becomes empty.
    EXPECT_EQ(run({"set-category", id, ""}).status, 0);
    EXPECT_EQ(run({"categories"}).out, "");
    EXPECT_NE(run({"list"}).out.find("  category: (top level)\n"), std::string::npos);

    fs::create_directories(root_ / "empty");
    const auto other = add(root_ / "empty");
    // Reordering puts other before id, so the listing starts with "empty".
    EXPECT_EQ(run({"reorder", other, id}).status, 0);
    EXPECT_TRUE(run({"list"}).out.starts_with("empty\n"));
    writeText(root_ / "moved" / "e.md", "epsilon");
    // Reconnecting keeps the id but takes the name of the new folder, "moved".
    EXPECT_EQ(run({"reconnect", other, (root_ / "moved").string()}).status, 0);
    EXPECT_TRUE(run({"list"}).out.starts_with("moved\n  id: " + other + "\n")) << run({"list"}).out;

    // Removing a folder only unlinks it; its files stay on disk.
    EXPECT_EQ(run({"remove", id}).status, 0);
    EXPECT_EQ(run({"remove", other}).status, 0);
    listed = run({"list", "--json"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out, "[]\n");
    EXPECT_EQ(readText(folder / "a.md"), "alpha");
}

// Each failure exits 1 with exactly its message and no output, leaving both the files and the
// library byte for byte as they were.
TEST_F(CommandLineTest, FailuresPrintTheMessageExactlyAndChangeNothing) {
    const auto folder = root_ / "prompts";
    writeText(folder / "a.md", "alpha");
    const auto id = add(folder);
    const auto library = readText(libraryFile());

    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"save", id, "a.md"}, "replaced", "A file named a.md already exists.\n"},
        {{"save", id, "notes.txt"}, "x", "The filename must end in .md or .markdown.\n"},
        {{"save", id, "new.md"}, "\xff\xfe", "The content on standard input is not valid UTF-8; nothing was saved.\n"},
        {{"trash", id, "gone.md"}, "", "The file no longer exists. Refresh the library.\n"},
        {{"remove", "no-such-id"}, "", "Choose a Markdown folder first.\n"},
        {{"add", folder.string()}, "", "This folder is already added.\n"},
        {{"add", (root_ / "missing").string() +
                     [] {
                         // 12000 components of "/d" make a path of 24000 bytes, which fails with
                         // the system's "File name too long".
                         std::string components;
                         for (int i = 0; i < 12'000; ++i) components += "/d";
                         return components;
                     }()},
         "",
         "File name too long\n"},
        {{"reorder", id, id}, "", "The folder list changed. Refresh and try again.\n"},
        {{"set-category", id, "a/b/c/d/e/f/g/h/i/j/k/l/m"},
         "",
         "Use up to 12 category levels, with no control characters and up to 100 characters each.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.err);
        const auto outcome = run(c.arguments, c.input);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(readText(folder / "a.md"), "alpha");
    EXPECT_FALSE(fs::exists(folder / "new.md"));
    EXPECT_EQ(readText(libraryFile()), library);
}

// The library is checked before it is read: anything that is not a regular file, or is larger than
// 2^30 bytes, fails at once with exit status 1.
TEST_F(CommandLineTest, ALibraryFileThatIsNoRegularFileOrTooLargeFailsAtOnce) {
    fs::create_directories(libraryFile().parent_path());
    const auto unreadable = [](const std::string& reason) {
        return "The library file “markdown-folders.json” cannot be read: " + reason + ".\n";
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"named pipe", [](const fs::path& p) { ::mkfifo(p.c_str(), 0600); }, unreadable("Not a regular file")},
        {"link to a device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         unreadable("Not a regular file")},
        {"over the limit",
         [](const fs::path& p) {
             writeText(p, "[]");
             // The size 2^30 + 1 = 1073741825 bytes is one byte past the 1073741824 the message
             // names.
             fs::resize_file(p, (std::uintmax_t{1} << 30) + 1);
         },
         unreadable("File too large: more than 1073741824 bytes")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The old entry is removed first because mkfifo and create_symlink do not replace an
        // existing one.
        fs::remove(libraryFile());
        c.make(libraryFile());
        const auto listed = run({"list"});
        EXPECT_EQ(listed.status, 1);
        EXPECT_EQ(listed.err, c.error);
    }
}

// A folder that fails to refresh gives one warning line on standard output and the command still
// exits 0. Other folders pick up their new files, such as b.md.
TEST_F(CommandLineTest, RefreshPrintsWarningsAndSucceeds) {
    writeText(root_ / "kept" / "a.md", "alpha");
    writeText(root_ / "broken" / "a.md", "alpha");
    add(root_ / "kept");
    add(root_ / "broken");
    writeText(root_ / "kept" / "b.md", "beta");
    writeText(root_ / "broken" / "bad.md", "\xff");

    const auto refreshed = run({"refresh"});

    EXPECT_EQ(refreshed.status, 0);
    EXPECT_TRUE(
        std::regex_match(refreshed.out, std::regex("broken: Unable to read Markdown file 'bad.md' as UTF-8: [^\n]+\n")))
        << refreshed.out;
    EXPECT_NE(run({"list"}).out.find("kept\n"), std::string::npos);
    EXPECT_NE(run({"list"}).out.find("    a.md\n    b.md\n"), std::string::npos);
}

// Exit status follows grep: 0 when something matches, 1 when nothing does, and 2 for errors. Every
// query word must match, ignoring case, and "strasse" finds "Straße". File names match too, and
// excerpts turn line breaks and tabs into spaces.
TEST_F(CommandLineTest, SearchExitsAsGrepDoes) {
    const auto work = root_ / "Work", home = root_ / "Home";
    writeText(work / "letter.md", "Write a FORMAL letter\nto the Straße office.");
    writeText(home / "note.md", "A formal\tnote.");
    const auto workID = add(work);
    const auto homeID = add(home);
    // bad.md is written after the folders are added; search still finds and reports it, while
    // --folder Work never sees it.
    writeText(home / "bad.md", "formal \xff");  // not UTF-8: skipped, said on standard error
    const std::string letter = (work / "letter.md").string(), note = (home / "note.md").string();
    const std::string skipped = "Skipped " + (home / "bad.md").string() + ": The text is not valid UTF-8.\n";
    const std::string usage = "usage: quillary search QUERY [--json] [--folder NAME]\n";

    struct Case {
        std::vector<std::string> arguments;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {{"search", "formal"},
         0,
         letter + "\tWork\tWrite a FORMAL letter to the Straße office.\n" + note + "\tHome\tA formal note.\n",
         skipped},
        {{"search", "strasse LETTER"}, 0, letter + "\tWork\tWrite a FORMAL letter to the Straße office.\n", skipped},
        {{"search", "note.md"}, 0, note + "\tHome\tA formal note.\n", skipped},
        {{"search", "formal", "--folder", "Work"},
         0,
         letter + "\tWork\tWrite a FORMAL letter to the Straße office.\n",
         ""},
        {{"search", "formal", "--folder", workID},
         0,
         letter + "\tWork\tWrite a FORMAL letter to the Straße office.\n",
         ""},
        {{"search", "formal", "--json", "--folder", "Home"},
         0,
         R"([{"path":")" + note + R"(","folderID":")" + homeID +
             R"(","folder":"Home","name":"note.md","excerpt":"A formal note.","match":{"start":2,"length":6}}])"
             "\n",
         skipped},
        {{"search", "office formal note"}, 1, "", skipped},
        {{"search", "nowhere", "--json", "--folder", "Work"}, 1, "[]\n", ""},
        {{"search", "formal", "--folder", "Play"}, 2, "", "No linked folder has the name or id Play.\n"},
        {{"search"}, 2, "", "quillary: search: missing QUERY\n" + usage},
        {{"search", " \t "}, 2, "", "quillary: search: QUERY holds no word\n" + usage},
        {{"search", "a", "b"}, 2, "", "quillary: search: unexpected argument b\n" + usage},
    };
    for (const auto& c : cases) {
        // The last argument labels each case in failure messages.
        SCOPED_TRACE(c.arguments.back());
        const auto outcome = run(c.arguments);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.out, c.out);
        EXPECT_EQ(outcome.err, c.err);
    }

    // A library that cannot be read is trouble, not "nothing found".
    writeText(libraryFile(), "[{");
    EXPECT_EQ(run({"search", "formal"}).status, 2);
}

// In the text listing, control characters in folder and file names show as \xNN escapes, while
// JSON keeps the names as JSON escapes.
TEST_F(CommandLineTest, ControlCharactersInNamesCannotBreakTheListing) {
    const auto folder = root_ / "two\nlines";
    writeText(folder / "\x1b[2Jwiped.md", "text");
    const auto id = add(folder, {"--category", "Work"});

    const auto listed = run({"list"});

    EXPECT_EQ(listed.out, "two\\x0alines\n  id: " + id + "\n  category: Work\n  path: " + root_.string() +
                              "/two\\x0alines\n  sort order: ascending\n  items:\n    \\x1b[2Jwiped.md\n");
    // Scripts get the names unchanged.
    EXPECT_NE(run({"list", "--json"}).out.find("\"name\":\"two\\nlines\""), std::string::npos);
}

// Each raw name must appear only in its escaped form from the shown column. The last case's shown
// form equals its raw form, so it must pass through unchanged.
TEST_F(CommandLineTest, NothingPrintedForATerminalCarriesControlsOrReordering) {
    struct Case {
        std::string raw;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"c1\xc2\x9b"
         "2J",
         "c1\\u009b2J"},
        {"bidi\xe2\x80\xaegnp.md", "bidi\\u202egnp.md"},
        {"isolate\xe2\x81\xa6x", "isolate\\u2066x"},
        {"caf\xc3\xa9 \xe2\x80\x8f ok", "caf\xc3\xa9 \xe2\x80\x8f ok"},
    };
    const auto folder = root_ / "names";
    // Every name already exists, so each save fails with an error that quotes the name.
    for (const auto& c : cases) writeText(folder / (c.raw + ".md"), "taken");
    const auto id = add(folder);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const auto failed = run({"save", id, c.raw + ".md"}, "new");
        EXPECT_EQ(failed.status, 1);
        EXPECT_NE(failed.err.find(c.shown), std::string::npos) << failed.err;
        // When escaping applies, the raw bytes must not appear anywhere in the error.
        if (c.raw != c.shown) {
            EXPECT_EQ(failed.err.find(c.raw), std::string::npos) << failed.err;
        }
    }
    // A byte that is not UTF-8 is a C1 control to a terminal in 8-bit mode.
    EXPECT_EQ(run({"raw\x9b"
                   "2J"})
                  .err.substr(0, 36),
              "quillary: unknown command raw\\x9b2J\n");
}

}  // namespace
