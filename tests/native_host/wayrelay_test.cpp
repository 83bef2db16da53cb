// Wayrelay driven from outside, as Chrome and Firefox drive it: frames on its
// standard input, frames back on its standard output, exit status 0 at the end.

#include "support/temporary_bundles.h"
#include "wayrelay_process.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace testing_support;

namespace fs = std::filesystem;

namespace {

// The exact reply bodies the host sends; tests compare them byte for byte, so key order and
// spacing matter.
const std::string unreadableFolders =
    R"({"items":[],"warning":"Unable to read shared Markdown folders. Open the Mac app."})";
const std::string folderGone = R"({"items":[],"warning":"Folder no longer available. Reopen the extension."})";
const std::string legacyUnavailable =
    R"({"items":[],"warning":"Shared Markdown library unavailable. Open Corvanti AI Quillary."})";
// Sent for an action string the host does not know, while invalidMessage is for a body that is not
// a JSON object with a string action.
const std::string unsupported = R"({"ok":false,"error":"Unsupported native action."})";
const std::string invalidMessage = R"({"ok":false,"error":"Invalid native message."})";

const std::string list = R"({"action":"list"})";
std::string listFolder(std::string_view id) {
    return R"({"action":"listFolder","folderID":")" + std::string(id) + "\"}";
}

// Each test gets a fresh temporary container and home folder; the host's environment holds only
// the container's entry and HOME.
class WayrelayTest : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(root_ / "home"); }

    // Binary mode writes the bytes unchanged, line breaks included.
    void writeShared(const std::string& name, std::string_view bytes) {
        std::ofstream(container_ / name, std::ios::binary) << bytes;
    }
    void writeFolders(std::string_view json) { writeShared("markdown-folders.json", json); }
    void writeLegacy(std::string_view json) { writeShared("markdown-library.json", json); }

    // Each call starts a new host process, sends input, closes input and collects every frame.
    Exchange run(std::string_view input) { return exchange(WAYRELAY_PATH, environment_, input); }

    // One request, one reply, then input ends and the host exits 0.
    std::string answer(std::string_view request) {
        // Zero or several replies return a marker such as "<0 replies>", so the comparison shows
        // the count instead of indexing an empty vector.
        auto result = run(frame(request));
        EXPECT_EQ(result.exitStatus, 0);
        EXPECT_EQ(result.trailingBytes, "");
        return result.replies.size() == 1 ? result.replies[0]
                                          : "<" + std::to_string(result.replies.size()) + " replies>";
    }

    // Must stay declared before root_ and container_, which are initialised from it in declaration
    // order.
    testing_support::TemporaryContainer temporary_;
    const fs::path root_ = temporary_.root();
    const fs::path container_ = temporary_.container();
    std::vector<std::string> environment_ = {temporary_.environmentEntry(), "HOME=" + (root_ / "home").string()};
};

// Pads the JSON with trailing spaces, which keeps it valid, to exactly length bytes; length must
// be at least the JSON's size.
std::string paddedRequest(std::string_view json, size_t length) {
    std::string body(json);
    body.append(length - body.size(), ' ');
    return body;
}

TEST_F(WayrelayTest, FramingLimitsAndOrder) {
    const std::string nope = R"({"action":"nope"})";
    struct Case {
        const char* name;
        std::string input;
        std::vector<std::string> replies;
    };
    // 1048576 bytes is 1 MiB, the largest body answered; one more byte is refused.
    const std::string largestBody = paddedRequest(nope, 1048576);
    const std::string tooLargeBody = paddedRequest(nope, 1048577);
    // A length above the limit, a zero length or a cut frame makes the host stop reading, send
    // nothing for it and still exit 0, while replies already sent stay in order.
    // "\x01\x00\x10\x00" is the length 1048577 with no body after it.
    const Case cases[] = {
        {"largest accepted frame", frame(largestBody), {unsupported}},
        {"one byte over the limit", frame(tooLargeBody), {}},
        {"length over the limit, no body", std::string("\x01\x00\x10\x00", 4), {}},
        {"zero length ends the host", std::string(4, '\0') + frame(nope), {}},
        {"body cut short", frame(nope).substr(0, 10), {}},
        {"length cut short", std::string("\x11\x00", 2), {}},
        {"no input", "", {}},
        {"back to back, in order", frame(nope) + frame("[]") + frame(nope), {unsupported, invalidMessage, unsupported}},
        {"bad frame after good ones",
         frame(nope) + frame("[]") + std::string(4, '\0') + frame(nope),
         {unsupported, invalidMessage}},
    };
    // Every case must leave no partial frame on the output and exit 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = run(c.input);
        EXPECT_EQ(result.replies, c.replies);
        EXPECT_EQ(result.trailingBytes, "");
        EXPECT_EQ(result.exitStatus, 0);
    }
}

