#include "search/text_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using search::CaseFolder;
using search::Excerpt;
using search::Match;
using search::Query;
using search::Range;

namespace {

// The bytes a range covers.
std::string covered(std::string_view text, std::optional<Range> range) {
    return range ? std::string(text.substr(range->start, range->length)) : "(none)";
}

TEST(CaseFoldingTest, FoldsEveryScriptFullyAndPassesOtherBytesThrough) {
    CaseFolder folding;
    const std::pair<std::string, std::string> cases[] = {
        {"Hello WORLD 42", "hello world 42"},
        {"Straße STRASSE ẞ", "strasse strasse ss"},      // to more characters
        {"ΣΊΣΥΦΟΣ σίσυφος", "σίσυφοσ σίσυφοσ"},          // final sigma folds like any sigma
        {"İstanbul", "i\xCC\x87stanbul"},                // dotted capital I, not the Turkic rule
        {"ﬁle \xE2\x84\xAA", "file k"},                  // a ligature; the Kelvin sign
        {"ΐ", "ι\xCC\x88\xCC\x81"},                      // two bytes become six
        {"𐐀 🙂 日本語", "𐐨 🙂 日本語"},  // beyond the Basic Multilingual Plane
        {"a\xFF"
         "B\xC3",
         "a\xFF"
         "b\xC3"},  // not UTF-8: passed through
    };
    for (const auto& [text, folded] : cases) EXPECT_EQ(folding.fold(text), folded) << text;
}

// Every character beyond ASCII, each at a place of its own against the scan's vectors.
TEST(CaseFoldingTest, FindsEveryCharacterBeyondAsciiThatFoldingChanges) {
    CaseFolder folding;
    std::string text;
    std::vector<size_t> changed;
    for (char32_t character = 0x80; character <= 0x10FFFF; ++character) {
        if (character >= 0xD800 && character <= 0xDFFF) continue;
        std::string bytes;
        const auto point = static_cast<std::uint32_t>(character);
        if (point < 0x800) {
            bytes = {static_cast<char>(0xC0 | point >> 6), static_cast<char>(0x80 | (point & 0x3F))};
        } else if (point < 0x10000) {
            bytes = {static_cast<char>(0xE0 | point >> 12), static_cast<char>(0x80 | (point >> 6 & 0x3F)),
                     static_cast<char>(0x80 | (point & 0x3F))};
        } else {
            bytes = {static_cast<char>(0xF0 | point >> 18), static_cast<char>(0x80 | (point >> 12 & 0x3F)),
                     static_cast<char>(0x80 | (point >> 6 & 0x3F)), static_cast<char>(0x80 | (point & 0x3F))};
        }
        if (folding.fold(bytes) != bytes) changed.push_back(text.size());
        text += bytes;
        // An ASCII byte now and then, so that characters start at every place of a vector.
        if (character % 3 == 0) text += 'A';
    }
    std::vector<size_t> found;
    for (size_t at = 0; (at = folding.findNonAsciiChange(text, at, text.size())) < text.size(); ++at)
        found.push_back(at);
    EXPECT_EQ(found, changed);
    EXPECT_GT(changed.size(), 1000u);
    // Bounded by `to`, and the last bytes of a text as any others.
    EXPECT_EQ(folding.findNonAsciiChange("ab\xE2\x84\xAA", 0, 2), 2u);
    EXPECT_EQ(folding.findNonAsciiChange("ab\xE2\x84\xAA", 0, 5), 2u);
    EXPECT_EQ(folding.findNonAsciiChange("ab\xC3\xA9", 0, 4), 4u);
}

// The first place in the folded text where a word occurs, as bytes of the text: what matching
// finds, the slow way.
std::optional<Range> foldedFirst(const Query& query, std::string_view text, CaseFolder& folding) {
    const std::string folded = folding.foldedCopy(text);
    std::optional<Range> first;
    for (const auto& word : query.words())
        if (const auto at = folded.find(word); at != std::string::npos && (!first || at < first->start))
            first = Range{at, word.size()};
    return first ? std::optional(folding.sourceRange(text, first->start, first->length)) : std::nullopt;
}

TEST(MatchPromptTest, FindsWhatSearchingTheWholeFoldedTextFinds) {
    const std::string filler(40, '.');
    struct Case {
        std::string query, text, inText;  // what the first match covers
    };
    const Case cases[] = {
        // Characters whose folding is ASCII: the Kelvin sign, the long s, ligatures, sharp s.
        {"k", "10 \xE2\x84\xAA", "\xE2\x84\xAA"},
        {"kelvin",
         "\xE2\x84\xAA"
         "ELVIN and kelvin",
         "\xE2\x84\xAA"
         "ELVIN"},
        {"message",
         "A me\xC5\xBF\xC5\xBF"
         "age, a message",
         "me\xC5\xBF\xC5\xBF"
         "age"},
        {"office",
         "the o\xEF\xAC\x83"
         "ce",
         "o\xEF\xAC\x83"
         "ce"},
        {"fix ff", "\xEF\xAC\x83x", "\xEF\xAC\x83"},
        {"ss",
         "Stra\xC3\x9F"
         "e",
         "\xC3\x9F"},
        // Beyond ASCII only after the match, or only of characters folding leaves alone.
        {"reviewer",
         "The REVIEWER reads it. \xC3\x9C"
         "ber",
         "REVIEWER"},
        {"reviewer", filler + "Réponds 日本語 🙂 — the Reviewer " + filler + "É", "Reviewer"},
        {"résumé", "RÉSUMÉ and résumé", "RÉSUMÉ"},
        // A change before the match moves what follows it: ẞ and ΐ grow, Ü keeps its length.
        {"reviewer", "\xE1\xBA\x9E ΐ Ü, then the reviewer", "reviewer"},
        {"reviewer", filler + "Über " + filler + "REVIEWER", "REVIEWER"},
        // A match across the place where the plain start ends.
        {"ak", "xa\xE2\x84\xAA", "a\xE2\x84\xAA"},
        {"σοφός", filler + "ΣΟΦΌΣ", "ΣΟΦΌΣ"},
        {"μ", "5 \xC2\xB5m", "\xC2\xB5"},
        // Several words: the first in the folded text marks the match, wherever each lies.
        {"zebra apple", "Apple \xE2\x84\xAA zebra", "Apple"},
        {"zebra apple", "\xE2\x84\xAA zebra apple", "zebra"},
    };
    CaseFolder folding;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query + " in " + c.text);
        const Query query(c.query, folding);
        const auto match = search::matchPrompt(query, "", c.text, folding);
        ASSERT_TRUE(match.has_value());
        EXPECT_EQ(covered(c.text, match->text), c.inText);
        EXPECT_EQ(match->text, foldedFirst(query, c.text, folding));
    }
}

