/*
 * Encodes and decodes standard Base64 with padding. Encoding packs each three bytes into four
 * six-bit indexes into the alphabet. Decoding reverses this through a 256-entry table built from
 * the same alphabet at compile time, and refuses any text that is not the canonical padded form.
 */
#include "json/base64.h"

#include <array>
#include <cstdint>

namespace json {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet, '=' included, maps to -1, which the decoder treats as invalid.
constexpr std::array<int8_t, 256> decodeTable = [] {
    std::array<int8_t, 256> table{};
    table.fill(-1);
    for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = static_cast<int8_t>(i);
    return table;
}();

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Four characters for each started group of three bytes: four bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v =
            uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    // One or two leftover bytes are zero-filled and padded. For example, "M" encodes as "TQ==" and
    // "Ma" as "TWE=".
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (rest == 2) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        out += alphabet[v >> 18];
        out += alphabet[(v >> 12) & 63];
        out += rest == 2 ? alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // Because the size is a non-zero multiple of four, text[size - 2] exists here. Only trailing
    // '=' count as padding, and an '=' anywhere else fails the table lookup.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::string out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int8_t d[4];
        for (int k = 0; k < 4; ++k) {
            // Padding positions decode as zero bits, so the same arithmetic covers the last group.
            const bool isPadding = last && k >= 4 - static_cast<int>(padding);
            d[k] = isPadding ? 0 : decodeTable[static_cast<unsigned char>(text[i + k])];
            if (d[k] < 0) return std::nullopt;
        }
        const uint32_t v = uint32_t(d[0]) << 18 | uint32_t(d[1]) << 12 | uint32_t(d[2]) << 6 | uint32_t(d[3]);
        out += char(v >> 16);
        // With two '=' only the first byte of the last group is real, and with one '=' the first
        // two are.
        if (!last || padding < 2) out += char((v >> 8) & 0xFF);
        if (!last || padding < 1) out += char(v & 0xFF);
        // Bits beyond the last byte must be zero in the canonical form.
        if (last && ((padding == 1 && (v & 0xFF)) || (padding == 2 && (v & 0xFFFF)))) return std::nullopt;
    }
    // Empty text passes every check and decodes to an empty string.
    return out;
}

}  // namespace json
