/*
 * Checks that PromptText hands back every text byte for byte, and stores a smaller form only when
 * that form is much smaller. It also checks that equality and hashing depend only on the text,
 * whichever form each side holds. The static setCompressing switch is global state, so the test
 * that turns it off turns it back on before it makes any assertion. The last test sends texts
 * through encodeItems and decodeItems.
 */
#include "library/prompt_text.h"
#include "library/records_json.h"

#include <gtest/gtest.h>

#include <random>

using namespace library;

namespace {

std::string repeated(std::string_view piece, size_t times) {
    std::string text;
    for (size_t i = 0; i < times; ++i) text += piece;
    return text;
}

// The fixed seed makes the same bytes on every run. Random bytes do not compress, so the test
// expects them stored at their full size.
std::string noise(size_t size) {
    std::mt19937 random(7);
    std::string text(size, '\0');
    for (auto& byte : text) byte = static_cast<char>(random());
    return text;
}

// `shrinks` picks the check: the stored size must fall below a quarter of the text's size, or must
// equal it exactly.
struct Sample {
    const char* what;
    std::string text;
    bool shrinks;
};

std::vector<Sample> samples() {
    return {
        {"empty", "", false},
        {"one byte", "x", false},
        {"short sentence", "Summarise this thread in three bullet points.", false},
        {"long prose", repeated("Write a friendly reply to the customer, and keep it short.\n", 200), true},
        {"bytes that do not compress", noise(5000), false},
        {"NULs and UTF-8", repeated(std::string("caf\xc3\xa9\0\n", 7), 300), true},
    };
}

TEST(PromptText, GivesBackEveryTextAndShrinksOnlyWhatPays) {
    for (const auto& sample : samples()) {
        SCOPED_TRACE(sample.what);
        const PromptText text(sample.text);
        EXPECT_EQ(text.text(), sample.text);
        EXPECT_EQ(text.size(), sample.text.size());
        EXPECT_EQ(text.empty(), sample.text.empty());
        EXPECT_EQ(text, std::string_view(sample.text));
        // Short texts and noise must not be shrunk, since their stored size has to equal their
        // length.
        if (sample.shrinks) EXPECT_LT(text.storedSize(), sample.text.size() / 4);
        else EXPECT_EQ(text.storedSize(), sample.text.size());
    }
}

TEST(PromptText, OneBufferServesTextsOfAnySizeInTurn) {
    // The buffer starts with unrelated content, and the samples grow and shrink in turn. view must
    // therefore not depend on what the buffer held or on its earlier size.
    std::string buffer = "left over from before";
    for (const auto& sample : samples()) {
        SCOPED_TRACE(sample.what);
        EXPECT_EQ(PromptText(sample.text).view(buffer), sample.text);
    }
}

TEST(PromptText, EqualityAndHashFollowTheText) {
    const auto prose = repeated("Translate the paragraph into French.\n", 100);
    auto changed = prose;
    // One byte in the middle changes and the length stays the same, so only a comparison of
    // content can tell the two apart.
    changed[changed.size() / 2] = '!';
    const PromptText text(prose);
    const PromptText copy = text;

    EXPECT_EQ(text, PromptText(prose));
    EXPECT_EQ(text.hash(), PromptText(prose).hash());
    EXPECT_EQ(copy, text);
    EXPECT_NE(text, PromptText(changed));
    EXPECT_NE(text.hash(), PromptText(changed).hash());
    EXPECT_FALSE(text == std::string_view(changed));
    // Dropping the first byte tests a view of a different length. "ab" against "ba" tests the same
    // bytes in a different order.
    EXPECT_FALSE(text == std::string_view(prose).substr(1));
    EXPECT_NE(PromptText("ab"), PromptText("ba"));
    EXPECT_EQ(PromptText(), "");
}

TEST(PromptText, TextsMadeWhileCompressingIsOffAreKeptAsTheyAreAndStillCompare) {
    const auto prose = repeated("Explain the error message step by step.\n", 100);
    const PromptText compressed(prose);
    // Compressing is switched back on before any expectation can fail and return early, so later
    // tests still see it on.
    PromptText::setCompressing(false);
    const PromptText kept(prose);
    const PromptText keptOther(prose.substr(1) + "!");
    PromptText::setCompressing(true);

    EXPECT_EQ(kept.storedSize(), prose.size());
    EXPECT_LT(compressed.storedSize(), prose.size());
    // Both directions are checked, because a raw form compared with a compressed form might take a
    // different path than the reverse.
    EXPECT_EQ(kept, compressed);
    EXPECT_EQ(compressed, kept);
    EXPECT_NE(keptOther, compressed);
    EXPECT_NE(compressed, keptOther);
    EXPECT_EQ(kept.text(), prose);
}

TEST(PromptText, TheLibraryFileCarriesTheTextsAsTheyWere) {
    // Compressed and raw texts of falling sizes, so that the encoder's buffer shrinks between them.
    const std::vector<MarkdownItem> items = {
        {"linked:a.md", "a.md", repeated("Quote \"this\" \\ and\ttab\n", 300)},
        {"linked:b.md", "b.md", "x"},
        {"linked:c.md", "c.md", repeated("Shorter, still compressible. ", 20)},
        {"linked:d.md", "d.md", ""},
    };
    // The texts carry quotes, backslashes, tabs and newlines that the encoder must escape, and
    // they come back unchanged.
    auto decoded = decodeItems(encodeItems(items));
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(*decoded, items);
}

}  // namespace