TEST_F(WayrelayTest, FrameArrivingInPiecesIsReadWhole) {
    WayrelayProcess host(WAYRELAY_PATH, environment_);
    // The body is 200,030 bytes, so with its 4-byte prefix it goes out in three pieces of up to
    // 70001 bytes, 20 ms apart, and the host must gather the whole body before it answers.
    const std::string request = frame(R"({"action":"nope","padding":")" + std::string(200000, 'x') + "\"}");
    for (size_t sent = 0; sent < request.size(); sent += 70001) {
        host.send(std::string_view(request).substr(sent, 70001));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(host.readFrame(), unsupported);
    // The reply comes before input ends: requests are answered as they arrive.
    host.send(frame(R"({"action":"nope"})"));
    EXPECT_EQ(host.readFrame(), unsupported);
    // Closing input is the end the host waits for; nothing more arrives and it exits 0.
    host.closeInput();
    EXPECT_EQ(host.readRest(), "");
    EXPECT_EQ(host.wait(), 0);
}

TEST_F(WayrelayTest, RequestDecoding) {
    writeFolders(R"([{"id":"A","name":"Alpha","items":[{"id":"linked:a.md","name":"a.md","content":"x"}]}])");
    const std::string alphaItems = R"({"items":[{"id":"linked:a.md","name":"a.md","content":"x"}]})";
    const std::pair<std::string, std::string> cases[] = {
        {"[]", invalidMessage},
        {R"("list")", invalidMessage},
        {"{", invalidMessage},
        {"{}", invalidMessage},
        {R"({"action":5})", invalidMessage},
        {R"({"action":null})", invalidMessage},
        {"{\"action\":\"list\"}\xff", invalidMessage},
        {R"({"action":"List"})", unsupported},
        {R"({"action":""})", unsupported},
        {R"({"action":"listFolder","folderID":"A","extra":[1,{"x":null}]})", alphaItems},
        {R"({"folderID":"A","action":"listFolder"})", alphaItems},
        {R"({"action":"listFolder","folderID":7})", folderGone},
        {R"({"action":"listFolder"})", folderGone},
        {R"({"action":"list\u0046older","folderID":"\u0041"})", alphaItems},
    };
    for (const auto& [request, reply] : cases) {
        SCOPED_TRACE(request);
        EXPECT_EQ(answer(request), reply);
    }
}

