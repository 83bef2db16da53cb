#pragma once

// The escape rules read one byte at a time: the reference Wayrelay's reader is compared
// with, in the tests and in the escape fuzzer.

#include <optional>
#include <string_view>

namespace testing_support {

inline std::optional<unsigned> oracleUnicodeEscape(std::string_view rest) {
    if (rest.size() < 6 || rest[0] != '\\' || rest[1] != 'u') return std::nullopt;
    unsigned value = 0;
    for (const char c : rest.substr(2, 4)) {
        if (c >= '0' && c <= '9') value = value * 16 + static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f') value = value * 16 + static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') value = value * 16 + static_cast<unsigned>(c - 'A' + 10);
        else return std::nullopt;
    }
    return value;
}

inline bool validEscapesOneByOne(std::string_view document) {
    for (size_t at = 0; at < document.size(); ++at) {
        if (document[at] != '\\') continue;
        if (at + 1 == document.size()) return false;
        if (std::string_view("\"\\/bfnrt").find(document[at + 1]) != std::string_view::npos) {
            ++at;
            continue;
        }
        const auto unit = oracleUnicodeEscape(document.substr(at));
        if (!unit || (*unit >= 0xDC00 && *unit <= 0xDFFF)) return false;
        if (*unit >= 0xD800 && *unit <= 0xDBFF) {
            const auto low = oracleUnicodeEscape(document.substr(at + 6));
            if (!low || *low < 0xDC00 || *low > 0xDFFF) return false;
            at += 6;
        }
        at += 5;
    }
    return true;
}

// Whether a quote that no backslash escapes ends a string early.
inline bool hasUnescapedQuote(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (text[at] == '\\') ++at;
        else if (text[at] == '"') return true;
    }
    return false;
}

}  // namespace testing_support
