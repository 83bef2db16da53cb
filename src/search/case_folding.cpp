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

void appendUtf8(std::string& out, UChar32 character) {
    char bytes[U8_MAX_LENGTH];
    int32_t length = 0;
    U8_APPEND_UNSAFE(bytes, length, character);
    out.append(bytes, static_cast<size_t>(length));
}

}  // namespace

CaseFolder::CaseFolder() : known_(std::make_unique<std::uint32_t[]>(basicPlaneSize)) {}

CaseFolder::~CaseFolder() = default;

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
        // Above the Basic Multilingual Plane every folding is one character to one.
        const UChar32 folded = u_foldCase(character, U_FOLD_CASE_DEFAULT);
        if (folded == character) return unchanged;
        supplementary_.clear();
        appendUtf8(supplementary_, folded);
        return supplementary_;
    }

    auto& known = known_[static_cast<size_t>(character)];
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
    bool utf8 = true;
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
        utf8 = utf8 && character >= 0;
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
    lastFoldWasUtf8_ = utf8;
    return {buffer_.get(), static_cast<size_t>(out - buffer_.get())};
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