// The host takes only the keys it needs and leaves out what lacks them, but the file
// itself must be a valid JSON array of objects, down to the contents it does not send.
TEST_F(WayrelayTest, LenientReadingOfTheFolderFile) {
    // The reply repeats this item exactly, its escapes included, so the file form and the reply
    // form are the same text.
    const std::string item = R"({"id":"linked:a.md","name":"a.md","content":"Say \"hi\"\n"})";
    const std::string itemEntry = R"({"id":"linked:a.md","name":"a.md","content":"Say \"hi\"\n"})";
    const std::string full = R"({"id":"F","name":"Full","path":"/p","bookmark":"AA==","sortOrder":"custom",)"
                             R"("exclusions":[],"category":["Work","Mail"],"items":[)" +
                             item + "]}";
    struct Case {
        const char* name;
        std::string folders;
        std::string request;
        std::string reply;
    };
    // Folders without a string id or name are dropped from list and a bad category becomes empty,
    // but a syntax error, an out-of-range number or a non-object element anywhere makes both
    // requests answer unreadableFolders, even inside content that is never sent.
    const Case cases[] = {
        {"empty library", "[]", list, R"({"folders":[]})"},
        {"complete folder", "[" + full + "]", list,
         R"({"folders":[{"id":"F","name":"Full","category":["Work","Mail"]}]})"},
        {"only what the host needs", R"([{"id":"F","name":"N"}])", list,
         R"({"folders":[{"id":"F","name":"N","category":[]}]})"},
        {"folder without a name or a string id left out",
         R"([{"id":"A"},{"name":"B"},{"id":3,"name":"C"},{"id":"D","name":"Dee"}])", list,
         R"({"folders":[{"id":"D","name":"Dee","category":[]}]})"},
        {"category that is not an array of strings",
         R"([{"id":"A","name":"a","category":null},{"id":"B","name":"b","category":["x",1]},)"
         R"({"id":"C","name":"c","category":"x"},{"id":"D","name":"d","category":[]}])",
         list,
         R"({"folders":[{"id":"A","name":"a","category":[]},{"id":"B","name":"b","category":[]},)"
         R"({"id":"C","name":"c","category":[]},{"id":"D","name":"d","category":[]}]})"},
        {"escaped keys and values", R"([{"i\u0064":"\u00e9\ud83d\ude00","name":"a\/b"}])", list,
         "{\"folders\":[{\"id\":\"\xc3\xa9\xf0\x9f\x98\x80\",\"name\":\"a/b\",\"category\":[]}]}"},
        {"a repeated key counts with its last value", R"([{"id":"A","name":"old","name":"new"}])", list,
         R"({"folders":[{"id":"A","name":"new","category":[]}]})"},
        {"items", "[" + full + "]", listFolder("F"), "{\"items\":[" + itemEntry + "]}"},
        {"items written before the id", R"([{"items":[)" + item + R"(],"id":"F"}])", listFolder("F"),
         "{\"items\":[" + itemEntry + "]}"},
        {"first of two folders with the same id", R"([{"id":"F","items":[]},{"id":"F","items":[)" + item + "]}]",
         listFolder("F"), R"({"items":[]})"},
        {"folder without a string id never matches", R"([{"id":1,"items":[]},{"name":"F","items":[]}])",
         listFolder("1"), folderGone},
        {"unknown folder", "[" + full + "]", listFolder("G"), folderGone},
        {"items missing", R"([{"id":"F"}])", listFolder("F"), folderGone},
        {"items not an array", R"([{"id":"F","items":{}}])", listFolder("F"), folderGone},
        {"an item that is not an object", R"([{"id":"F","name":"N","items":[)" + item + R"(,"x"]}])", listFolder("F"),
         folderGone},
        {"...while list still lists that folder", R"([{"id":"F","name":"N","items":["x"]}])", list,
         R"({"folders":[{"id":"F","name":"N","category":[]}]})"},
        {"items without a string id, name or content left out",
         R"([{"id":"F","items":[{"id":"a","name":"a"},{"id":"b","name":1,"content":""},)"
         R"({"id":"c","name":"c","content":"","extra":{}},{"id":"d","name":"d","content":null}]}])",
         listFolder("F"), R"({"items":[{"id":"c","name":"c","content":""}]})"},
        {"control characters and NUL pass through escaped",
         R"([{"id":"F","items":[{"id":"a","name":"a","content":"\u0000\t\u001f"}]}])", listFolder("F"),
         R"({"items":[{"id":"a","name":"a","content":"\u0000\t\u001f"}]})"},
        {"precise numbers", R"([{"id":"F","name":"N","n":[18446744073709551615,1.00000000000000000000001,-0.0e-0]}])",
         list, R"({"folders":[{"id":"F","name":"N","category":[]}]})"},
        // The app cannot hold them either.
        {"integer beyond 64 bits", R"([{"id":"F","name":"N","n":123456789012345678901234567890}])", list,
         unreadableFolders},
        {"number beyond a double", R"([{"id":"F","name":"N","n":1e400}])", list, unreadableFolders},
        {"element that is not an object", R"([{"id":"F","name":"N"},[]])", list, unreadableFolders},
        {"...for listFolder too, even after the match", R"([{"id":"F","items":[]},"x"])", listFolder("F"),
         unreadableFolders},
        {"not an array", R"({"id":"F","name":"N"})", list, unreadableFolders},
        {"empty file", "", list, unreadableFolders},
        {"only white space", " \n", list, unreadableFolders},
        {"unclosed array", R"([{"id":"F","name":"N"})", list, unreadableFolders},
        {"trailing bytes", R"([{"id":"F","name":"N"}] x)", list, unreadableFolders},
        {"two documents", R"([] [])", list, unreadableFolders},
        {"missing comma", R"([{"id":"F" "name":"N"}])", list, unreadableFolders},
        {"bad escape in an unsent content",
         R"([{"id":"F","name":"N","items":[{"id":"a","name":"a","content":"C:\dir"}]}])", list, unreadableFolders},
        {"truncated unicode escape in an unsent content",
         R"([{"id":"F","name":"N","items":[{"id":"a","name":"a","content":"\u12"}]}])", list, unreadableFolders},
        {"lone high surrogate in an unsent content",
         R"([{"id":"F","name":"N","items":[{"id":"a","name":"a","content":"\ud83d x"}]}])", list, unreadableFolders},
        {"lone low surrogate in an unsent content",
         R"([{"id":"F","name":"N","items":[{"id":"a","name":"a","content":"\ude00"}]}])", list, unreadableFolders},
        {"raw line break in an unsent content",
         "[{\"id\":\"F\",\"name\":\"N\",\"items\":[{\"id\":\"a\",\"name\":\"a\",\"content\":\"a\nb\"}]}]", list,
         unreadableFolders},
        {"invalid UTF-8 in an unsent content",
         "[{\"id\":\"F\",\"name\":\"N\",\"items\":[{\"id\":\"a\",\"name\":\"a\",\"content\":\"\xc3\x28\"}]}]", list,
         unreadableFolders},
        {"bad content in another folder fails listFolder",
         R"([{"id":"F","items":[]},{"id":"G","items":[{"id":"a","name":"a","content":"\q"}]}])", listFolder("F"),
         unreadableFolders},
        {"leading zero in an unknown key", R"([{"id":"F","name":"N","size":012}])", list, unreadableFolders},
        {"bare minus", R"([{"id":"F","name":"N","size":-}])", list, unreadableFolders},
        {"misspelt literal", R"([{"id":"F","name":"N","hidden":tru}])", list, unreadableFolders},
        {"literal with trailing letters", R"([{"id":"F","name":"N","hidden":nullx}])", list, unreadableFolders},
        {"single quotes", R"([{'id':"F","name":"N"}])", list, unreadableFolders},
        {"nesting deeper than 1024 levels",
         R"([{"id":"F","name":"N","x":)" + std::string(1100, '[') + std::string(1100, ']') + "}]", list,
         unreadableFolders},
    };
    // Each case overwrites the same folder file, and answer starts a fresh host for it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFolders(c.folders);
        EXPECT_EQ(answer(c.request), c.reply);
    }
}

