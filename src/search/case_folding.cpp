#include "search/case_folding.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <bit>
#include <cstring>

namespace search {

namespace {

constexpr size_t basicPlaneSize = 0x10000;
// Pairs of a lead byte (C0 to FF) and the six bits of the byte after it.
constexpr size_t prefixCount = 64 * 64;
// Folding makes a character at most three times longer: ΐ, two bytes, becomes six.
constexpr size_t largestGrowth = 3;

size_t asciiRun(const unsigned char* text, size_t size) {
    size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, text + at, 8);
        if (chunk & 0x8080808080808080u) break;
    }
    while (at < size && text[at] < 0x80) ++at;
    return at;
}

constexpr std::uint64_t highBits = 0x8080808080808080u;

// The letters A to Z of eight bytes made lower case; other bytes, ASCII or not, stay.
std::uint64_t lowerAscii(std::uint64_t chunk) {
    const std::uint64_t low = chunk & ~highBits;
    // A byte's high bit is set where it is at least 'A', and where it is beyond 'Z'.
    const std::uint64_t fromA = low + 0x3F3F3F3F3F3F3F3Fu;
    const std::uint64_t beyondZ = low + 0x2525252525252525u;
    const std::uint64_t upper = fromA & ~beyondZ & ~chunk & highBits;
    return chunk | (upper >> 2);
}

using Bytes = unsigned char __attribute__((vector_size(32)));

// Which of the 32 bytes at `at` (33 are read) begin a character that case folding may change,
// as 64-bit words of bytes 0 or FF: by its first two bytes, a few more than those that do as
// of Unicode 16, so that most text beyond ASCII is passed over a vector at a time. A test of
// every character keeps it a superset of what the library's folding changes.
[[gnu::always_inline]] inline void markMayChangeWhenFolded(const unsigned char* at, std::uint64_t* words) {
    Bytes lead, second;
    std::memcpy(&lead, at, sizeof lead);
    std::memcpy(&second, at + 1, sizeof second);
    // Unsigned differences: a byte within [low, low + n] is one whose difference is at most n.
    const Bytes suspects =
        ((lead == 0xC2) & (second == 0xB5)) | ((lead == 0xC3) & (second - 0x80 <= 0x1F)) | (lead - 0xC4 <= 0x05) |
        (lead - 0xCD <= 0x02) | ((lead == 0xD0) & (second - 0x80 <= 0x2F)) |
        ((lead == 0xD1) & (second - 0xA0 <= 0x1F)) | (lead - 0xD2 <= 0x04) | (lead == 0xE1) | (lead == 0xEA) |
        (lead == 0xEF) |
        ((lead == 0xE2) & ((second - 0x84 <= 0x02) | (second - 0x92 <= 0x01) | (second - 0xB0 <= 0x03))) |
        ((lead == 0xF0) & ((second - 0x90 <= 0x01) | (second == 0x96) | (second == 0x9E)));
    std::memcpy(words, &suspects, sizeof suspects);
}

// The first place in [from, to) of `text` that markMayChangeWhenFolded marks, else `to`.
[[gnu::target_clones("avx2", "default")]] size_t nextSuspect(std::string_view text, size_t from, size_t to) {
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    constexpr size_t width = sizeof(Bytes);
    // The last bytes are looked at from a copy, with zeros after them.
    unsigned char tail[2 * width] = {};
    for (size_t at = from; at < to; at += width) {
        const unsigned char* bytes = in + at;
        if (text.size() - at <= width) {
            std::memcpy(tail, bytes, text.size() - at);
            bytes = tail;
        }
        std::uint64_t words[width / 8];
        markMayChangeWhenFolded(bytes, words);
        for (size_t word = 0; word < width / 8; ++word)
            if (words[word] != 0)
                return std::min(to, at + word * 8 + static_cast<size_t>(std::countr_zero(words[word])) / 8);
    }
    return to;
}

// The place of a character's first two bytes in `CaseFolder::prefixes_`.
size_t prefixIndex(unsigned char lead, unsigned char second) { return (lead - 0xC0u) * 64 + (second & 0x3Fu); }

void appendUtf8(std::string& out, UChar32 character) {
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, character);
    out.append(bytes, static_cast<size_t>(length));
}

}  // namespace

CaseFolder::CaseFolder()
    : known_(std::make_unique<std::uint32_t[]>(basicPlaneSize)),
      prefixes_(std::make_unique<std::uint8_t[]>(prefixCount)) {}

CaseFolder::~CaseFolder() = default;

std::uint32_t& CaseFolder::knownFolding(char32_t character) {
    auto& known = known_[character];
    if (known == 0) {
        const UChar source = static_cast<UChar>(character);
        UChar folded[8];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t units = u_strFoldCase(folded, 8, &source, 1, U_FOLD_CASE_DEFAULT, &status);
        if (U_FAILURE(status) || (units == 1 && folded[0] == source)) {
            known = 1;
        } else {
            const size_t start = foldings_.size();
            for (int32_t at = 0; at < units;) {
                UChar32 unit = 0;
                U16_NEXT(folded, at, units, unit);
                appendUtf8(foldings_, unit);
            }
            known = static_cast<std::uint32_t>(((start + 1) << 4) | (foldings_.size() - start));
        }
    }
    return known;
}

bool CaseFolder::foldsToItself(char32_t character) {
    const auto point = static_cast<UChar32>(character);
    // Above the Basic Multilingual Plane every folding is one character to one.
    if (character >= basicPlaneSize) return u_foldCase(point, U_FOLD_CASE_DEFAULT) == point;
    return knownFolding(character) == 1;
}

