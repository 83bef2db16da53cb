/*
 * Tests SafariWebExtensionHandler, which answers a JSON message from the browser extension with
 * folder listings, legacy items, or by launching the registered manager app. StandInContext
 * records what the handler passes to completeRequestReturningItems; answer runs one request and
 * waits for the single reply. The SafariHandler fixture provides a container with the folders
 * file, the legacy items file and the app registration, and tests compare exact reply JSON.
 * Refused open requests are shown to write no manager-open-request.json and run nothing. The last
 * test sends the same messages to the extension executable over standard input.
 */
#include "safari_extension/safari_web_extension_handler.h"
#include "bridge/instance_lock.h"
#include "library/records_json.h"
#include "support/child_process.h"
#include "support/temporary_bundles.h"

#include <condition_variable>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <simdjson.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace safari_extension;
using namespace std::chrono_literals;
using namespace testing_support;

namespace {

// Guards its state with a mutex and condition variable because a reply may be completed from
// another thread, for instance after a launch.
class StandInContext : public ExtensionContext {
public:
    explicit StandInContext(std::vector<ExtensionItem> items) : items_(std::move(items)) {}

    const std::vector<ExtensionItem>& inputItems() const override { return items_; }

    // Counts every completion and wakes any waiter, so a second completion would be seen by reply.
    void completeRequestReturningItems(std::vector<ExtensionItem> items) override {
        std::lock_guard guard(lock_);
        ++completions_;
        returned_ = std::move(items);
        changed_.notify_all();
    }

    // The reply dictionary as JSON, once the request has been completed.
    std::string reply(std::chrono::seconds limit = 10s) {
        std::unique_lock guard(lock_);
        // A timeout returns "(no reply)", so a missing reply fails the comparison instead of
        // hanging the test.
        if (!changed_.wait_for(guard, limit, [this] { return completions_ > 0; })) return "(no reply)";
        // A valid reply is exactly one completion with one item whose userInfo holds only the
        // message key; the JSON under that key is returned.
        EXPECT_EQ(completions_, 1);
        EXPECT_EQ(returned_.size(), 1u);
        EXPECT_TRUE(returned_.front().userInfo);
        EXPECT_EQ(returned_.front().userInfo->size(), 1u);
        return returned_.front().userInfo->at(extensionMessageKey);
    }

    // Checks completion without waiting, to show a reply was given before the handler call
    // returned.
    bool completed() {
        std::lock_guard guard(lock_);
        return completions_ > 0;
    }

private:
    std::vector<ExtensionItem> items_;
    std::mutex lock_;
    std::condition_variable changed_;
    int completions_ = 0;
    std::vector<ExtensionItem> returned_;
};

// Builds one input item whose userInfo maps the message key to the JSON text.
std::shared_ptr<StandInContext> contextWith(const std::string& messageJson) {
    return std::make_shared<StandInContext>(
        std::vector<ExtensionItem>{{std::map<std::string, std::string>{{extensionMessageKey, messageJson}}}});
}

// Each call uses a newly constructed handler.
std::string answer(const std::shared_ptr<StandInContext>& context) {
    SafariWebExtensionHandler().beginRequestWithExtensionContext(context);
    return context->reply();
}

std::string answer(const std::string& messageJson) { return answer(contextWith(messageJson)); }

// Escapes only quotes and backslashes, e.g. a"b becomes "a\"b", enough for the texts compared
// here.
std::string quoted(const std::string& text) {
    std::string json = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') json += '\\';
        json += c;
    }
    return json + "\"";
}

// openManager failures reply with ok false and an error text.
std::string openError(const std::string& text) { return "{\"ok\":false,\"error\":" + quoted(text) + "}"; }
// The listing actions report problems as an empty item list with a warning.
std::string warning(const std::string& text) { return "{\"items\":[],\"warning\":" + quoted(text) + "}"; }

// The path is derived from the name and the bookmark is fixed; only id, name, items and category
// vary between folders.
library::Folder folder(std::string id, std::string name, std::vector<library::MarkdownItem> items,
                       std::optional<std::vector<std::string>> category = std::nullopt) {
    library::Folder folder;
    folder.id = std::move(id);
    folder.name = std::move(name);
    folder.path = "/home/u/" + folder.name;
    folder.bookmark = "opaque";
    folder.items = std::move(items);
    folder.category = std::move(category);
    return folder;
}

