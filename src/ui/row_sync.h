#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ui {

namespace row_sync_detail {

inline constexpr size_t none = static_cast<size_t>(-1);

// Which entries of `values` form one longest strictly increasing subsequence.
inline std::vector<bool> longestIncreasing(const std::vector<size_t>& values) {
    std::vector<size_t> tails;  // per length, the index of the smallest last value
    std::vector<size_t> previous(values.size(), none);
    for (size_t i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
                                         [&](size_t index, size_t value) { return values[index] < value; });
        if (at != tails.begin()) previous[i] = *(at - 1);
        if (at == tails.end()) tails.push_back(i);
        else *at = i;
    }
    std::vector<bool> in(values.size(), false);
    for (size_t i = tails.empty() ? none : tails.back(); i != none; i = previous[i]) in[i] = true;
    return in;
}

}  // namespace row_sync_detail

// Turns a list's rows from `currentCount` rows into `freshCount` rows, matched by id, by
// removals, moves, insertions and updates instead of a reset, so that a view keeps its
// scroll position, expansion and current row. Rows whose id is in both lists stay; the
// fewest of them move. When an id repeats in either list, every row is replaced.
//
// Calls, in this order, with positions in the list as it is at that moment:
//   remove(first, last)                    runs of rows that go, from the top down;
//   move(from, to)                         one row, which ends up at `to`;
//   insert(position, freshFirst, freshLast) runs of new rows, walking down;
//   update(position, freshIndex)           each kept row, walking down.
// The ids are all read before the first call, so they may live in the rows being changed.
template <typename CurrentID, typename FreshID, typename Remove, typename Move, typename Insert, typename Update>
void syncRows(size_t currentCount, CurrentID currentID, size_t freshCount, FreshID freshID, Remove remove, Move move,
              Insert insert, Update update) {
    using row_sync_detail::none;
    // Nothing to match: a list that fills in one step, however long.
    if (currentCount == 0) {
        if (freshCount > 0) insert(0, 0, freshCount - 1);
        return;
    }
    std::unordered_map<std::string_view, size_t> freshIndex;
    freshIndex.reserve(freshCount);
    bool unique = true;
    for (size_t i = 0; i < freshCount; ++i) unique &= freshIndex.emplace(freshID(i), i).second;
    std::unordered_set<std::string_view> currentIDs;
    currentIDs.reserve(currentCount);
    std::vector<size_t> target(currentCount, none);  // each current row's fresh index
    for (size_t i = 0; i < currentCount; ++i) {
        const auto id = currentID(i);
        unique &= currentIDs.insert(id).second;
        if (const auto found = freshIndex.find(id); found != freshIndex.end()) target[i] = found->second;
    }
    if (!unique) std::fill(target.begin(), target.end(), none);
    std::vector<bool> freshKept(freshCount, false);
    for (const auto index : target)
        if (index != none) freshKept[index] = true;

    std::vector<size_t> order;  // the kept rows' fresh indices, in list order
    size_t removed = 0;
    for (size_t i = 0; i < currentCount;) {
        if (target[i] != none) {
            order.push_back(target[i++]);
            continue;
        }
        size_t last = i;
        while (last + 1 < currentCount && target[last + 1] == none) ++last;
        remove(i - removed, last - removed);
        removed += last - i + 1;
        i = last + 1;
    }

    if (!std::is_sorted(order.begin(), order.end())) {
        // Rows off the longest run already in order move, each once, to just above the
        // row that follows them, taken from the bottom up.
        const auto staying = row_sync_detail::longestIncreasing(order);
        std::vector<bool> stays(freshCount, false);
        std::vector<size_t> position(freshCount, none);
        for (size_t i = 0; i < order.size(); ++i) {
            stays[order[i]] = staying[i];
            position[order[i]] = i;
        }
        size_t anchor = order.size();
        for (size_t fresh = freshCount; fresh-- > 0;) {
            if (!freshKept[fresh]) continue;
            if (!stays[fresh]) {
                const size_t from = position[fresh];
                const size_t to = from < anchor ? anchor - 1 : anchor;
                move(from, to);
                const auto value = order[from];
                order.erase(order.begin() + static_cast<std::ptrdiff_t>(from));
                order.insert(order.begin() + static_cast<std::ptrdiff_t>(to), value);
                for (size_t i = std::min(from, to); i <= std::max(from, to); ++i) position[order[i]] = i;
            }
            anchor = position[fresh];
        }
    }

    for (size_t i = 0; i < freshCount;) {
        if (freshKept[i]) {
            update(i, i);
            ++i;
            continue;
        }
        size_t last = i;
        while (last + 1 < freshCount && !freshKept[last + 1]) ++last;
        insert(i, i, last);
        i = last + 1;
    }
}

}  // namespace ui
