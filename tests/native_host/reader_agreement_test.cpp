// What the app writes, Wayrelay must list as the app reads it: its lenient reader,
// against the projection of what the strict decoder gives, for libraries of every shape.
#include "bridge/browser_protocol.h"
#include "bridge/texts.h"
#include "library/library_store.h"
#include "library/records_json.h"
#include "native_host/shared_files_reading.h"
#include "platform/files.h"
#include "support/test_environment.h"
#include "synthetic_library.h"

#include <gtest/gtest.h>

using namespace native_host;

namespace {

// The list reply the host should give, rebuilt from the strictly decoded folders: id, name and
// category, with an absent category becoming an empty list.
bridge::Reply strictList(const std::vector<library::Folder>& folders) {
    bridge::FolderListReply reply;
    for (const auto& folder : folders)
        reply.folders.push_back({folder.id, folder.name, folder.category.value_or(std::vector<std::string>{})});
    return reply;
}

// The item reply for the first folder with id, as the host stops at its first match; an unknown id
// gives the folderNoLongerAvailable warning.
bridge::Reply strictListFolder(const std::vector<library::Folder>& folders, const std::string& id) {
    for (const auto& folder : folders) {
        if (folder.id != id) continue;
        bridge::ItemListReply reply;
        for (const auto& item : folder.items) reply.items.push_back({item.id, item.name, item.content.text()});
        return reply;
    }
    return bridge::ItemListReply::warn(bridge::text::folderNoLongerAvailable);
}

// Fills every field the encoder writes, including path, a bookmark holding a NUL byte (the length
// argument keeps all 14 bytes) and an exclusion, so the encoded JSON contains keys the host skips.
library::Folder folder(std::string id, std::string name, std::vector<library::MarkdownItem> items,
                       library::Category category = std::nullopt) {
    library::Folder made;
    made.id = std::move(id);
    made.name = std::move(name);
    made.path = "/home/ana/" + made.name;
    made.bookmark = std::string("bookmark\0bytes", 14);
    made.items = std::move(items);
    made.exclusions = {"linked:old.md"};
    made.category = std::move(category);
    return made;
}

// Characters 1 through 31; the loop starts at 1, so NUL is left out.
std::string everyControlCharacter() {
    std::string text;
    for (char c = 1; c < 0x20; ++c) text += c;
    return text;
}

TEST(ReaderAgreement, WayrelayListsWhatTheStrictDecoderReads) {
    // Mixes characters JSON must escape, multi-byte UTF-8 and DEL, and is then used as id, name,
    // content and category alike.
    const std::string awkward = "quote \" backslash \\ slash / " + everyControlCharacter() + " é ✓ 😀 \x7f";
    struct Case {
        std::string name;
        std::string json;
    };
    // The first five cases come from the app's own encoder and the last is written by hand; in "an
    // id given twice" both readers must answer listFolder with the first folder D.
    std::vector<Case> cases = {
        {"empty library", "[]"},
        {"S library", library::encodeFolders(syntheticFolders(smallLibrary))},
        {"names and contents with every escape",
         library::encodeFolders({folder("F-1", awkward, {{"linked:" + awkward + ".md", awkward + ".md", awkward}},
                                        std::vector<std::string>{awkward, "B"})})},
        {"empty folders, categories absent, empty and deep",
         library::encodeFolders(
             {folder("A", "Empty", {}), folder("B", "Top", {}, std::vector<std::string>{}),
              folder("C", "Deep", {{"linked:a.md", "a.md", ""}},
                     std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"})})},
        {"an id given twice", library::encodeFolders({folder("D", "First", {{"linked:1.md", "1.md", "one"}}),
                                                      folder("D", "Second", {{"linked:2.md", "2.md", "two"}})})},
        // Escapes the app's writer never makes but another writer may: \/, \u forms, pairs.
        {"escapes of other writers",
         R"([{"id":"E\u0031","name":"\/N\u00e9\ud83d\ude00\b\f\n\r\t","path":"\/p","bookmark":"","sortOrder":"custom",)"
         R"("items":[{"id":"linked:\u0061.md","name":"a.md","content":"\"\\\/\u2028"}],"exclusions":[],)"
         R"("category":["\u0041 \/ B"]}])"},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir container;
        ASSERT_TRUE(platform::writeFileAtomically(container / library::foldersFileName, c.json));
        auto folders = library::decodeFolders(c.json);
        ASSERT_TRUE(folders) << folders.error().message;

        HostSharedFilesReader reader;
        // The host's reader, run through answerListRequest, must give exactly the reply rebuilt
        // from the strict decoder, first for the whole list and then for each chosen folder.
        EXPECT_EQ(bridge::answerListRequest(bridge::ListAction::list, std::nullopt, container.path(), reader),
                  strictList(*folders));
        // Every folder of a small library; the first, a middle and the last of a large one.
        std::vector<std::string> ids{"no such folder"};
        // A library of 5 or fewer folders has every id asked; a larger one is sampled at the
        // first, the middle and the last index, e.g. 0, 50 and 99 for 100 folders. The unknown id
        // is asked first.
        for (size_t i = 0; i < folders->size(); ++i)
            if (folders->size() <= 5 || i == 0 || i == folders->size() / 2 || i + 1 == folders->size())
                ids.push_back((*folders)[i].id);
        for (const auto& id : ids) {
            SCOPED_TRACE(id);
            EXPECT_EQ(bridge::answerListRequest(bridge::ListAction::listFolder, id, container.path(), reader),
                      strictListFolder(*folders, id));
        }
    }
}

}  // namespace

namespace {

// JSON that is valid but odd: each case has one rule, and both readers keep to it.
TEST(ReaderAgreement, OddButValidJsonIsReadOneWayByBoth) {
    // One valid folder with id F; extra goes after its exclusions key and itemExtra after the
    // item's content key, so each case adds exactly one key.
    const auto folderWith = [](const std::string& extra, const std::string& itemExtra = "") {
        return R"([{"id":"F","name":"N","path":"/p","bookmark":"","sortOrder":"custom","items":[{"id":"linked:a.md",)"
               R"("name":"a.md","content":"A")" +
               itemExtra + R"(}],"exclusions":[])" + extra + "}]";
    };
    // levels empty arrays nested inside each other, e.g. nested(2) is "[[]]".
    const auto nested = [](size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    struct Case {
        std::string name;
        std::string json;
        bool read;  // else both refuse the file
    };
    // Depth counts the document array and the folder object, so 2 plus 510 nested arrays is 512;
    // in an item it is array, folder, items array and item object, 4 plus 508.
    // 18446744073709551615 is 2^64 − 1 and −9223372036854775808 is −2^63; one past either is
    // refused. A number too small for a double is read, one too large is not.
    const std::vector<Case> cases = {
        // A key given twice counts with its last value.
        {"folder name twice", folderWith(R"(,"name":"Last")"), true},
        {"items twice", folderWith(R"(,"items":[{"id":"linked:b.md","name":"b.md","content":"B"}])"), true},
        {"item content twice", folderWith("", R"(,"content":"Last")"), true},
        {"category twice", folderWith(R"(,"category":["A"],"category":["B","C"])"), true},
        // At most 512 levels of arrays and objects, the document's own array counted.
        {"512 levels in a folder", folderWith(R"(,"x":)" + nested(510)), true},
        {"513 levels in a folder", folderWith(R"(,"x":)" + nested(511)), false},
        {"512 levels in an item", folderWith("", R"(,"x":)" + nested(508)), true},
        {"513 levels in an item", folderWith("", R"(,"x":)" + nested(509)), false},
        // Numbers: what a 64-bit integer or a finite double holds.
        {"200,000 digits after the point", folderWith(R"(,"x":1.)" + std::string(200000, '7')), true},
        {"integer of 200,000 digits", folderWith(R"(,"x":)" + std::string(200000, '7')), false},
        {"largest unsigned integer", folderWith(R"(,"x":18446744073709551615)"), true},
        {"one more", folderWith(R"(,"x":18446744073709551616)"), false},
        {"smallest signed integer", folderWith(R"(,"x":-9223372036854775808)"), true},
        {"one less", folderWith(R"(,"x":-9223372036854775809)"), false},
        {"beyond a double", folderWith(R"(,"x":1e400)"), false},
        {"below a double's least", folderWith(R"(,"x":-1e-400)"), true},
        {"zero with a 30-digit exponent", folderWith(R"(,"x":0e)" + std::string(30, '9')), true},
        {"a 30-digit negative exponent", folderWith(R"(,"x":1e-)" + std::string(30, '9')), true},
        {"a 30-digit exponent", folderWith(R"(,"x":1e)" + std::string(30, '9')), false},
        // Long keys are kept cut; one that begins like a key read is still another key.
        {"a long key beginning like one read", folderWith(R"(,"name)" + std::string(300, ' ') + R"(":"Not")"), true},
    };

    // The replies for a file holding only "[" are what both requests give for any refused file, so
    // a refused case is compared with them instead of a fixed text.
    HostSharedFilesReader reader;
    testing_support::TempDir refusing;
    ASSERT_TRUE(platform::writeFileAtomically(refusing / library::foldersFileName, "["));
    const auto refusedList = bridge::answerListRequest(bridge::ListAction::list, std::nullopt, refusing.path(), reader);
    const auto refusedFolder = bridge::answerListRequest(bridge::ListAction::listFolder, "F", refusing.path(), reader);

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir container;
        ASSERT_TRUE(platform::writeFileAtomically(container / library::foldersFileName, c.json));
        const auto folders = library::decodeFolders(c.json);
        // The strict decoder must accept or refuse as the case says before the host's replies are
        // compared.
        ASSERT_EQ(folders.has_value(), c.read) << (folders ? "" : folders.error().message);
        const auto list = bridge::answerListRequest(bridge::ListAction::list, std::nullopt, container.path(), reader);
        const auto items = bridge::answerListRequest(bridge::ListAction::listFolder, "F", container.path(), reader);
        // Accepted files must match the strict projection; refused ones must give the same replies
        // as the "[" file.
        EXPECT_EQ(list, folders ? strictList(*folders) : refusedList);
        EXPECT_EQ(items, folders ? strictListFolder(*folders, "F") : refusedFolder);
    }

    // The item list of older versions keeps to the same depth.
    testing_support::TempDir refusingLegacy;
    // The older item file, read when no folder file exists, has its own refusal reply, taken from
    // "[" again.
    ASSERT_TRUE(platform::writeFileAtomically(refusingLegacy / library::libraryFileName, "["));
    for (const auto& [levels, read] : {std::pair{size_t{510}, true}, std::pair{size_t{511}, false}}) {
        SCOPED_TRACE(levels);
        testing_support::TempDir container;
        // The document array and the item object are 2 levels, so 510 nested arrays make 512 and
        // 511 make 513.
        const auto json = R"([{"id":"linked:a.md","name":"a.md","content":"A","x":)" + nested(levels) + "}]";
        ASSERT_TRUE(platform::writeFileAtomically(container / library::libraryFileName, json));
        const auto items = library::decodeItems(json);
        ASSERT_EQ(items.has_value(), read);
        const auto reply = bridge::answerListRequest(bridge::ListAction::list, std::nullopt, container.path(), reader);
        // An accepted legacy file is answered as a plain item list with no warning.
        EXPECT_EQ(reply, read ? bridge::Reply(bridge::ItemListReply{{{"linked:a.md", "a.md", "A"}}, std::nullopt})
                              : bridge::answerListRequest(bridge::ListAction::list, std::nullopt, refusingLegacy.path(),
                                                          reader));
    }
}

}  // namespace
