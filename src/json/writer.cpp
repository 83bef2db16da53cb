#include "json/writer.h"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <simdjson.h>

namespace json {

namespace {

// What follows the backslash for each byte that JSON wants escaped, 'u' for the \u00XX
// form; 0 for every byte written as it is.
constexpr std::array<char, 256> escapeTable = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = 'u';
    table['"'] = '"';
    table['\\'] = '\\';
    table['\n'] = 'n';
    table['\r'] = 'r';
    table['\t'] = 't';
    table['\b'] = 'b';
    table['\f'] = 'f';
    return table;
}();

// The longest escape, \u00XX, for one byte.
constexpr size_t longestEscape = 6;

// One high bit per byte of `word` that is a control character, a quote or a backslash.
inline uint64_t escapeMask(uint64_t word) {
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t lows = 0x7F7F7F7F7F7F7F7FULL;
    constexpr uint64_t highs = 0x8080808080808080ULL;
    const auto zeroBytes = [&](uint64_t x) { return ~(((x & lows) + lows) | x) & highs; };
    const uint64_t belowSpace = ~(((word & lows) + ones * (0x80 - 0x20)) | word) & highs;
    return belowSpace | zeroBytes(word ^ (ones * '"')) | zeroBytes(word ^ (ones * '\\'));
}

// Each byte that does not belong to a well-formed UTF-8 sequence becomes U+FFFD.
std::string withReplacementCharacters(std::string_view text) {
    std::string valid;
    valid.reserve(text.size() + 16);
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = lead < 0x80           ? 1
                              : (lead >> 5) == 0x6  ? 2
                              : (lead >> 4) == 0xE  ? 3
                              : (lead >> 3) == 0x1E ? 4
                                                    : 0;
        if (length > 0 && i + length <= text.size() && simdjson::validate_utf8(text.data() + i, length)) {
            valid.append(text, i, length);
            i += length;
        } else {
            valid += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return valid;
}

// Escapes `text` to `to`, which has room for the longest escape of every byte and 8 more,
// and gives the end. Eight bytes are copied at a time as they are, and the copy is
// overwritten from the first byte that needs an escape.
char* escapeInto(char* to, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size()) {
            uint64_t word;
            std::memcpy(&word, text.data() + i, sizeof word);
            std::memcpy(to, &word, sizeof word);
            const uint64_t mask = escapeMask(word);
            if (!mask) {
                i += 8;
                to += 8;
                continue;
            }
            const auto clean = static_cast<size_t>(std::countr_zero(mask)) / 8;
            i += clean;
            to += clean;
        }
        const auto byte = static_cast<unsigned char>(text[i++]);
        const char escape = escapeTable[byte];
        if (!escape) {
            *to++ = static_cast<char>(byte);
            continue;
        }
        *to++ = '\\';
        *to++ = escape;
        if (escape == 'u') {
            static constexpr char hex[] = "0123456789abcdef";
            *to++ = '0';
            *to++ = '0';
            *to++ = hex[byte >> 4];
            *to++ = hex[byte & 0xF];
        }
    }
    return to;
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    // The JSON must stay readable whatever bytes a name holds (a directory named in
    // Latin-1, say); text is passed through unchanged whenever it is valid UTF-8.
    std::string repaired;
    if (!simdjson::validate_utf8(text.data(), text.size())) {
        repaired = withReplacementCharacters(text);
        text = repaired;
    }
    out += '"';
    // In blocks, so that the room made for the worst case stays small beside a long text.
    constexpr size_t block = 4096;
    for (size_t from = 0; from < text.size(); from += block) {
        const auto part = text.substr(from, block);
        const size_t start = out.size();
        out.resize_and_overwrite(start + part.size() * longestEscape + 8, [&](char* buffer, size_t) {
            return static_cast<size_t>(escapeInto(buffer + start, part) - buffer);
        });
    }
    out += '"';
}

void JsonWriter::separate() {
    if (needsComma_) out_ += ',';
    needsComma_ = true;
}

JsonWriter& JsonWriter::open(char bracket) {
    separate();
    out_ += bracket;
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    out_ += bracket;
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    appendJsonString(out_, name);
    out_ += ':';
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    separate();
    appendJsonString(out_, text);
    if (drain_ && out_.size() >= chunkBytes_) flush();
    return *this;
}

void JsonWriter::flush() {
    if (!drain_ || out_.empty()) return;
    drain_(out_);
    out_.clear();
}

JsonWriter& JsonWriter::boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::number(std::int64_t value) {
    separate();
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, end);
    return *this;
}

JsonWriter& JsonWriter::number(double value) {
    separate();
    if (!std::isfinite(value)) {
        out_ += "null";
        return *this;
    }
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, end);
    return *this;
}

JsonWriter& JsonWriter::null() {
    separate();
    out_ += "null";
    return *this;
}

JsonWriter& JsonWriter::raw(std::string_view json) {
    separate();
    out_ += json;
    return *this;
}

}  // namespace json