// A directory at the file's name cannot be read by either request.
TEST_F(WayrelayTest, FolderFileThatCannotBeRead) {
    fs::create_directory(container_ / "markdown-folders.json");
    EXPECT_EQ(answer(list), unreadableFolders);
    EXPECT_EQ(answer(listFolder("F")), unreadableFolders);

    // A named pipe must not leave the browser waiting for an answer.
    fs::remove(container_ / "markdown-folders.json");
    // Opening a FIFO for reading blocks until a writer appears, and none ever does here; the host
    // must still answer.
    ASSERT_EQ(::mkfifo((container_ / "markdown-folders.json").c_str(), 0600), 0);
    EXPECT_EQ(answer(list), unreadableFolders);

    // Neither a device nor a file larger than any real library is read.
    fs::remove(container_ / "markdown-folders.json");
    // The link leads to a device that never reaches end of file; the host refuses it instead of
    // reading.
    fs::create_symlink("/dev/zero", container_ / "markdown-folders.json");
    EXPECT_EQ(answer(list), unreadableFolders);
    fs::remove(container_ / "markdown-folders.json");
    writeFolders("[]");
    // Extends "[]" with zero bytes to 2^30 + 1 = 1073741825 bytes, which the host refuses rather
    // than reads.
    fs::resize_file(container_ / "markdown-folders.json", (std::uintmax_t{1} << 30) + 1);
    EXPECT_EQ(answer(list), unreadableFolders);
}

