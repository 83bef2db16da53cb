/*
 * Builds JSON text into a string. appendJsonString quotes and escapes a string, skipping eight
 * bytes at a time where nothing needs escaping. JsonWriter appends values and keeps one flag,
 * needsComma_, so chained key, value, open and close calls get commas only between siblings.
 * Nesting is not checked, nor that keys and values alternate; matching open and close calls is up
 * to the caller.
 */
#include "library/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Bytes 0x80 and above are not marked, so UTF-8 sequences pass through unchanged.
constexpr std::array<bool, 256> needsEscapeTable = [] {
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c) table[c] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

// Whether any of eight bytes is a control character, a quote or a backslash.
inline bool wordNeedsEscape(const char* bytes) {
    uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    constexpr uint64_t ones = 0x0101010101010101ULL;
    constexpr uint64_t highs = 0x8080808080808080ULL;
    const auto hasZeroByte = [](uint64_t x) { return (x - ones) & ~x & highs; };
    // Subtracting 0x20 from every byte sets a byte's high bit by borrowing only when that byte is
    // below 0x20; masking with ~word drops bytes whose own high bit was set. The result is nonzero
    // exactly when some byte is below 0x20. XOR with a repeated quote or backslash turns matching
    // bytes into zero for the same test.
    const uint64_t below0x20 = (word - ones * 0x20) & ~word & highs;
    return below0x20 | hasZeroByte(word ^ (ones * '"')) | hasZeroByte(word ^ (ones * '\\'));
}

}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
    // The reservation assumes no escaping; escapes make the string grow beyond it.
    out.reserve(out.size() + text.size() + 2);
    out += '"';
    size_t runStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skip eight plain bytes at a time; most text needs no escaping at all.
        while (i + 8 <= text.size() && !wordNeedsEscape(text.data() + i)) i += 8;
        if (i >= text.size()) break;
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!needsEscapeTable[byte]) continue;
        // The plain run since the last escape is copied in one append.
        out.append(text.data() + runStart, i - runStart);
        runStart = i + 1;
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                const char escape[] = {'\\', 'u', '0', '0', hex[byte >> 4], hex[byte & 0xF]};
                out.append(escape, sizeof escape);
            }
        }
    }
    out.append(text.data() + runStart, text.size() - runStart);
    out += '"';
}

void JsonWriter::separate() {
    if (needsComma_) out_ += ',';
    needsComma_ = true;
}

JsonWriter& JsonWriter::open(char bracket) {
    separate();
    out_ += bracket;
    // A new container has no element yet, so its first child gets no comma.
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    out_ += bracket;
    // A closed container is itself a value, so its next sibling needs a comma.
    needsComma_ = true;
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    separate();
    appendJsonString(out_, name);
    out_ += ':';
    // The value after the colon must not be preceded by a comma.
    needsComma_ = false;
    return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
    separate();
    appendJsonString(out_, text);
    return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
    separate();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::number(std::int64_t value) {
    separate();
    char buffer[24];
    // 24 characters hold any int64: at most 19 digits plus a sign.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    out_.append(buffer, end);
    return *this;
}

JsonWriter& JsonWriter::number(double value) {
    separate();
    // NaN and infinities have no JSON form, so they are written as null.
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
    // Appended unchanged; it must be one complete JSON value for the output to stay valid.
    out_ += json;
    return *this;
}
