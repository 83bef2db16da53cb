#include "search/text_match.h"

#include "platform/text_ordering.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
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
    return matchFoldedPrompt(query, name, text, folding.fold(text), folding);
}

std::optional<Match> matchFoldedPrompt(const Query& query, std::string_view name, std::string_view text,
                                       std::string_view foldedText, CaseFolder& folding) {
    if (query.empty()) return std::nullopt;
    std::optional<Range> inText;
    std::vector<const std::string*> notInText;
    for (const auto& word : query.words()) {
        const auto at = find(foldedText, word);
        if (at == std::string_view::npos) notInText.push_back(&word);
        else if (!inText || at < inText->start) inText = Range{at, word.size()};
    }
    // The name is folded only when it matters: the folded text is gone after that.
    Match match;
    if (inText) match.text = folding.sourceRange(text, inText->start, inText->length);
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
        end = nextCharacter(text, end);
        ++shown;
    }
    if (end < text.size() && !isAsciiSpace(text[end])) {
        for (size_t at = end; at > matchEnd; --at)
            if (isAsciiSpace(text[at - 1])) {
                end = at - 1;
                break;
            }
    }

    Excerpt excerpt;
    if (start > begin) excerpt.text += ellipsis;
    const size_t lead = excerpt.text.size();
    size_t matchStart = 0, matchStop = 0;
    bool pendingSpace = false;
    for (size_t at = start; at < end; ++at) {
        const char byte = text[at];
        if (isAsciiSpace(byte)) {
            pendingSpace = excerpt.text.size() > lead;
            continue;
        }
        if (std::exchange(pendingSpace, false)) excerpt.text += ' ';
        if (at == found.start) matchStart = excerpt.text.size();
        excerpt.text += byte;
        if (at + 1 == matchEnd) matchStop = excerpt.text.size();
    }
    if (end < text.size()) excerpt.text += ellipsis;
    if (match && match->length > 0) excerpt.match = Range{matchStart, matchStop - matchStart};
    return excerpt;
}

}  // namespace search
