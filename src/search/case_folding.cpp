#include "search/case_folding.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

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

// Written so that the compiler can fold many bytes at a time.
void foldAscii(const unsigned char* in, size_t size, char* out) {
    for (size_t at = 0; at < size; ++at) {
        const unsigned char byte = in[at];
        out[at] = static_cast<char>(byte + (static_cast<unsigned char>(byte - 'A') < 26 ? 32 : 0));
    }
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
    const size_t needed = text.size() * largestGrowth;
    if (needed > capacity_) {
        buffer_ = std::make_unique_for_overwrite<char[]>(needed);
        capacity_ = needed;
    }
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    char* out = buffer_.get();
    for (size_t at = 0; at < text.size();) {
        const size_t run = asciiRun(in + at, text.size() - at);
        foldAscii(in + at, run, out);
        out += run;
        at += run;
        if (at == text.size()) break;
        size_t taken = 0;
        const auto folded = foldCharacter(text.substr(at), taken);
        std::memcpy(out, folded.data(), folded.size());
        out += folded.size();
        at += taken;
    }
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
