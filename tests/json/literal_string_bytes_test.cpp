// The vectorised string scan against the portable one and a byte-by-byte scan.
#include "json/literal_string_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace json;

namespace {

// The vectorised scan and the portable one stop at the same byte, wherever it lies and
// whatever escapes come before it.
TEST(LiteralStringBytesTest, EveryFormStopsWhereTheByteByByteScanStops) {
    const auto oneByOne = [](const std::string& text) {
        size_t at = 0;
        for (; at < text.size(); ++at) {
            const auto c = static_cast<unsigned char>(text[at]);
            if (c != '"' && c != '\\' && c >= 0x20) continue;
            if (c != '\\' || at + 1 == text.size() ||
                std::string_view("\"\\/bfnrt").find(text[at + 1]) == std::string_view::npos)
                break;
            ++at;
        }
        return at;
    };
    std::vector<size_t (*)(const char*, const char*)> forms = {literalStringBytesPortable, literalStringBytes};
#if defined(__x86_64__)
    if (processorHasAvx2()) forms.push_back(literalStringBytesAvx2);
#endif
    // Texts of passing bytes and escapes of every length, a stop placed at their end, middle, start and
    // about the end of a 64-byte block.
    const std::vector<std::string> stops = {"\"", std::string(1, '\0'), "\x1f", "\\u", "\\x", "\\"};
    const std::vector<std::string> pieces = {" !#[]~", "\x7f\x80\xff", "\xc3\xa9", "\\n",
                                             "\\\\",   "\\\"",         "\\/",      "\\b\\f\\r\\t"};
    // Every byte after a backslash, inside a block and across the end of one.
    for (int byte = 0; byte < 256; ++byte)
        for (const size_t at : {size_t{10}, size_t{63}}) {
            std::string placed(130, 'a');
            placed[at] = '\\';
            placed[at + 1] = static_cast<char>(byte);
            for (const auto form : forms)
                ASSERT_EQ(form(placed.data(), placed.data() + placed.size()), oneByOne(placed)) << byte << " at " << at;
        }
    std::mt19937 random(7);
    for (const auto& stop : stops) {
        for (size_t length = 0; length < 300; ++length) {
            std::string text;
            while (text.size() < length) text += pieces[random() % pieces.size()];
            for (const size_t cut : {text.size(), text.size() / 2, size_t{0}, std::min<size_t>(63, text.size()),
                                     std::min<size_t>(64, text.size())}) {
                const std::string placed = text.substr(0, cut) + stop + text.substr(cut);
                const size_t expected = oneByOne(placed);
                for (const auto form : forms)
                    ASSERT_EQ(form(placed.data(), placed.data() + placed.size()), expected) << placed;
            }
        }
    }
}

}  // namespace
