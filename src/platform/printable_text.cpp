#include "platform/printable_text.h"

#include <simdjson.h>

namespace platform {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0.
size_t sequenceLength(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || length > text.size() || !simdjson::validate_utf8(text.data(), length)) return 0;
    return length;
}

char32_t codePoint(std::string_view sequence) {
    const auto lead = static_cast<unsigned char>(sequence[0]);
    if (sequence.size() == 1) return lead;
    char32_t point = lead & (0x7f >> sequence.size());
    for (const unsigned char c : sequence.substr(1)) point = (point << 6) | (c & 0x3f);
    return point;
}

// Terminals act on C1 controls too, and the bidirectional embeddings, overrides and
// isolates reorder what follows them on the line.
bool isHidden(char32_t c) {
    return (c >= 0x80 && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

// The length of the start of `text` that is shown as it is: printable ASCII, and in
// well-formed text every character but the hidden ones.
size_t plainRun(std::string_view text, bool wellFormed) {
    size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x20 || c == 0x7f) break;
        if (c < 0x80) {
            ++at;
            continue;
        }
        if (!wellFormed) break;
        const size_t length = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        if (isHidden(codePoint(text.substr(at, length)))) break;
        at += length;
    }
    return at;
}

}  // namespace

std::string printable(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    const bool wellFormed = simdjson::validate_utf8(text.data(), text.size());
    std::string shown;
    shown.reserve(text.size());
    while (!text.empty()) {
        const size_t plain = plainRun(text, wellFormed);
        shown.append(text.substr(0, plain));
        text.remove_prefix(plain);
        if (text.empty()) break;
        const auto c = static_cast<unsigned char>(text[0]);
        size_t length = sequenceLength(text);
        if (length == 0 || c < 0x20 || c == 0x7f) {
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 0xf];
            length = 1;
        } else if (const auto point = codePoint(text.substr(0, length)); isHidden(point)) {
            shown += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) shown += hex[(point >> shift) & 0xf];
        } else {
            shown.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return shown;
}

}  // namespace platform