// With no folder file, both actions answer from the legacy item list and ignore folderID; items
// lacking a string content are dropped, and a missing or invalid legacy file gives
// legacyUnavailable.
TEST_F(WayrelayTest, LegacyLibraryWhileThereIsNoFolderFile) {
    const std::string items = R"([{"id":"linked:a.md","name":"a.md","content":"A"},{"id":"x","name":"no content"},)"
                              R"({"id":"linked:b.md","name":"b.md","content":"B","extra":true}])";
    const std::string itemsReply = R"({"items":[{"id":"linked:a.md","name":"a.md","content":"A"},)"
                                   R"({"id":"linked:b.md","name":"b.md","content":"B"}]})";
    struct Case {
        const char* name;
        std::optional<std::string> legacy;
        std::string request;
        std::string reply;
    };
    const Case cases[] = {
        {"list gives the legacy items", items, list, itemsReply},
        {"listFolder ignores the folder id", items, listFolder("anything"), itemsReply},
        {"listFolder without an id", items, R"({"action":"listFolder"})", itemsReply},
        {"empty legacy library", "[]", list, R"({"items":[]})"},
        {"missing legacy file", std::nullopt, list, legacyUnavailable},
        {"legacy file not an array", R"({"id":"a"})", listFolder("F"), legacyUnavailable},
        {"legacy element not an object", R"([{"id":"a","name":"a","content":""},1])", list, legacyUnavailable},
        {"legacy file not valid JSON", R"([{"id":"a","name":"a","content":"\x"}])", list, legacyUnavailable},
    };
    // Removed first so that a case without legacy text tests a missing file, not the previous
    // case's file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(container_ / "markdown-library.json");
        if (c.legacy) writeLegacy(*c.legacy);
        EXPECT_EQ(answer(c.request), c.reply);
    }
}

// Without the container the host answers with its App Group text before it looks at
// the action; a message it cannot decode is still just invalid.
TEST_F(WayrelayTest, ContainerUnavailable) {
    // XDG_DATA_HOME points at a plain file, so no container folder can exist below it.
    std::ofstream(root_ / "not-a-directory") << "x";
    // Replaces the whole environment, HOME included.
    environment_ = {"XDG_DATA_HOME=" + (root_ / "not-a-directory").string()};
    const std::string text = "Quillary App Group unavailable. Check native helper signing and provisioning.";
    const std::pair<std::string, std::string> cases[] = {
        {list, R"({"items":[],"warning":")" + text + "\"}"},
        {listFolder("F"), R"({"items":[],"warning":")" + text + "\"}"},
        {R"({"action":"openManager"})", R"({"ok":false,"error":")" + text + "\"}"},
        {R"({"action":"nope"})", R"({"ok":false,"error":")" + text + "\"}"},
        {R"({"action":1})", invalidMessage},
    };
    for (const auto& [request, reply] : cases) {
        SCOPED_TRACE(request);
        EXPECT_EQ(answer(request), reply);
    }
}

// One item whose id and name are both id and whose content is contentBytes "x" characters; with no
// escapes, its size is a fixed overhead plus contentBytes.
std::string itemJson(const std::string& id, size_t contentBytes) {
    return R"({"id":")" + id + R"(","name":")" + id + R"(","content":")" + std::string(contentBytes, 'x') + "\"}";
}

