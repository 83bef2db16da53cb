#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace search {

// A span of bytes of a text.
struct Range {
    size_t start = 0;
    size_t length = 0;

    bool operator==(const Range&) const = default;
};

// Full Unicode case folding (ICU's default, not the Turkic one) of UTF-8 text, with
// ASCII folded in place and every other character looked up once and remembered. Bytes
// that are not UTF-8 pass through unchanged. One object per thread: it is not synchronised.
class CaseFolder {
public:
    CaseFolder();
    CaseFolder(const CaseFolder&) = delete;
    CaseFolder& operator=(const CaseFolder&) = delete;
    ~CaseFolder();

    // The folded text, valid until the next call.
    std::string_view fold(std::string_view text);
    std::string foldedCopy(std::string_view text) { return std::string(fold(text)); }

    // Where folding first changes a character beyond ASCII that begins in [from, to) of a
    // UTF-8 `text`; `to` if it changes none. Before that place the folding has the text's
    // bytes with A to Z lowered, so a folded word is found there without folding.
    size_t findNonAsciiChange(std::string_view text, size_t from, size_t to);

    // The bytes of `text` whose folding gives the folded bytes [start, start + length):
    // whole characters, so a match inside the folding of one ("s" of "ß") covers it all.
    Range sourceRange(std::string_view text, size_t foldedStart, size_t foldedLength);

private:
    // The folding of the non-ASCII character at the start of `text` and the bytes it takes.
    std::string_view foldCharacter(std::string_view text, size_t& taken);
    // What `known_` holds for a character of the Basic Multilingual Plane, looked up if need be.
    std::uint32_t& knownFolding(char32_t character);
    bool foldsToItself(char32_t character);
    // Whether the character beyond ASCII at `at` of a UTF-8 `text` folds to itself, answered
    // for every character with its first two bytes at once where they all do.
    bool foldsToItselfAt(std::string_view text, size_t at);

    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    // Characters of the Basic Multilingual Plane as first met: 0 not yet, 1 unchanged,
    // else the folding's place in `foldings_` (shifted by 4) and its length.
    std::unique_ptr<std::uint32_t[]> known_;
    // By the first two bytes of a character beyond ASCII: 0 not yet looked at, 1 every character
    // so beginning folds to itself, 2 some do not.
    std::unique_ptr<std::uint8_t[]> prefixes_;
    std::string foldings_;
    std::string supplementary_;
};

}  // namespace search