TEST(MatchPromptTest, AgreesWithSearchingTheWholeFoldedTextOnMixedTexts) {
    // Pieces that fold to themselves, by lowering, or to other lengths, and white space.
    const std::string pieces[] = {"a", "K", "k", "s", "S", "f",  "i",    "e", "É", "é", "ß", "ẞ", "ſ", "\xE2\x84\xAA",
                                  "ﬃ", "ΐ", "σ", "ς", "Σ", "日", "🙂", " ", "\n"};
    std::uint32_t state = 12345;
    const auto next = [&](std::uint32_t bound) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % bound;
    };
    const auto piecesOf = [&](std::uint32_t count) {
        std::string text;
        for (std::uint32_t i = 0; i < count; ++i) text += pieces[next(std::size(pieces))];
        return text;
    };
    CaseFolder folding;
    for (int round = 0; round < 3000; ++round) {
        const std::string text = piecesOf(next(90)), query = piecesOf(1 + next(4)) + " " + piecesOf(next(5));
        SCOPED_TRACE(query + " in " + text);
        const Query words(query, folding);
        if (words.empty()) continue;
        const std::string folded = folding.foldedCopy(text);
        const bool holdsAll = std::ranges::all_of(
            words.words(), [&](const std::string& word) { return folded.find(word) != std::string::npos; });
        const auto match = search::matchPrompt(words, "", text, folding);
        ASSERT_EQ(match.has_value(), holdsAll);
        if (match) {
            ASSERT_EQ(match->text, foldedFirst(words, text, folding));
        }
    }
}

