/*
 * Checks search::TextIndex against reading every prompt with search::matchPrompt. prose makes
 * repeatable pseudo-random text from syllables, some of them non-ASCII, and library_ fills a
 * snapshot of folders with named prompts of that text. The tests build an index over a snapshot,
 * then compare its hits with everyMatch in library order, check the hit limit and its "more" flag,
 * and bound the index's memory against the size of the text.
 */
#include "search/text_index.h"

#include <gtest/gtest.h>

#include <memory>

using search::CaseFolder;
using search::Query;
using search::TextIndex;

namespace {

// Prose of a few hundred distinct words, like real prompts, with some non-ASCII.
std::string prose(unsigned seed, size_t bytes) {
    static const char* syllables[] = {"ka", "ri", "Mo", "te",  "sun", "dal", "ßo",
                                      "ré", "VI", "nu", "ost", "emp", "日本"};
    std::string text;
    // The seed is scrambled first, so neighbouring seeds do not start from neighbouring states.
    unsigned state = seed * 2654435761u + 7;
    while (text.size() < bytes) {
        state = state * 1664525u + 1013904223u;
        // One to three syllables per word: with (state >> 28) equal to 5, 5 % 3 + 1 gives 3. Each
        // syllable takes its index from a different 4-bit window of the state.
        for (unsigned syllable = 0; syllable < 1 + (state >> 28) % 3; ++syllable)
            text += syllables[(state >> (4 * syllable + 8)) % std::size(syllables)];
        // About one separator in nine is a line break, so texts span several lines.
        text += (state >> 20) % 9 == 0 ? "\n" : " ";
    }
    return text;
}

library::FolderSnapshot library_(size_t folders, size_t items, size_t bytes) {
    std::vector<library::Folder> list;
    for (size_t f = 0; f < folders; ++f) {
        auto& folder = list.emplace_back();
        folder.id = "folder-" + std::to_string(f);
        for (size_t i = 0; i < items; ++i) {
            const auto name = "Prompt " + std::to_string(f) + "-" + std::to_string(i) + ".md";
            // The seed f * 1000 + i gives each prompt its own text as long as a folder holds fewer
            // than 1000 items.
            folder.items.push_back({library::itemID(name), name, prose(unsigned(f * 1000 + i), bytes)});
        }
    }
    return std::make_shared<const library::FolderList>(std::move(list));
}

// Every prompt that matches, by reading every text: what the index must agree with.
std::vector<std::pair<size_t, size_t>> everyMatch(const library::FolderList& folders, const Query& query,
                                                  CaseFolder& folding) {
    std::vector<std::pair<size_t, size_t>> matches;
    for (size_t f = 0; f < folders.size(); ++f)
        for (size_t i = 0; i < folders[f].items.size(); ++i)
            if (search::matchPrompt(query, folders[f].items[i].name, folders[f].items[i].content.text(), folding))
                matches.emplace_back(f, i);
    return matches;
}

TEST(TextIndexTest, FindsWhatReadingEveryTextFindsInLibraryOrder) {
    const auto folders = library_(6, 40, 1500);
    CaseFolder folding;
    const TextIndex index(folders, folding);
    // The queries mix case and scripts, words from names, words found nowhere, and words of which
    // only some occur.
    for (const std::string text :
         {"kari", "KARI motesun", "SSO", "réVI", "日本", "ka", "prompt 3-1", "Prompt 5-39 nu", "zzz", "kari zzz"}) {
        SCOPED_TRACE(text);
        const Query query(text, folding);
        // A limit of 10000 exceeds the 240 prompts, so every hit is returned and more must be
        // false.
        const auto found = index.search(query, 10000, folding);
        std::vector<std::pair<size_t, size_t>> places;
        for (const auto& hit : found.hits) {
            places.emplace_back(hit.folder, hit.item);
            const auto& item = (*folders)[hit.folder].items[hit.item];
            EXPECT_EQ(hit.match, search::matchPrompt(query, item.name, item.content.text(), folding));
        }
        EXPECT_EQ(places, everyMatch(*folders, query, folding));
        EXPECT_FALSE(found.more);
    }
}

TEST(TextIndexTest, StopsAtTheLimitAndSaysMoreMatch) {
    // Every one of the 20 names holds "Prompt", so "prompt" matches all 20: a limit of 5 leaves
    // more, a limit of 20 leaves none.
    const auto folders = library_(2, 10, 400);
    CaseFolder folding;
    const TextIndex index(folders, folding);
    const Query everyPrompt("prompt", folding);
    const auto limited = index.search(everyPrompt, 5, folding);
    EXPECT_EQ(limited.hits.size(), 5u);
    EXPECT_TRUE(limited.more);
    EXPECT_FALSE(index.search(everyPrompt, 20, folding).more);
    // An empty query matches nothing rather than everything.
    EXPECT_TRUE(index.search(Query("", folding), 20, folding).hits.empty());
}

TEST(TextIndexTest, TakesLessThanHalfTheLibrarysText) {
    for (const size_t bytes : {300, 4000}) {
        // Ten folders of 50 prompts, with short and with long texts, so both sizes are checked.
        const auto folders = library_(10, 50, bytes);
        size_t textBytes = 0;
        for (const auto& folder : *folders)
            for (const auto& item : folder.items) textBytes += item.name.size() + item.content.size();
        CaseFolder folding;
        const TextIndex index(folders, folding);
        EXPECT_LT(index.memoryBytes(), textBytes / 2) << bytes;
    }
}

}  // namespace
