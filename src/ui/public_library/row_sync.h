#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ui {

// Turns the rows of a list model from `current` into `fresh`, matched by id, through
// row removals, insertions and updates instead of a reset, so that the view keeps its
// scroll position, expansion and current row. Rows kept in both lists must keep their
// relative order; otherwise, or when an id repeats, every row is replaced.
//
// Calls, in this order: remove(first, last) on `current` positions, from the bottom up;
// then insert(position, freshFirst, freshLast) and update(position, freshIndex) walking
// down, with positions in the list as it is at that moment.
template <typename Old, typename New, typename OldID, typename NewID, typename Remove, typename Insert, typename Update>
void syncRows(const std::vector<Old>& current, const std::vector<New>& fresh, OldID oldID, NewID newID, Remove remove,
              Insert insert, Update update) {
    std::unordered_map<std::string_view, size_t> freshIndex;
    freshIndex.reserve(fresh.size());
    bool unique = true;
    for (size_t i = 0; i < fresh.size(); ++i) unique &= freshIndex.emplace(newID(fresh[i]), i).second;
    std::unordered_set<std::string_view> currentIDs;
    currentIDs.reserve(current.size());
    for (const auto& row : current) unique &= currentIDs.insert(oldID(row)).second;

    // Kept rows must appear in the same order in both lists.
    bool ordered = unique;
    size_t lastFresh = 0;
    std::vector<bool> kept(current.size(), false);
    for (size_t i = 0; ordered && i < current.size(); ++i) {
        const auto found = freshIndex.find(oldID(current[i]));
        if (found == freshIndex.end()) continue;
        kept[i] = true;
        ordered = found->second >= lastFresh;
        lastFresh = found->second + 1;
    }
    // Decided before any change: the ids of `current` may live in the rows being changed.
    std::vector<bool> freshKept(fresh.size());
    for (size_t i = 0; i < fresh.size(); ++i) freshKept[i] = currentIDs.contains(newID(fresh[i]));
    if (!ordered) {
        if (!current.empty()) remove(size_t{0}, current.size() - 1);
        if (!fresh.empty()) insert(size_t{0}, size_t{0}, fresh.size() - 1);
        return;
    }

    for (size_t end = current.size(); end > 0;) {
        if (kept[end - 1]) {
            --end;
            continue;
        }
        size_t first = end - 1;
        while (first > 0 && !kept[first - 1]) --first;
        remove(first, end - 1);
        end = first;
    }

    // What remains are the kept rows, in fresh order; new rows go in between.
    for (size_t i = 0; i < fresh.size();) {
        if (freshKept[i]) {
            update(i, i);
            ++i;
            continue;
        }
        size_t last = i;
        while (last + 1 < fresh.size() && !freshKept[last + 1]) ++last;
        insert(i, i, last);
        i = last + 1;
    }
}

}  // namespace ui
