// Wayrelay's streaming reader at the places a stream can go wrong: escapes, strings and
// UTF-8 sequences cut by the end of a read chunk, and JSON that a walk reading only what
// it needs could let through.
#include "json/json_stream.h"
#include "bridge/texts.h"
#include "escape_oracle.h"
#include "native_host/shared_files_reading.h"
#include "support/in_place_rewriter.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace testing_support;
using namespace native_host;
using namespace json;

namespace {

class StreamingReaderTest : public testing::Test {
protected:
    // The folder list of `json`, or none when the reader finds it unreadable.
    std::optional<std::vector<bridge::FolderEntry>> list(const std::string& json) {
        writeText(path_, json);
        auto entries = reader_.folderEntries(path_);
        if (!entries) {
            EXPECT_EQ(entries.error(), bridge::text::unreadableFolders);
            return std::nullopt;
        }
        return *entries;
    }

    // A folder whose id string is `text`, that string starting `offset` bytes into the file.
    static std::string folderWithIdAt(size_t offset, const std::string& text) {
        const std::string head = R"([{"x":")";
        const std::string filler(offset - head.size() - std::string_view(R"(","id":")").size(), 'f');
        return head + filler + R"(","id":")" + text + R"(","name":"n"}])";
    }

    TempDir directory_;
    const std::string path_ = directory_ / "markdown-folders.json";
    HostSharedFilesReader reader_;
};

std::string backslashes(size_t count) { return std::string(count, '\\'); }

// Every case stands in a string placed so that it crosses the 32-byte blocks of the
// vectorised scan and the end of the first read chunk at every point.
TEST_F(StreamingReaderTest, AcceptsExactlyTheJsonEscapesWhereverTheyFall) {
    struct EscapeCase {
        std::string text;
        bool valid;
    };
    const std::vector<EscapeCase> cases = {
        {"", true},
        {"no escapes at all", true},
        {R"(\"\\\/\b\f\n\r\t)", true},
        {R"(\a)", false},
        {R"(\')", false},
        {R"(\x41)", false},
        {R"(\U0041)", false},
        {std::string("\\\0", 2), false},
        {"\\", false},
        {R"(\\\)", false},
        {backslashes(64) + "x", true},
        {backslashes(65) + "x", false},
        {backslashes(130) + "x", true},
        {R"(\u0041\u00e9\u00E9)", true},
        {R"(\u004)", false},
        {R"(\u004g)", false},
        {R"(\\u12)", true},
        {R"(\uD83D\uDE00)", true},
        {R"(\uD83D)", false},
        {R"(\uD83Dx)", false},
        {R"(\uD83D\n)", false},
        {R"(\uD83D\uD83D\uDE00)", false},
        {R"(\uD83D\uDE00\uDE00)", false},
        {R"(\uDE00)", false},
        {R"(\\\uDE00)", false},
        {R"(\uD83D\\uDE00)", false},
        {"tab\tinside", false},
        {"\xc3\xa9\xe2\x9c\x93\xf0\x9f\x98\x80", true},
        {"\xc3", false},
        {"\xe2\x9c", false},
        {"\xf0\x9f\x98", false},
        {"\xed\xa0\x80", false},  // a surrogate written out in UTF-8
        {"\xff", false},
    };
    std::vector<size_t> offsets;
    for (size_t offset = 20; offset < 90; ++offset) offsets.push_back(offset);
    for (size_t offset = streamChunkSize - 20; offset <= streamChunkSize + 2; ++offset) offsets.push_back(offset);
    for (const auto& [text, valid] : cases) {
        for (const size_t offset : offsets) {
            const auto entries = list(folderWithIdAt(offset, text));
            ASSERT_EQ(entries.has_value(), valid) << text << " at " << offset;
            if (valid) {
                ASSERT_EQ((*entries)[0].name, "n");
            }
        }
    }
}

// Decoded strings are the same whichever side of a chunk's end each piece falls.
TEST_F(StreamingReaderTest, DecodesStringsCutByTheChunksEnd) {
    const std::string escaped = R"(a\"b\\c\/d\u00e9\uD83D\uDE00\n)";
    const std::string decoded = "a\"b\\c/d\xc3\xa9\xf0\x9f\x98\x80\n";
    for (size_t offset = streamChunkSize - escaped.size() - 2; offset <= streamChunkSize + 1; ++offset) {
        const auto entries = list(folderWithIdAt(offset, escaped));
        ASSERT_TRUE(entries) << offset;
        ASSERT_EQ((*entries)[0].id, decoded) << offset;
    }
}

