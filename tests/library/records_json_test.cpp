/*
 * Tests the JSON form of the folder list. It checks exact round trips of every field, replacement
 * of bytes that are not UTF-8, the exact compact output, streamed output in pieces, lenient
 * reading where allowed, and strict errors that name the folder, item and element. sampleFolder
 * gives a record in which every field is set. folderJson builds a one-folder document with a
 * single key replaced or removed.
 */
#include "library/records_json.h"
#include "json/reading.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace library;

namespace {

Folder sampleFolder() {
    Folder folder;
    folder.id = "6F9619FF-8B86-D011-B42D-00C04FC964FF";
    folder.name = "Prompts";
    folder.path = "/home/ana/Prompts";
    // The explicit length keeps the leading NUL byte and the bytes after it, which the const char*
    // constructor alone would cut off.
    folder.bookmark = std::string("\0\x01\xff bookmark bytes\n", 19);
    folder.sortOrder = SortOrder::custom;
    // The items are out of name order under a custom sort, so decoding must keep list order rather
    // than sort by name.
    folder.items = {{"linked:b.md", "b.md", "Second"}, {"linked:a.md", "a.md", "First"}};
    folder.exclusions = {"linked:hidden.md"};
    folder.category = std::vector<std::string>{"Work", "Code"};
    return folder;
}

std::string folderJson(const std::string& replaceKey, const std::string& value) {
    // Each value is raw JSON text. The std::map writes the keys in alphabetical order, not in the
    // encoder's order.
    std::map<std::string, std::string> keys = {
        {"id", R"("F1")"},         {"name", R"("Notes")"},          {"path", R"("/n")"},
        {"bookmark", R"("AAEC")"}, {"sortOrder", R"("ascending")"}, {"items", "[]"},
        {"exclusions", "[]"},
    };
    // An empty value removes the key, so folderJson("path", "") gives a folder that has no "path"
    // key.
    if (value.empty()) keys.erase(replaceKey);
    else keys[replaceKey] = value;
    std::string json = "[{";
    for (const auto& [key, text] : keys) json += "\"" + key + "\":" + text + ",";
    // The trailing comma after the last key is overwritten with the closing brace.
    json.back() = '}';
    return json + "]";
}

}  // namespace

TEST(RecordsJson, RoundTripKeepsEveryFieldAndBytes) {
    auto folder = sampleFolder();
    std::string content;
    // Every control character from 0 to 0x1f, then quote, backslash, slash, multibyte UTF-8 and
    // DEL. Together they cover every escaping branch.
    for (int c = 0; c < 0x20; ++c) content += static_cast<char>(c);
    content += "\"\\/ é 日本 🙂 \x7f";
    folder.items.push_back({"linked:all.md", "all \"quoted\".md", content});
    // A default Folder{} also has to round-trip, with its empty strings, empty lists and no
    // category.
    const std::vector<Folder> folders{folder, Folder{}};
    auto decoded = decodeFolders(encodeFolders(folders));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, folders);
}

TEST(RecordsJson, NamesThatAreNotUtf8StillGiveAReadableFile) {
    Folder folder = sampleFolder();
    folder.name = "Caf\xe9 \xf0\x9f\x99";  // Latin-1 é, then a cut-off emoji
    folder.path = "/home/ana/Caf\xe9";
    auto decoded = decodeFolders(encodeFolders({folder}));
    ASSERT_TRUE(decoded) << decoded.error().message;
    // Each byte that does not form valid UTF-8 becomes one U+FFFD. The lone Latin-1 byte gives
    // one, and the three bytes of the cut-off sequence give three.
    EXPECT_EQ((*decoded)[0].name, "Caf\uFFFD \uFFFD\uFFFD\uFFFD");
    EXPECT_EQ((*decoded)[0].path, "/home/ana/Caf\uFFFD");
}