TEST(MatchPromptTest, FindsFilesHoldingEveryWordInNameOrText) {
    struct Case {
        std::string query, name, text;
        std::optional<std::string> inName, inText;  // what the first matches cover; no match when both are none
        bool matches = true;
    };
    const Case cases[] = {
        {"straSSE", "a.md", "Die Straße ist lang", std::nullopt, "Straße"},
        {"ss", "a.md", "Maß", std::nullopt, "ß"},
        {"RÉSUMÉ", "a.md", "Send the résumé today", std::nullopt, "résumé"},
        {"日本", "a.md", "日本語で答えて", std::nullopt, "日本"},
        {"k", "a.md", "10 \xE2\x84\xAA", std::nullopt, "\xE2\x84\xAA"},
        // Several words: all must be there; the excerpt goes to whichever comes first.
        {"formal tone", "a.md", "Keep the tone formal.", std::nullopt, "tone"},
        {"  formal \n tone\t", "a.md", "Keep the tone formal.", std::nullopt, "tone"},
        {"formal tone", "a.md", "Keep the tone friendly.", {}, {}, false},
        // A word in the name is enough; the other in the text.
        {"summary", "Summary.md", "Condense the text.", "Summary", std::nullopt},
        {"summary condense", "Summary.md", "Condense the text.", "Summary", "Condense"},
        {"missing", "a.md", "Nothing here.", {}, {}, false},
        {"", "a.md", "Anything", {}, {}, false},
        {" \t", "a.md", "Anything", {}, {}, false},
    };
    CaseFolder folding;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query + " in " + c.text);
        const auto match = search::matchPrompt(Query(c.query, folding), c.name, c.text, folding);
        ASSERT_EQ(match.has_value(), c.matches);
        if (!match) continue;
        EXPECT_EQ(covered(c.name, match->name), c.inName.value_or("(none)"));
        EXPECT_EQ(covered(c.text, match->text), c.inText.value_or("(none)"));
    }
}

TEST(ExcerptTest, OneLineAroundTheMatchCutAtWords) {
    const std::string longBefore =
        "Opening words that run on for quite a while before anything of interest comes along, "
        "and then\n\nthe   KEYWORD\tappears in the middle of a text that goes on long after it, "
        "long enough that the excerpt has to stop somewhere before the end of it all.";
    const auto keyword = longBefore.find("KEYWORD");
    const auto excerpt = search::excerptAround(longBefore, Range{keyword, 7});
    EXPECT_EQ(excerpt.text,
              "…interest comes along, and then the KEYWORD appears in the middle of a text that goes on long after "
              "it, long enough…");
    EXPECT_EQ(covered(excerpt.text, excerpt.match), "KEYWORD");

    const std::string shortText = "\xEF\xBB\xBF  Ask about\n  Grüße \n";
    const auto grusse = shortText.find("Grüße");
    EXPECT_EQ(search::excerptAround(shortText, Range{grusse, 7}), (Excerpt{"Ask about Grüße", Range{10, 7}}));
    // The length counts characters, not bytes.
    std::string wide = "KEY", expected = "KEY";
    for (int i = 0; i < 40; ++i) wide += " 日本語";
    for (int i = 0; i < 29; ++i) expected += " 日本語";
    EXPECT_EQ(search::excerptAround(wide, Range{0, 3}), (Excerpt{expected + "…", Range{0, 3}}));

    // Without a match: the text's beginning, nothing marked.
    EXPECT_EQ(search::excerptAround(shortText, std::nullopt), (Excerpt{"Ask about Grüße", std::nullopt}));
    EXPECT_EQ(search::excerptAround("", std::nullopt), (Excerpt{"", std::nullopt}));
}

}  // namespace
