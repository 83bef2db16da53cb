#include "search/text_match.h"

#include "platform/text_ordering.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace search {

namespace {

// Characters an excerpt shows before the match, and in all.
constexpr size_t contextBefore = 40;
constexpr size_t excerptLength = 120;
constexpr std::string_view ellipsis = "…";

bool isContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool isAsciiSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f' || byte == '\v';
}

size_t find(std::string_view haystack, std::string_view needle) {
    const void* found = ::memmem(haystack.data(), haystack.size(), needle.data(), needle.size());
    return found ? static_cast<size_t>(static_cast<const char*>(found) - haystack.data()) : std::string_view::npos;
}

// The first place in `folded` where one of the words occurs, as a folded range.
std::optional<Range> firstOccurrence(const std::vector<std::string>& words, std::string_view folded) {
    std::optional<Range> first;
    for (const auto& word : words) {
        const auto at = find(folded, word);
        if (at != std::string_view::npos && (!first || at < first->start)) first = Range{at, word.size()};
    }
    return first;
}

constexpr bool isAsciiLowerLetter(unsigned char byte) { return byte >= 'a' && byte <= 'z'; }

// Whether the `word.size()` bytes at `text`, their letters A to Z lowered, are `word`'s.
bool equalLowered(const unsigned char* text, std::string_view word) {
    for (size_t at = 0; at < word.size(); ++at) {
        const unsigned char byte = text[at];
        if (static_cast<char>(byte + (static_cast<unsigned char>(byte - 'A') < 26 ? 32 : 0)) != word[at]) return false;
    }
    return true;
}

// Where a folded `word` first occurs in `text` with the letters A to Z lowered. A vector of
// places at a time is tried by the word's first and last byte, letters either case; those
// that pass are compared whole.
[[gnu::target_clones("avx2", "default")]] size_t findLowered(std::string_view text, std::string_view word) {
    const size_t length = word.size();
    if (length == 0 || text.size() < length) return length == 0 ? 0 : std::string_view::npos;
    using Bytes = unsigned char __attribute__((vector_size(32)));
    constexpr size_t width = sizeof(Bytes);
    const auto* in = reinterpret_cast<const unsigned char*>(text.data());
    const auto first = static_cast<unsigned char>(word.front()), last = static_cast<unsigned char>(word.back());
    // Or-ing 0x20 lowers a letter and leaves its lower case as it is.
    const unsigned char firstCase = isAsciiLowerLetter(first) ? 0x20 : 0;
    const unsigned char lastCase = isAsciiLowerLetter(last) ? 0x20 : 0;
    const size_t starts = text.size() - length + 1;
    size_t at = 0;
    for (; at + width <= starts; at += width) {
        Bytes heads, tails;
        std::memcpy(&heads, in + at, width);
        std::memcpy(&tails, in + at + length - 1, width);
        const Bytes candidates = ((heads | firstCase) == first) & ((tails | lastCase) == last);
        std::uint64_t words[width / 8];
        std::memcpy(words, &candidates, width);
        for (size_t group = 0; group < width / 8; ++group)
            for (std::uint64_t bits = words[group]; bits != 0;) {
                const auto byte = static_cast<size_t>(std::countr_zero(bits)) / 8;
                const size_t start = at + group * 8 + byte;
                if (equalLowered(in + start, word)) return start;
                bits &= ~(std::uint64_t{0xFF} << (byte * 8));
            }
    }
    for (; at < starts; ++at)
        if (equalLowered(in + at, word)) return at;
    return std::string_view::npos;
}

// A UTF-8 text as its folding is searched: the start that folding changes only by lowering
// A to Z, most often the whole text, is searched as it stands and only as far as a word needs;
// the rest, if any word needs it, is folded once.
class FoldedText {
public:
    FoldedText(std::string_view text, size_t longestWord, CaseFolder& folding)
        : text_(text),
          folding_(folding),
          longestWord_(longestWord) {}

    // Where `word` first occurs in the folding, in its bytes.
    size_t first(std::string_view word) {
        const auto at = findLowered(text_.substr(0, changed_ ? plainEnd_ : text_.size()), word);
        // The first occurrence as the text stands is the folding's when the text before its end
        // folds as it stands; else no occurrence lies before the change.
        if (at != std::string_view::npos ? foldsPlainlyUpTo(at + word.size()) : foldsPlainlyUpTo(text_.size()))
            return at;
        const auto rest = foldedRest();
        const auto inRest = find(rest, word);
        return inRest == std::string_view::npos ? inRest : restStart_ + inRest;
    }

    // The bytes of the text that fold to `folded`.
    Range sourceRange(Range folded) {
        if (folded.start + folded.length <= plainEnd_) return folded;
        auto range = folding_.sourceRange(text_.substr(restStart_), folded.start - restStart_, folded.length);
        range.start += restStart_;
        return range;
    }

private:
    bool foldsPlainlyUpTo(size_t end) {
        if (!changed_ && end > plainEnd_) {
            plainEnd_ = folding_.findNonAsciiChange(text_, plainEnd_, end);
            changed_ = plainEnd_ < end;
        }
        return end <= plainEnd_;
    }

    // The folding from where a word that the plain start does not hold may begin: in its last bytes.
    std::string_view foldedRest() {
        if (!restFolded_) {
            restStart_ = plainEnd_ - std::min(plainEnd_, longestWord_ - 1);
            while (restStart_ > 0 && isContinuationByte(text_[restStart_])) --restStart_;
            foldedRest_ = folding_.fold(text_.substr(restStart_));
            restFolded_ = true;
        }
        return foldedRest_;
    }