class SafariHandler : public AppContainerTest {
protected:
    // Writes the registration file that openManager reads to find the app.
    void registerApp(const std::string& text) { writeText(container + "/manager-app-path.txt", text); }

    std::string foldersFile = container + "/markdown-folders.json";
    std::string legacyFile = container + "/markdown-library.json";
};

}  // namespace

// Requests without a message, or whose message is not an object with one of the three exact action
// strings, get the same unsupported reply.
TEST_F(SafariHandler, AnswersAnythingButTheThreeActionsAsUnsupported) {
    const std::string unsupported = "{\"error\":\"Unsupported action\"}";
    // No items, an item without userInfo, and userInfo without the message key.
    const std::vector<std::vector<ExtensionItem>> withoutMessage = {
        {},
        {ExtensionItem{}},
        {ExtensionItem{std::map<std::string, std::string>{{"other", "{\"action\":\"list\"}"}}}},
    };
    for (const auto& items : withoutMessage) EXPECT_EQ(answer(std::make_shared<StandInContext>(items)), unsupported);
    // Keys and values are matched case-sensitively, and a non-string action is refused too.
    for (const std::string message : {"[\"list\"]", "\"list\"", "{\"action\":", "{}", "{\"action\":7}",
                                      "{\"action\":\"List\"}", "{\"action\":\"remove\"}", "{\"Action\":\"list\"}"})
        EXPECT_EQ(answer(message), unsupported) << message;
}

TEST_F(SafariHandler, ListsFoldersAndTheirItemsInStoredOrder) {
    const library::MarkdownItem b{"linked:b.md", "b", "second \"quoted\"\n"};
    const library::MarkdownItem a{"linked:a.md", "a", "first"};
    // "F1" appears twice on purpose, to show which of the duplicates listFolder picks.
    writeText(foldersFile, library::encodeFolders({folder("F1", "Work", {b, a}, std::vector<std::string>{"Team", "Q1"}),
                                                   folder("F2", "Empty", {}, std::vector<std::string>{}),
                                                   folder("F1", "Shadowed", {a})}));
    // list ignores folderID, keeps stored order and duplicates, and turns a missing category into
    // [].
    EXPECT_EQ(answer("{\"action\":\"list\",\"folderID\":\"F2\"}"),
              "{\"folders\":[{\"id\":\"F1\",\"name\":\"Work\",\"category\":[\"Team\",\"Q1\"]},"
              "{\"id\":\"F2\",\"name\":\"Empty\",\"category\":[]},"
              "{\"id\":\"F1\",\"name\":\"Shadowed\",\"category\":[]}]}");
    // listFolder uses the first folder with the id, keeps item order and ignores extra keys;
    // quotes and the newline in content are escaped.
    EXPECT_EQ(answer("{\"action\":\"listFolder\",\"folderID\":\"F1\",\"extra\":true}"),
              "{\"items\":[{\"id\":\"linked:b.md\",\"name\":\"b\",\"content\":\"second \\\"quoted\\\"\\n\"},"
              "{\"id\":\"linked:a.md\",\"name\":\"a\",\"content\":\"first\"}]}");
    EXPECT_EQ(answer("{\"action\":\"listFolder\",\"folderID\":\"F2\"}"), "{\"items\":[]}");
    // A missing, non-string or differently cased id all give the same warning.
    for (const std::string message : {"{\"action\":\"listFolder\"}", "{\"action\":\"listFolder\",\"folderID\":1}",
                                      "{\"action\":\"listFolder\",\"folderID\":\"f1\"}"})
        EXPECT_EQ(answer(message), warning("Folder no longer available. Reopen the extension.")) << message;
}

