/*
 * Checks json::appendJsonString against `escapedOneByOne`, a plain byte-by-byte statement of the
 * escape rules. Texts are built at random with a fixed seed from pieces that pass through
 * unchanged and pieces that must be escaped. Lengths sit on both sides of 8 and 4096 bytes, and
 * escapes come at three densities. The output string starts as "[", which checks that the function
 * appends to what is there and keeps it.
 */
#include "json/writer.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace {

// The escape rules one byte at a time.
std::string escapedOneByOne(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        // Casting to unsigned char keeps bytes of 0x80 and above, the parts of UTF-8 sequences,
        // from comparing below 0x20. They fall to the pass-through branch.
        const auto byte = static_cast<unsigned char>(c);
        switch (byte) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                if (byte < 0x20) {
                    char escape[7];
                    std::snprintf(escape, sizeof escape, "\\u%04x", byte);
                    out += escape;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

}  // namespace

// Texts made of the characters that matter, at lengths around the eight-byte steps and the
// 4096-byte blocks of the escaper, with escapes dense and sparse, against the rules.
TEST(JsonString, EscapesEveryByteAsTheRulesSay) {
    const std::vector<std::string> plain{"a", "Z", " ", "/", "\x7f", "é", "日本", "🙂"};
    const std::vector<std::string> special{"\"",   "\\",  "\n", "\r", "\t", "\b", "\f", std::string(1, '\0'),
                                           "\x01", "\x1f"};
    // A fixed seed makes every run build the same texts, so a failure can be repeated.
    std::mt19937 random(7);
    for (const size_t length : {0, 1, 7, 8, 9, 15, 16, 17, 4095, 4096, 4097, 8200, 20000}) {
        for (const int escapesIn : {1, 3, 40}) {
            std::string text;
            // Pieces are up to four bytes long, so a text can run a few bytes past `length`.
            while (text.size() < length) {
                // With `escapesIn` 1 the remainder is always 0, so every piece is special. With 3
                // about one piece in three is special, and with 40 about one in forty.
                const auto& pool = random() % escapesIn == 0 ? special : plain;
                text += pool[random() % pool.size()];
            }
            SCOPED_TRACE(testing::Message() << length << " bytes, one escape in " << escapesIn);
            std::string out = "[";
            json::appendJsonString(out, text);
            EXPECT_EQ(out, "[" + escapedOneByOne(text));
        }
    }
}