    std::string_view text_;
    CaseFolder& folding_;
    size_t longestWord_;
    // The text before `plainEnd_` folds as it stands; a character that folding changes is
    // there when `changed_`.
    size_t plainEnd_ = 0;
    bool changed_ = false;
    size_t restStart_ = 0;
    std::string_view foldedRest_;
    bool restFolded_ = false;
};

size_t previousCharacter(std::string_view text, size_t at) {
    do --at;
    while (at > 0 && isContinuationByte(text[at]));
    return at;
}

size_t nextCharacter(std::string_view text, size_t at) {
    do ++at;
    while (at < text.size() && isContinuationByte(text[at]));
    return at;
}

size_t asciiLength(std::string_view text) {
    return static_cast<size_t>(std::ranges::find_if(text, [](char byte) { return byte & 0x80; }) - text.begin());
}

size_t characterCount(std::string_view text) {
    return static_cast<size_t>(std::ranges::count_if(text, [](char byte) { return !isContinuationByte(byte); }));
}

}  // namespace

Query::Query(std::string_view text, CaseFolder& folding) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto size = static_cast<int32_t>(text.size());
    int32_t wordStart = 0;
    const auto endWord = [&](int32_t end) {
        if (end > wordStart) {
            auto word =
                folding.foldedCopy(text.substr(static_cast<size_t>(wordStart), static_cast<size_t>(end - wordStart)));
            if (std::ranges::find(words_, word) == words_.end()) words_.push_back(std::move(word));
        }
    };
    for (int32_t at = 0; at < size;) {
        const int32_t characterStart = at;
        UChar32 character = 0;
        U8_NEXT(bytes, at, size, character);
        if (character >= 0 && u_isUWhiteSpace(character)) {
            endWord(characterStart);
            wordStart = at;
        }
    }
    endWord(size);
}

std::optional<Match> matchPrompt(const Query& query, std::string_view name, std::string_view text,
                                 CaseFolder& folding) {
    if (query.empty()) return std::nullopt;
    size_t longestWord = 0;
    for (const auto& word : query.words()) longestWord = std::max(longestWord, word.size());
    FoldedText folded(text, longestWord, folding);
    std::optional<Range> inText;
    std::vector<const std::string*> notInText;
    for (const auto& word : query.words()) {
        const auto at = folded.first(word);
        if (at == std::string_view::npos) notInText.push_back(&word);
        else if (!inText || at < inText->start) inText = Range{at, word.size()};
    }
    // The name is folded only when it matters: the folded text is gone after that.
    Match match;
    if (inText) match.text = folded.sourceRange(*inText);
    const std::string foldedName = folding.foldedCopy(name);
    for (const auto* word : notInText)
        if (find(foldedName, *word) == std::string_view::npos) return std::nullopt;
    if (const auto inName = firstOccurrence(query.words(), foldedName))
        match.name = folding.sourceRange(name, inName->start, inName->length);
    return match;
}

Excerpt excerptAround(std::string_view text, std::optional<Range> match) {
    size_t begin = 0;
    if (text.starts_with(platform::utf8ByteOrderMark)) begin = platform::utf8ByteOrderMark.size();
    const Range found = match.value_or(Range{begin, 0});

    // Back from the match by up to `contextBefore` characters, then forward to a word's start.
    size_t start = std::max(found.start, begin);
    size_t before = 0;
    while (start > begin && before < contextBefore) {
        start = previousCharacter(text, start);
        ++before;
    }
    if (start > begin) {
        for (size_t at = start; at < found.start; ++at)
            if (isAsciiSpace(text[at])) {
                start = at + 1;
                break;
            }
    }
    // On after the match until the excerpt is long enough, then back to a word's end.
    const size_t matchEnd = found.start + found.length;
    size_t end = matchEnd;
    size_t shown = characterCount(text.substr(start, end - start));
    while (end < text.size() && shown < excerptLength) {
        // A run of ASCII is a character a byte.
        const size_t ascii = asciiLength(text.substr(end, excerptLength - shown));
        end += ascii;
        shown += ascii;
        if (ascii == 0) {
            end = nextCharacter(text, end);
            ++shown;
        }
    }
    if (end < text.size() && !isAsciiSpace(text[end])) {
        for (size_t at = end; at > matchEnd; --at)
            if (isAsciiSpace(text[at - 1])) {
                end = at - 1;
                break;
            }
    }

    Excerpt excerpt;
    excerpt.text.reserve(end - start + 2 * ellipsis.size());
    if (start > begin) excerpt.text += ellipsis;
    const size_t lead = excerpt.text.size();
    size_t matchStart = 0, matchStop = 0;
    for (size_t at = start; at < end;) {
        if (isAsciiSpace(text[at])) {
            ++at;
            continue;
        }
        // A run of other bytes, after one space for the white space before it.
        size_t runEnd = at;
        while (runEnd < end && !isAsciiSpace(text[runEnd])) ++runEnd;
        if (at > start && excerpt.text.size() > lead) excerpt.text += ' ';
        if (found.start >= at && found.start < runEnd) matchStart = excerpt.text.size() + (found.start - at);
        if (matchEnd > at && matchEnd <= runEnd) matchStop = excerpt.text.size() + (matchEnd - at);
        excerpt.text.append(text.substr(at, runEnd - at));
        at = runEnd;
    }
    if (end < text.size()) excerpt.text += ellipsis;
    if (match && match->length > 0) excerpt.match = Range{matchStart, matchStop - matchStart};
    return excerpt;
}

}  // namespace search