TEST_F(SafariHandler, AnUndecodableFolderFileGivesTheDecodersDescription) {
    // A folder record that decodeFolders rejects.
    const std::string withoutExclusions =
        "[{\"id\":\"F1\",\"name\":\"Work\",\"path\":\"/w\",\"bookmark\":\"\",\"sortOrder\":\"custom\",\"items\":[]}]";
    writeText(foldersFile, withoutExclusions);
    // The expected text is taken from the decoder itself, so the test does not pin its wording.
    const auto description = library::decodeFolders(withoutExclusions).error().message;
    ASSERT_FALSE(description.empty());
    // Every listing request, even for an unknown id, returns the decoder's warning instead of a
    // lookup result.
    for (const std::string message : {"{\"action\":\"list\"}", "{\"action\":\"listFolder\",\"folderID\":\"F1\"}",
                                      "{\"action\":\"listFolder\",\"folderID\":\"F9\"}"})
        EXPECT_EQ(answer(message), warning(description)) << message;

    std::filesystem::remove(foldersFile);
    // A directory in place of the file gives the system's error text as the warning.
    std::filesystem::create_directories(foldersFile);
    EXPECT_EQ(answer("{\"action\":\"list\"}"), warning("Is a directory"));
}

TEST_F(SafariHandler, ServesTheLegacyItemsWithoutWarnings) {
    // With neither file present, list returns an empty item list and no warning.
    EXPECT_EQ(answer("{\"action\":\"list\"}"), "{\"items\":[]}");
    // Without a folders file, the legacy items answer both actions, whatever folder id is sent.
    writeText(legacyFile, library::encodeItems({{"linked:x.md", "x", "X"}, {"linked:y.md", "y", "Y"}}));
    const std::string both =
        "{\"items\":[{\"id\":\"linked:x.md\",\"name\":\"x\",\"content\":\"X\"},"
        "{\"id\":\"linked:y.md\",\"name\":\"y\",\"content\":\"Y\"}]}";
    EXPECT_EQ(answer("{\"action\":\"list\"}"), both);
    EXPECT_EQ(answer("{\"action\":\"listFolder\",\"folderID\":\"whatever\"}"), both);
    // An undecodable legacy file gives an empty list, still with no warning.
    writeText(legacyFile, "[{\"id\":\"linked:x.md\",\"name\":\"x\"}]");
    EXPECT_EQ(answer("{\"action\":\"listFolder\"}"), "{\"items\":[]}");
}

// A relative XDG_DATA_HOME and HOME leave no container; each action reports that in its own reply
// shape, and unsupported actions are unaffected.
TEST_F(SafariHandler, WithoutAContainerEachActionGivesItsOwnText) {
    ScopedEnvironment relativeDataHome("XDG_DATA_HOME", "relative/data");
    ScopedEnvironment relativeHome("HOME", "relative-home");
    EXPECT_EQ(answer("{\"action\":\"listFolder\",\"folderID\":\"F1\"}"), warning("App Group container unavailable."));
    EXPECT_EQ(answer("{\"action\":\"openManager\"}"),
              openError("Quillary App Group container unavailable. Check Safari extension signing and permissions."));
    EXPECT_EQ(answer("{\"action\":\"other\"}"), "{\"error\":\"Unsupported action\"}");
}

TEST_F(SafariHandler, RefusesRegistrationsThatNameNoQuillaryApp) {
    const std::string open = "{\"action\":\"openManager\"}";
    // A missing registration yields the system's error text inside the registration message.
    EXPECT_EQ(answer(open), openError("Cannot read the current Quillary app registration: No such file or directory. "
                                      "Open the current Mac app once and try again."));
    // The byte \xff is not valid UTF-8, so the registration is refused.
    registerApp("/Applications/\xff.app");
    EXPECT_EQ(answer(open), openError("Cannot read the current Quillary app registration: The file "
                                      "“manager-app-path.txt” is not UTF-8 text. Open the current Mac app once and "
                                      "try again."));
    // Blank, relative, non-.app, ".." and ".apps" paths are refused; the shown text is the
    // registration with surrounding whitespace trimmed.
    for (const auto& [text, shown] : std::vector<std::pair<std::string, std::string>>{
             {"", ""},
             {" \n", ""},
             {"Applications/CorvantiQuillary.app", "Applications/CorvantiQuillary.app"},
             {"/Applications/CorvantiQuillary\n", "/Applications/CorvantiQuillary"},
             {"/Applications/CorvantiQuillary.app/..", "/Applications/CorvantiQuillary.app/.."},
             {"/Applications/CorvantiQuillary.apps", "/Applications/CorvantiQuillary.apps"},
         }) {
        registerApp(text);
        EXPECT_EQ(answer(open), openError("Invalid registered Quillary app path: " + shown)) << text;
    }
    // An existing bundle whose Info.json gives no acceptable bundle identifier.
    const auto stranger = root / "Applications/Stranger.app";
    const auto runMark = root / "ran";
    makeScriptApp(stranger, "touch \"" + runMark + "\"\n");
    struct Case {
        std::string info;
        std::string error;
    };
    for (const auto& c : std::vector<Case>{
             {R"({"CFBundleIdentifier": "com.example.stranger", "CFBundleExecutable": "CorvantiQuillary"})",
              "Registered app has an unexpected bundle identifier: com.example.stranger"},
             {R"({"CFBundleExecutable": "CorvantiQuillary"})", "Registered app has no bundle identifier."},
             {R"({"CFBundleIdentifier": 7, "CFBundleExecutable": "CorvantiQuillary"})",
              "Registered app has no bundle identifier."},
             {R"(not json)", "Registered app has no bundle identifier."},
         }) {
        // Each case replaces the bundle's Info.json, so the identifier check is the only thing
        // that differs.
        writeText(stranger + "/Contents/Info.json", c.info);
        registerApp(stranger);
        EXPECT_EQ(answer(open), openError(c.error)) << c.info;
    }
    // None of the refusals wrote an open request or ran the bundle's script.
    EXPECT_FALSE(exists(container + "/manager-open-request.json"));
    EXPECT_FALSE(exists(runMark));
}