// Browsers drop the connection on a message over 1 MiB, so a list that long is
// replaced by an empty one with a warning the user can act on.
TEST_F(WayrelayTest, RepliesTooLargeForTheBrowser) {
    const std::string folderTooLarge = R"({"items":[],"warning":"This folder is too large for the browser )"
                                       R"((more than 1 MB of prompts). Split it into smaller folders."})";
    const std::string listTooLarge = R"({"items":[],"warning":"The folder list is too large for the browser )"
                                     R"((more than 1 MB). Remove some folders."})";
    // {"items":[<item>]} with the item's content sized so the body is exactly `bodyBytes` long.
    const auto exactItem = [](size_t bodyBytes) {
        // 12 bytes of {"items":[]} plus 34 for an item "a" with empty content make 46, so a
        // 1048576-byte body gets 1048530 content bytes.
        const size_t overhead = std::string(R"({"items":[]})").size() + itemJson("a", 0).size();
        return itemJson("a", bodyBytes - overhead);
    };
    std::string manyItems;
    // Five items of one million content bytes each, about 5 MB, far over the limit for one folder.
    for (int i = 0; i < 5; ++i) manyItems += (i ? "," : "") + itemJson("i" + std::to_string(i), 1000000);
    std::string manyFolders;
    // 2000 folders with 600-byte names give a list reply above 1,200,000 bytes, more than 1 MiB.
    for (int i = 0; i < 2000; ++i)
        manyFolders += (i ? "," : "") + std::string(R"({"id":"f)") + std::to_string(i) + R"(","name":")" +
                       std::string(600, 'n') + "\"}";

    // "edge" makes a reply of exactly 1048576 bytes and is sent; "over" is one byte more and is
    // replaced, so the limit is inclusive.
    writeFolders(R"([{"id":"big","items":[)" + manyItems + R"(]},{"id":"edge","items":[)" + exactItem(1048576) +
                 R"(]},{"id":"over","items":[)" + exactItem(1048577) + "]}]");
    EXPECT_EQ(answer(listFolder("big")), folderTooLarge);
    // Only the size is checked, since the content is just repeated "x".
    EXPECT_EQ(answer(listFolder("edge")).size(), 1048576u);
    EXPECT_EQ(answer(listFolder("over")), folderTooLarge);

    writeFolders("[" + manyFolders + "]");
    EXPECT_EQ(answer(list), listTooLarge);

    fs::remove(container_ / "markdown-folders.json");
    // An oversized legacy library gets the folder warning rather than the list warning, since its
    // list reply is an item list.
    writeLegacy("[" + manyItems + "]");
    EXPECT_EQ(answer(list), folderTooLarge);
}

// The host finds its app from its own place; a copy elsewhere is told to re-register.
TEST_F(WayrelayTest, OpenManagerFromTheHostsOwnPlace) {
    // One copy of the host in a script app's helper place and one outside any bundle; both run
    // with the real launcher.
    const std::string app = (root_ / "Quillary.app").string();
    testing_support::makeScriptApp(app, "exit 0\n");
    const std::string hostInApp = app + "/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay";
    const std::string strayHost = (root_ / "Wayrelay").string();
    for (const auto& path : {hostInApp, strayHost}) {
        fs::create_directories(fs::path(path).parent_path());
        fs::copy_file(WAYRELAY_PATH, path);
    }
    const std::string request = frame(R"({"action":"openManager"})");

    auto launched = exchange(hostInApp, environment_, request);
    EXPECT_EQ(launched.trailingBytes, "");
    ASSERT_EQ(launched.replies.size(), 1u);
    // The framed bytes must be the length 11, low byte first, followed by the 11-byte body
    // {"ok":true}.
    EXPECT_EQ(frame(launched.replies[0]), std::string("\x0b\0\0\0{\"ok\":true}", 15));
    EXPECT_TRUE(fs::exists(container_ / "manager-open-request.json"));

    fs::remove(container_ / "manager-open-request.json");
    // The first run's request file was removed, so its absence shows that the stray host wrote
    // none.
    auto stray = exchange(strayHost, environment_, request);
    EXPECT_EQ(stray.replies,
              std::vector<std::string>{R"({"ok":false,"error":"Chrome or Firefox is using a native helper )"
                                       R"(outside the current Quillary app: )" +
                                       strayHost + R"(. Re-register the browser against the embedded helper."})"});
    EXPECT_FALSE(fs::exists(container_ / "manager-open-request.json"));
}

}  // namespace

