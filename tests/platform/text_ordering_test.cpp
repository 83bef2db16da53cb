#include "platform/text_ordering.h"
#include "support/test_environment.h"

#include <gtest/gtest.h>

#include <thread>

using namespace platform;

namespace {

int sign(int value) { return (value > 0) - (value < 0); }

TEST(LocalizedStandardCompare, SortsAsFileManagersDo) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    const Case cases[] = {
        {"Item 9.md", "Item 10.md", -1},  // runs of digits by value
        {"item2.md", "item10.md", -1},
        {"a.md", "B.md", -1},
        {"notes.md", "NOTES.md", 0},     // case-insensitive
        {"resume.md", "résumé.md", -1},  // accents count
        {"zebra.md", "Ärger.md", 1},     // root locale: Ä sorts with A
        {"b.md", "a.md", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sign(localizedStandardCompare(c.a, c.b)), c.order) << c.a << " vs " << c.b;
        EXPECT_EQ(sign(localizedSortKey(c.a).compare(localizedSortKey(c.b))), c.order) << c.a << " vs " << c.b;
    }
}

TEST(LocalizedStandardCompare, FollowsTheUsersCollationLocale) {
    // Each thread makes its own collator, so a new thread sees the changed locale.
    testing_support::ScopedEnvironment locale("LC_ALL", "sv_SE.UTF-8");
    int swedish = 0;
    std::thread([&] { swedish = localizedStandardCompare("zebra.md", "Ärger.md"); }).join();
    EXPECT_LT(swedish, 0) << "Swedish sorts Ä after Z";
}

TEST(LocalizedStandardCompare, KeepsGermanAndFrenchRules) {
    struct Case {
        const char* locale;
        const char* a;
        const char* b;
    };
    // Each pair in its order.
    const Case cases[] = {
        {"de_DE.UTF-8", "Apfel.md", "Äpfel.md"},   // Ä beside A, after it
        {"de_DE.UTF-8", "Äpfel.md", "Arbeit.md"},  // not after Z as in Swedish
        {"de_DE.UTF-8", "Mueller.md", "Müller.md"},
        {"de_DE.UTF-8", "Kapitel 9.md", "Kapitel 10.md"},
        {"fr_FR.UTF-8", "cote.md", "coté.md"},
        {"fr_FR.UTF-8", "coté.md", "côte.md"},  // accents from the front, as in France
        {"fr_FR.UTF-8", "côte.md", "côté.md"},
        {"fr_FR.UTF-8", "eau.md", "Élève.md"},
        {"fr_FR.UTF-8", "oeuf.md", "œuvre.md"},  // œ as oe
        {"fr_FR.UTF-8", "œuvre.md", "ogre.md"},
    };
    for (const auto& c : cases) {
        testing_support::ScopedEnvironment locale("LC_ALL", c.locale);
        int order = 0;
        int keyOrder = 0;
        std::thread([&] {
            order = localizedStandardCompare(c.a, c.b);
            keyOrder = localizedSortKey(c.a).compare(localizedSortKey(c.b));
        }).join();
        EXPECT_LT(order, 0) << c.locale << ": " << c.a << " before " << c.b;
        EXPECT_LT(keyOrder, 0) << c.locale << ": " << c.a << " before " << c.b;
    }
}

TEST(PlainStringCompare, ComparesNormalizedScalarValues) {
    EXPECT_EQ(plainStringCompare("caf\u00e9", "cafe\u0301"), 0);  // canonically equivalent
    EXPECT_LT(plainStringCompare("B", "a"), 0);                   // no case folding
    EXPECT_LT(plainStringCompare("Z", "\u00e9"), 0);
    EXPECT_LT(plainStringCompare("\uffff", "\U0001F600"), 0);  // scalar, not UTF-16, order
    EXPECT_GT(plainStringCompare("ab", "a"), 0);
}

TEST(GraphemeCount, CountsUserPerceivedCharacters) {
    EXPECT_EQ(graphemeCount(""), 0u);
    EXPECT_EQ(graphemeCount("abc"), 3u);
    EXPECT_EQ(graphemeCount("e\u0301"), 1u);
    EXPECT_EQ(graphemeCount("\r\n"), 1u);
    EXPECT_EQ(graphemeCount("\U0001F468\u200D\U0001F469\u200D\U0001F467"), 1u);  // family emoji
    EXPECT_EQ(graphemeCount("\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7"), 2u);    // two flags
}

TEST(TextTrimming, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
    EXPECT_EQ(trimWhitespaceAndNewlines(" \t a b \n"), "a b");
    EXPECT_EQ(trimWhitespaceAndNewlines("\u00a0x\u3000\u2028"), "x");
    EXPECT_EQ(trimWhitespaceAndNewlines(" \r\n "), "");
    EXPECT_EQ(trimWhitespaceAndNewlines("\xff "), "\xff");
}

TEST(ControlCharacters, FindsControlFormatAndBrokenText) {
    EXPECT_FALSE(containsControlCharacter("Dev ops \u00e9\U0001F600"));
    EXPECT_TRUE(containsControlCharacter("a\tb"));
    EXPECT_TRUE(containsControlCharacter("a\u200Bb"));  // zero-width space, Cf
    EXPECT_TRUE(containsControlCharacter("a\u0085"));   // next line, Cc
    EXPECT_TRUE(containsControlCharacter("a\xc3"));     // cut-off UTF-8
}

}  // namespace