// The registration is refused when group or others may write the container, or it has another
// owner.
TEST_F(SafariHandler, TrustsTheRegistrationOnlyInAContainerNobodyElseCanWrite) {
    const auto runMark = root / "ran";
    makeScriptApp(app, "touch \"" + runMark + "\"\n");
    registerApp(app);
    const std::string untrusted = "The Quillary container " + container +
                                  " belongs to another user or others can write to it, so its app registration is "
                                  "not trusted.";
    // 0770 grants group write and 0702 grants others write; either alone is refused, as is 0777.
    for (const auto mode : {0777, 0770, 0702}) {
        ::chmod(container.c_str(), static_cast<mode_t>(mode));
        EXPECT_EQ(answer("{\"action\":\"openManager\"}"), openError(untrusted)) << std::oct << mode;
    }
    // Only root can change a directory's owner, so this part runs only then.
    if (::geteuid() == 0) {
        ::chmod(container.c_str(), 0700);
        ASSERT_EQ(::chown(container.c_str(), 4242, 4242), 0);
        EXPECT_EQ(answer("{\"action\":\"openManager\"}"), openError(untrusted));
        // Ownership is restored so the fixture can still clean up.
        ASSERT_EQ(::chown(container.c_str(), ::getuid(), ::getgid()), 0);
    }
    EXPECT_FALSE(exists(container + "/manager-open-request.json"));
    EXPECT_FALSE(exists(runMark));
}

// A FIFO, a symlink to /dev/zero, or a file one byte over its limit is refused before any read,
// for both the folders file and the registration.
TEST_F(SafariHandler, SharedFilesThatAreNoRegularFileOrTooLargeAreRefusedAtOnce) {
    // truncate sets the size without writing data, so a file over a gigabyte costs almost no disk.
    const auto sparse = [](const std::string& path, off_t size) {
        std::filesystem::remove(path);
        writeText(path, "");
        ASSERT_EQ(::truncate(path.c_str(), size), 0);
    };
    const std::string registrationFile = container + "/manager-app-path.txt";
    const auto registrationError = [](const std::string& reason) {
        return openError("Cannot read the current Quillary app registration: " + reason +
                         ". Open the current Mac app once and try again.");
    };
    for (const auto& [path, request] : {std::pair{foldersFile, std::string("{\"action\":\"list\"}")},
                                        std::pair{registrationFile, std::string("{\"action\":\"openManager\"}")}}) {
        SCOPED_TRACE(path);
        const bool folders = path == foldersFile;
        std::filesystem::remove(path);
        // Opening a FIFO for reading with no writer would block, so the check must come before
        // reading.
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        EXPECT_EQ(answer(request), folders ? warning("Not a regular file") : registrationError("Not a regular file"));
        std::filesystem::remove(path);
        // The link's target is a device, not a regular file, and reading it would never end.
        std::filesystem::create_symlink("/dev/zero", path);
        EXPECT_EQ(answer(request), folders ? warning("Not a regular file") : registrationError("Not a regular file"));
        // Limits are 1 << 30 = 1073741824 bytes for folders and 65536 for the registration; one
        // more byte is refused.
        sparse(path, folders ? (off_t{1} << 30) + 1 : 65537);
        EXPECT_EQ(answer(request), folders ? warning("File too large: more than 1073741824 bytes")
                                           : registrationError("File too large: more than 65536 bytes"));
    }
}