// Random texts, mostly of good escapes with a few broken pieces among them, against the
// byte-by-byte reading of the escape rules.
TEST_F(StreamingReaderTest, AgreesWithTheByteByByteEscapeCheck) {
    const std::vector<std::string> good = {"a",     "xyz",       R"(\n)",           R"(\\)",          R"(\")",
                                           R"(\/)", R"(\u00e9)", R"(\uD83D\uDE00)", R"(\udbff\udc00)"};
    const std::vector<std::string> broken = {"\\", R"(\x)", R"(\uD83D)", R"(\uDE00)", R"(\u12)", "u", "D"};
    std::mt19937 random(20261216);
    const auto pick = [&](const std::vector<std::string>& pieces) {
        return pieces[std::uniform_int_distribution<size_t>(0, pieces.size() - 1)(random)];
    };
    int validCount = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int pieces = std::uniform_int_distribution<int>(0, 120)(random);
        for (int i = 0; i < pieces; ++i) text += random() % 150 == 0 ? pick(broken) : pick(good);
        const bool expected = validEscapesOneByOne(text) && !hasUnescapedQuote(text);
        validCount += expected;
        ASSERT_EQ(list(folderWithIdAt(40, text)).has_value(), expected) << text;
    }
    EXPECT_GT(validCount, 300);
    EXPECT_LT(validCount, 2700);
}

// Invalid JSON in values the walk only needs to skip: the file is unreadable all the same.
TEST_F(StreamingReaderTest, InvalidJsonInSkippedValuesMakesTheFileUnreadable) {
    const char* const cases[] = {
        R"([{"id":"F0","name":"n","x":"a":}}])",
        R"([{"id":"F0","name":"n","x":{"a":}}])",
        R"([{"id":"F0","name":"n","x":{"a" 1}}])",
        R"([{"id":"F0","name":"n","x":{1:2}}])",
        R"([{"id":"F0","name":"n","x":[1,]}])",
        R"([{"id":"F0","name":"n","x":{"a":1,}}])",
        R"([{"id":"F0","name":"n","category":["a",]}])",
        R"([{"id":"F0","name":"n",}])",
        R"([{"id":"F0","name":"n"},])",
        "\xef\xbb\xbf[]",
    };
    for (const char* json : cases) EXPECT_FALSE(list(json)) << json;
    EXPECT_TRUE(list(R"([{"id":"F0","name":"n","x":{"a":[1,{"b":null}]}}])"));
}

// Another program rewrites the file in place at the same size: each answer is one version
// whole, or the unreadable answer, never a mix of the two.
TEST_F(StreamingReaderTest, FileRewrittenInPlaceAtTheSameSizeGivesOneVersionOrUnreadable) {
    const auto version = [](char fill) {
        const std::string name(5, fill);
        return R"([{"id":"F","name":")" + name +
               R"("},{"id":"M","name":"m","items":[{"id":"a","name":"a","content":")" + std::string(1 << 20, fill) +
               R"("}]},{"id":"L","name":")" + name + R"("}])";
    };
    const std::vector<std::string> versions{version('a'), version('b')};
    std::vector<std::vector<bridge::FolderEntry>> lists;
    std::vector<std::vector<bridge::ItemEntry>> items;
    for (const auto& text : versions) {
        writeText(path_, text);
        lists.push_back(reader_.folderEntries(path_).value());
        items.push_back(reader_.folderItems(path_, "M").value().value());
    }

    InPlaceRewriter rewriter(path_, versions);
    for (int read = 0; read < 8; ++read) {
        if (const auto list = reader_.folderEntries(path_)) {
            EXPECT_TRUE(*list == lists[0] || *list == lists[1]);
        }
        if (const auto listed = reader_.folderItems(path_, "M")) {
            EXPECT_TRUE(*listed == items[0] || *listed == items[1]);
        }
    }
}

}  // namespace