TEST(RecordsJson, OutputIsCompactAndWritesEveryKey) {
    Folder folder = sampleFolder();
    folder.items = {{"linked:a.md", "a.md", "line\nnext"}};
    folder.category.reset();
    // The expected output has no whitespace and a fixed key order. The bookmark is Base64 and the
    // newline is escaped. "category" is left out because it was reset.
    EXPECT_EQ(encodeFolders({folder}),
              R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","name":"Prompts","path":"/home/ana/Prompts",)"
              R"("bookmark":"AAH/IGJvb2ttYXJrIGJ5dGVzCg==","sortOrder":"custom",)"
              R"("items":[{"id":"linked:a.md","name":"a.md","content":"line\nnext"}],)"
              R"("exclusions":["linked:hidden.md"]}])");
    EXPECT_EQ(encodeFolders({}), "[]");
}

// The library file goes out in pieces as it is encoded: together they are the encoded list
// byte for byte, also where a text is longer than a piece, and a failed write ends it.
TEST(RecordsJson, ListWrittenInPiecesIsTheEncodedList) {
    // Over 200,000 bytes of text that needs escaping, so the final item is longer than any single
    // piece.
    std::string escaped;
    while (escaped.size() < 200'000) escaped += "line \"quoted\" C:\\path \x01 é 日本 🙂\n";
    std::vector<Folder> folders;
    for (int f = 0; f < 3; ++f) {
        auto folder = sampleFolder();
        folder.id = "F" + std::to_string(f);
        // Content lengths rise in steps of 997 bytes, from 0 to 58,823, so item ends fall at many
        // different offsets within pieces.
        for (int i = 0; i < 60; ++i)
            folder.items.push_back({"linked:" + std::to_string(i) + ".md", std::to_string(i) + ".md",
                                    escaped.substr(0, static_cast<size_t>(i) * 997)});
        folder.items.push_back({"linked:long.md", "long.md", escaped});
        folders.push_back(folder);
    }
    const FolderList list(folders);

    std::string joined;
    size_t pieces = 0;
    // The sink joins the pieces. More than one call shows that the list is written out as it is
    // encoded, not all at once.
    ASSERT_TRUE(encodeFolderList(list, [&](std::string_view piece) -> base::Result<void> {
        joined += piece;
        ++pieces;
        return {};
    }));
    EXPECT_EQ(joined, encodeFolders(folders));
    EXPECT_GT(pieces, 1u);

    size_t attempts = 0;
    // A sink that fails at once must stop the encoding after one call, with the ENOSPC code handed
    // back unchanged.
    auto failed = encodeFolderList(list, [&](std::string_view) -> base::Result<void> {
        ++attempts;
        return base::failure(base::posixError(ENOSPC));
    });
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, ENOSPC);
    EXPECT_EQ(attempts, 1u);
}

TEST(RecordsJson, AbsentAndEmptyCategoryAreBothTopLevelButNotEqual) {
    Folder absent = sampleFolder(), empty = sampleFolder();
    absent.category.reset();
    empty.category = std::vector<std::string>{};
    // An empty category is written as "category":[], while an absent category writes no key at
    // all. Decoding keeps the two apart.
    EXPECT_EQ(encodeFolders({empty}).find("\"category\":[]") != std::string::npos, true);
    EXPECT_EQ(encodeFolders({absent}).find("category"), std::string::npos);
    auto decoded = decodeFolders(encodeFolders({absent, empty}));
    ASSERT_TRUE(decoded);
    EXPECT_EQ((*decoded)[0], absent);
    EXPECT_EQ((*decoded)[1], empty);
    EXPECT_NE((*decoded)[0], (*decoded)[1]);
}