bool CaseFolder::foldsToItselfAt(std::string_view text, size_t at) {
    const auto* in = reinterpret_cast<const uint8_t*>(text.data());
    if (at + 1 == text.size()) return false;
    auto& verdict = prefixes_[prefixIndex(in[at], in[at + 1])];
    if (verdict == 0) {
        // The characters so beginning: one of two bytes, 64 of three, 4096 of four.
        const unsigned lead = in[at];
        const size_t length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const unsigned shift = 6 * (length - 2);
        const char32_t first = ((lead & (0x7Fu >> length)) << 6 | (in[at + 1] & 0x3Fu)) << shift;
        const char32_t end = first + (char32_t{1} << shift);
        verdict = 1;
        for (char32_t character = first; character < end && verdict == 1; ++character)
            if (!foldsToItself(character)) verdict = 2;
    }
    if (verdict == 1) return true;
    auto next = static_cast<int32_t>(at);
    UChar32 character = 0;
    U8_NEXT(in, next, static_cast<int32_t>(text.size()), character);
    return character >= 0 && foldsToItself(static_cast<char32_t>(character));
}

std::string_view CaseFolder::foldCharacter(std::string_view text, size_t& taken) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(std::min<size_t>(text.size(), U8_MAX_LENGTH));
    int32_t length = 0;
    UChar32 character = 0;
    U8_NEXT(bytes, length, size, character);
    taken = static_cast<size_t>(length);
    const std::string_view unchanged = text.substr(0, taken);
    if (character < 0) return unchanged;

    if (static_cast<size_t>(character) >= basicPlaneSize) {
        const UChar32 folded = u_foldCase(character, U_FOLD_CASE_DEFAULT);
        if (folded == character) return unchanged;
        supplementary_.clear();
        appendUtf8(supplementary_, folded);
        return supplementary_;
    }

    const auto known = knownFolding(static_cast<char32_t>(character));
    if (known == 1) return unchanged;
    return std::string_view(foldings_).substr((known >> 4) - 1, known & 0xF);
}

std::string_view CaseFolder::fold(std::string_view text) {
    // Eight bytes may be written past the last folded byte, before they are known to be ASCII.
    const size_t needed = text.size() * largestGrowth + 8;
    if (needed > capacity_) {
        buffer_ = std::make_unique_for_overwrite<char[]>(needed);
        capacity_ = needed;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    char* out = buffer_.get();
    size_t at = 0;
    while (at < size) {
        if (at + 8 <= size) {
            std::uint64_t chunk;
            std::memcpy(&chunk, in + at, 8);
            const std::uint64_t nonAscii = chunk & highBits;
            chunk = lowerAscii(chunk);
            std::memcpy(out, &chunk, 8);
            // The bytes before the first non-ASCII one are folded.
            const size_t ascii = nonAscii ? static_cast<size_t>(std::countr_zero(nonAscii)) / 8 : 8;
            at += ascii;
            out += ascii;
            if (ascii == 8) continue;
        } else if (in[at] < 0x80) {
            *out++ = static_cast<char>(in[at] + (static_cast<unsigned char>(in[at] - 'A') < 26 ? 32 : 0));
            ++at;
            continue;
        }
        // A character beyond ASCII: most fold to themselves, which the table knows after the first time.
        const size_t start = at;
        int32_t next = static_cast<int32_t>(at);
        UChar32 character = 0;
        U8_NEXT(in, next, static_cast<int32_t>(size), character);
        at = static_cast<size_t>(next);
        if (character >= 0 && static_cast<size_t>(character) < basicPlaneSize &&
            known_[static_cast<size_t>(character)] == 1) {
            for (size_t byte = start; byte < at; ++byte) *out++ = static_cast<char>(in[byte]);
            continue;
        }
        size_t taken = 0;
        const auto folded = foldCharacter(text.substr(start), taken);
        std::memcpy(out, folded.data(), folded.size());
        out += folded.size();
    }
    return {buffer_.get(), static_cast<size_t>(out - buffer_.get())};
}

size_t CaseFolder::findNonAsciiChange(std::string_view text, size_t from, size_t to) {
    for (size_t at = from; (at = nextSuspect(text, at, to)) < to; ++at)
        if (!foldsToItselfAt(text, at)) return at;
    return to;
}

Range CaseFolder::sourceRange(std::string_view text, size_t foldedStart, size_t foldedLength) {
    const size_t foldedEnd = foldedStart + foldedLength;
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    bool started = false;
    size_t start = text.size();
    size_t folded = 0;
    for (size_t at = 0; at < text.size();) {
        // An ASCII run folds byte for byte.
        if (const size_t run = asciiRun(in + at, text.size() - at); run > 0) {
            if (!started && foldedStart < folded + run) {
                start = at + (foldedStart - folded);
                started = true;
            }
            if (started && foldedEnd <= folded + run) return {start, at + (foldedEnd - folded) - start};
            at += run;
            folded += run;
            continue;
        }
        size_t taken = 0;
        const size_t length = foldCharacter(text.substr(at), taken).size();
        if (!started && foldedStart < folded + length) {
            start = at;
            started = true;
        }
        if (started && foldedEnd <= folded + length) return {start, at + taken - start};
        at += taken;
        folded += length;
    }
    return {start, text.size() - start};
}

}  // namespace search
