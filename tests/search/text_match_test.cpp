#include "search/text_match.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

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
    // Without a match: the text's beginning, nothing marked.
    EXPECT_EQ(search::excerptAround(shortText, std::nullopt), (Excerpt{"Ask about Grüße", std::nullopt}));
    EXPECT_EQ(search::excerptAround("", std::nullopt), (Excerpt{"", std::nullopt}));
}

}  // namespace
