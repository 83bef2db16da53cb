/*
 * Tests ui::syncRows by letting its remove, move, insert and update callbacks edit a string of
 * one-letter ids the way a list model edits its rows, then checking that the string ends equal to
 * the target. Each case also fixes which ids are removed and how many single-row moves are used,
 * and no letter reported as updated may be one that was removed.
 */
#include "ui/row_sync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Collects the edited rows, the removed letters in removal order, the number of moves and the
// letters reported as updated.
struct Edits {
    std::string rows;
    std::string removed;
    int moves = 0;
    std::string updated;
};

// The rows, one letter each, edited as a model would edit them.
Edits sync(const std::string& from, const std::string& to) {
    // The rows start as the source and change with each callback, so every position a callback
    // receives refers to the current state, not to from.
    Edits edits{from, "", 0, ""};
    auto& rows = edits.rows;
    ui::syncRows(
        from.size(), [&](size_t i) { return std::string_view(&from[i], 1); }, to.size(),
        [&](size_t i) { return std::string_view(&to[i], 1); },
        [&](size_t first, size_t last) {
            // Removal ranges are inclusive: first 1, last 2 on "abcd" removes "bc" and leaves
            // "ad".
            ASSERT_LE(last, rows.size() - 1);
            edits.removed += rows.substr(first, last - first + 1);
            rows.erase(first, last - first + 1);
        },
        [&](size_t from, size_t to) {
            // A move takes the row out at from and reinserts it at to in the shortened string:
            // from 0, to 3 turns "abcd" into "bcda".
            ASSERT_LT(std::max(from, to), rows.size());
            const char moving = rows[from];
            rows.erase(from, 1);
            rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(to), moving);
            ++edits.moves;
        },
        [&](size_t position, size_t first, size_t last) {
            // Inserts the target's inclusive range first..last at position; position may equal the
            // size, which appends.
            ASSERT_LE(position, rows.size());
            rows.insert(position, to.substr(first, last - first + 1));
        },
        [&](size_t position, size_t index) {
            // An update pairs a current row with a target index, and the letters must already
            // match, so it only ever reports a kept row.
            EXPECT_EQ(rows[position], to[index]);
            edits.updated += rows[position];
        });
    return edits;
}

// "abcd" to "dcba" needs three moves; a repeated id on either side, as in "aab" or "bab", makes
// every old row be removed and replaced.
TEST(RowSync, KeepsRowsWhoseIdStaysAndMovesTheFewest) {
    const struct {
        std::string from, to, removed;
        int moves;
    } cases[] = {
        {"", "abc", "", 0},
        {"abc", "", "abc", 0},
        {"abcde", "ace", "bd", 0},
        {"ace", "abcde", "", 0},
        {"abcde", "xcy", "abde", 0},
        {"abcd", "bcda", "", 1},  // one row from the top to the bottom
        {"abcd", "dabc", "", 1},
        {"abcd", "dcba", "", 3},
        {"abcdef", "fxbeyc", "ad", 2},
        {"abcdefgh", "hbgcfade", "", 4},
        {"aab", "ab", "aab", 0},  // a repeated id: every row is replaced
        {"ab", "bab", "ab", 0},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.from + " -> " + change.to);
        const auto edits = sync(change.from, change.to);
        EXPECT_EQ(edits.rows, change.to);
        EXPECT_EQ(edits.removed, change.removed);
        EXPECT_EQ(edits.moves, change.moves);
        for (const char kept : edits.updated) EXPECT_EQ(change.removed.find(kept), std::string::npos);
    }
}

}  // namespace