TEST(RecordsJson, LenientWhereTheFormatAllows) {
    // A null category reads as absent.
    auto withNullCategory = decodeFolders(folderJson("category", "null"));
    ASSERT_TRUE(withNullCategory);
    EXPECT_FALSE((*withNullCategory)[0].category);

    // An unknown key, even one holding nested values, is skipped when read and is not written
    // back.
    auto withFutureKey = decodeFolders(folderJson("pinned", "{\"since\": [1, 2]}"));
    ASSERT_TRUE(withFutureKey);
    EXPECT_EQ(encodeFolders(*withFutureKey).find("pinned"), std::string::npos);

    // Repeated exclusions fold into one entry, because exclusions is a set.
    auto duplicates = decodeFolders(folderJson("exclusions", R"(["linked:a.md","linked:a.md"])"));
    ASSERT_TRUE(duplicates);
    EXPECT_EQ((*duplicates)[0].exclusions, std::set<std::string>{"linked:a.md"});
}

TEST(RecordsJson, StrictDecodingSaysWhatAndWhere) {
    struct Case {
        std::string key, value, message;
    };
    // Messages count folders, items and elements from 1 and quote the folder's name. When the name
    // itself is bad they leave it out. sortOrder is case-sensitive. Base64 rejects padding in the
    // middle and spaces. An empty value means the key is missing.
    const Case cases[] = {
        {"sortOrder", R"("Ascending")",
         R"(Folder 1 “Notes”: "sortOrder" must be "ascending", "descending" or "custom", not "Ascending".)"},
        {"bookmark", R"("AAE=C")", R"(Folder 1 “Notes”: "bookmark" is not valid Base64.)"},
        {"bookmark", R"("AA E")", R"(Folder 1 “Notes”: "bookmark" is not valid Base64.)"},
        {"path", "", R"(Folder 1 “Notes”: "path" is missing.)"},
        {"path", "null", R"(Folder 1 “Notes”: "path" must be a string, not null.)"},
        {"items", "{}", R"(Folder 1 “Notes”: "items" must be an array, not an object.)"},
        {"items", R"([{"id":"linked:a.md","name":"a.md"}])", R"(Folder 1 “Notes”, item 1: "content" is missing.)"},
        {"exclusions", "[1]", R"(Folder 1 “Notes”: "exclusions" element 1 must be a string, not a number.)"},
        {"category", R"(["Work", false])",
         R"(Folder 1 “Notes”: "category" element 2 must be a string, not a boolean.)"},
        {"name", "7", R"(Folder 1: "name" must be a string, not a number.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key + " = " + c.value);
        auto decoded = decodeFolders(folderJson(c.key, c.value));
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.error().domain, json::domain);
        EXPECT_EQ(decoded.error().message, c.message);
    }
}

TEST(RecordsJson, DocumentsThatAreNotAFolderArrayFail) {
    // In turn: an empty document, an object, an unclosed array, a folder with no keys, content
    // after the array, a byte that is not UTF-8 inside a string, and an element that is not an
    // object.
    for (const std::string json : {"", "{}", "[", "[{}]", "[] []", "[\"\xff\"]", "[1]"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(decodeFolders(json));
    }
    EXPECT_EQ(decodeFolders("{}").error().message, "The folder list must be an array, not an object.");
}

TEST(RecordsJson, LegacyItemListAndStringSet) {
    // The older item list ignores keys it does not know, but still requires "name".
    auto items = decodeItems(R"([{"id":"linked:a.md","name":"a.md","content":"A","extra":1}])");
    ASSERT_TRUE(items);
    EXPECT_EQ(*items, (std::vector<MarkdownItem>{{"linked:a.md", "a.md", "A"}}));
    EXPECT_EQ(decodeItems(R"([{"id":"x"}])").error().message, R"(Item 1: "name" is missing.)");
    // The string set sorts and removes duplicates, and a non-string element fails the whole
    // decode.
    EXPECT_EQ(decodeStringSet(R"(["b","a","b"])").value(), (std::set<std::string>{"a", "b"}));
    EXPECT_FALSE(decodeStringSet(R"(["a",null])"));
}