TEST_F(SafariHandler, LaunchesTheRegisteredAppAndRepliesWhenItHasStarted) {
    makeScriptApp(app, "touch \"" + app + "/started\"\n");
    // The trailing newline is trimmed before the path is used.
    registerApp(app + "\n");
    // The reply comes once the app has started; the marker file confirms the script ran.
    EXPECT_EQ(answer("{\"action\":\"openManager\"}"), "{\"ok\":true}");
    EXPECT_TRUE(waitUntil([&] { return exists(app + "/started"); }));
    simdjson::dom::parser parser;
    simdjson::dom::object request;
    // The open request records the registered path, with the newline trimmed.
    ASSERT_EQ(parser.load(container + "/manager-open-request.json").get(request), simdjson::SUCCESS);
    EXPECT_EQ(std::string_view(request["path"]), app);
}

TEST_F(SafariHandler, ReportsAMissingAppFromTheLaunch) {
    const auto missing = root / "Gone/CorvantiQuillary.app";
    registerApp(missing);
    // A launch failure carries the system's error text after the app path.
    EXPECT_EQ(answer("{\"action\":\"openManager\"}"),
              openError("Unable to open Quillary at " + missing + ": No such file or directory"));
}

TEST_F(SafariHandler, AnswersAtOnceForAnAppAlreadyRunningThere) {
    makeScriptApp(app, "");
    registerApp(app);
    // Holding the instance lock makes the app count as already running there.
    const auto running = bridge::InstanceLock::acquire(container, app);
    ASSERT_TRUE(running);
    const auto context = contextWith("{\"action\":\"openManager\"}");
    SafariWebExtensionHandler().beginRequestWithExtensionContext(context);
    // No launch happens, so the reply is completed before the handler call returns.
    ASSERT_TRUE(context->completed());  // before returning, no launch to wait for
    EXPECT_EQ(context->reply(), "{\"ok\":true}");
}

TEST_F(SafariHandler, ReportsARequestFileThatCannotBeWritten) {
    makeScriptApp(app, "");
    registerApp(app);
    // A non-empty directory occupies the request file's path, so writing the request fails with
    // the system's text.
    std::filesystem::create_directories(container + "/manager-open-request.json/occupied");
    EXPECT_EQ(answer("{\"action\":\"openManager\"}"), openError("Unable to request Quillary window: Is a directory"));
}

// The executable that stands in for Safari's extension host.
TEST_F(SafariHandler, ProgramAnswersTheMessageOnItsStandardInput) {
    writeText(foldersFile, library::encodeFolders({folder("F1", "Work", {{"linked:a.md", "a", "A"}})}));
    // A non-zero exit status is prefixed to the output, so a failure shows in the comparison.
    const auto run = [](const std::string& input) {
        const auto finished = runProgram(EXTENSION_PROGRAM, {}, input);
        return finished.status == 0 ? finished.out : "(failed) " + finished.out;
    };
    // The program prints the same replies as the handler, each followed by a newline.
    EXPECT_EQ(run("{\"action\":\"list\"}"), "{\"folders\":[{\"id\":\"F1\",\"name\":\"Work\",\"category\":[]}]}\n");
    EXPECT_EQ(run("{\"action\":\"listFolder\",\"folderID\":\"F1\"}"),
              "{\"items\":[{\"id\":\"linked:a.md\",\"name\":\"a\",\"content\":\"A\"}]}\n");
    // Empty input is answered as an unsupported action, not with a failure.
    EXPECT_EQ(run(""), "{\"error\":\"Unsupported action\"}\n");

    makeScriptApp(app, "touch \"" + app + "/started\"\n");
    registerApp(app);
    EXPECT_EQ(run("{\"action\":\"openManager\"}"), "{\"ok\":true}\n");
    EXPECT_TRUE(waitUntil([&] { return exists(app + "/started"); }));
}