// Editors and sync tools rewrite a file in place: it shrinks and grows under the reader.
TEST_F(WayrelayTest, FolderFileRewrittenInPlaceWhileItIsReadGivesRepliesNotASignal) {
    const std::string small = R"([{"id":"F","name":"N"}])";
    // 8 << 20 is 8 MiB of content, so rewriting the large version takes long enough for reads to
    // overlap truncation and growth. It lists the same folder F named N as the small one.
    const std::string large =
        R"([{"id":"F","name":"N","items":[{"id":"a","name":"a.md","content":")" + std::string(8 << 20, 'x') + "\"}]}])";
    const auto path = (container_ / "markdown-folders.json").string();
    writeFolders(small);
    const auto consistent = answer(list);
    ASSERT_NE(consistent, unreadableFolders);

    // Once by opening the file anew for each version, once through one descriptor kept open.
    for (const bool keepOpen : {false, true}) {
        SCOPED_TRACE(keepOpen ? "one descriptor" : "opened anew");
        WayrelayProcess host(WAYRELAY_PATH, environment_);
        std::atomic<bool> done = false;
        std::thread writer([&] {
            // With keepOpen, one descriptor is truncated and rewritten from offset 0 for each
            // version; otherwise the file is reopened with O_TRUNC each time. Versions alternate
            // large and small, starting large, until done.
            const int kept = keepOpen ? ::open(path.c_str(), O_WRONLY) : -1;
            for (unsigned n = 0; !done; ++n) {
                const auto& text = n % 2 ? small : large;
                const int fd = keepOpen ? kept : ::open(path.c_str(), O_WRONLY | O_TRUNC);
                if (keepOpen) ::ftruncate(fd, 0);
                for (size_t at = 0; at < text.size();) {
                    // pwrite at explicit offsets starts at 0 even on the kept descriptor, whose
                    // own offset never moves; a failed write abandons that version.
                    const auto written = ::pwrite(fd, text.data() + at, text.size() - at, static_cast<off_t>(at));
                    if (written <= 0) break;
                    at += static_cast<size_t>(written);
                }
                if (!keepOpen) ::close(fd);
            }
            if (keepOpen) ::close(kept);
        });
        // 100 requests on one host; every one must get a reply, either the small file's listing or
        // unreadableFolders, so a host stopped by a signal from the shrinking file would fail
        // here.
        for (int request = 0; request < 100; ++request) {
            const auto reply = host.send(frame(list)) ? host.readFrame() : std::nullopt;
            if (!reply) {
                ADD_FAILURE() << "no reply to request " << request;
                break;
            }
            EXPECT_TRUE(*reply == consistent || *reply == unreadableFolders) << reply->substr(0, 200);
        }
        done = true;
        writer.join();
        host.closeInput();
        EXPECT_EQ(host.readRest(), "");
        EXPECT_EQ(host.wait(), 0);
    }
}

// A value nobody reads is checked as it streams past, never held whole: the host with a
// 16 MB number in an ignored field holds little more than with a short one.
TEST_F(WayrelayTest, ALongNumberInAnIgnoredFieldIsNotHeld) {
    // Writes a file whose only extra key holds the number, gets one reply, and reads VmHWM before
    // closing input, while the process still exists.
    const auto peakWith = [&](const std::string& number) {
        writeFolders(R"([{"id":"F","name":"N","x":)" + number + "}]");
        WayrelayProcess host(WAYRELAY_PATH, environment_);
        const auto reply = host.send(frame(list)) ? host.readFrame() : std::nullopt;
        EXPECT_EQ(reply, R"({"folders":[{"id":"F","name":"N","category":[]}]})");
        const auto peak = host.peakResidentBytes();
        host.closeInput();
        EXPECT_EQ(host.wait(), 0);
        return peak;
    };
    const size_t shortNumber = peakWith("0.5");
    const size_t longNumber = peakWith("0." + std::string(16 << 20, '5'));
    // 16 << 20 is 16 MiB of digits; the peak may grow by less than 4 << 20, 4 MiB, a quarter of
    // the number's size, so a host that kept the whole number in memory would fail.
    EXPECT_LT(longNumber, shortNumber + (4 << 20));
}
