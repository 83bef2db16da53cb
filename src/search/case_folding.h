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
    // Whether the text the last fold() was given is UTF-8: found out on the way, at no cost.
    bool lastFoldWasUtf8() const { return lastFoldWasUtf8_; }
    std::string foldedCopy(std::string_view text) { return std::string(fold(text)); }

    // The bytes of `text` whose folding gives the folded bytes [start, start + length):
    // whole characters, so a match inside the folding of one ("s" of "ß") covers it all.
    Range sourceRange(std::string_view text, size_t foldedStart, size_t foldedLength);

private:
    // The folding of the non-ASCII character at the start of `text` and the bytes it takes.
    std::string_view foldCharacter(std::string_view text, size_t& taken);

    std::unique_ptr<char[]> buffer_;
    bool lastFoldWasUtf8_ = true;
    size_t capacity_ = 0;
    // Characters of the Basic Multilingual Plane as first met: 0 not yet, 1 unchanged,
    // else the folding's place in `foldings_` (shifted by 4) and its length.
    std::unique_ptr<std::uint32_t[]> known_;
    std::string foldings_;
    std::string supplementary_;
};

}  // namespace search
