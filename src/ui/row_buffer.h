#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

namespace ui {

// A list model's rows, with a gap left where the last change was made: the runs of
// removals and insertions that syncRows makes from the top down cost the rows they touch
// and the distance between them, not a shift of every row below each run.
template <typename T>
class RowBuffer {
public:
    size_t size() const { return slots_.size() - gapSize_; }
    bool empty() const { return size() == 0; }
    T& operator[](size_t row) { return slots_[slot(row)]; }
    const T& operator[](size_t row) const { return slots_[slot(row)]; }

    void erase(size_t first, size_t count) {
        moveGapTo(first);
        for (size_t i = 0; i < count; ++i) slots_[gapStart_ + gapSize_ + i] = T{};
        gapSize_ += count;
    }

    template <typename Iterator>
    void insert(size_t at, Iterator begin, Iterator end) {
        const auto count = static_cast<size_t>(std::distance(begin, end));
        if (gapSize_ < count) grow(count);
        moveGapTo(at);
        for (; begin != end; ++begin) slots_[gapStart_++] = *begin;
        gapSize_ -= count;
    }

    void move(size_t from, size_t to) {
        T value = std::move((*this)[from]);
        erase(from, 1);
        insert(to, std::make_move_iterator(&value), std::make_move_iterator(&value + 1));
    }

    void assign(std::vector<T> rows) {
        slots_ = std::move(rows);
        gapStart_ = slots_.size();
        gapSize_ = 0;
    }

private:
    size_t slot(size_t row) const { return row < gapStart_ ? row : row + gapSize_; }

    void moveGapTo(size_t at) {
        if (at < gapStart_) {
            std::move_backward(slots_.begin() + static_cast<std::ptrdiff_t>(at),
                               slots_.begin() + static_cast<std::ptrdiff_t>(gapStart_),
                               slots_.begin() + static_cast<std::ptrdiff_t>(gapStart_ + gapSize_));
        } else if (at > gapStart_) {
            std::move(slots_.begin() + static_cast<std::ptrdiff_t>(gapStart_ + gapSize_),
                      slots_.begin() + static_cast<std::ptrdiff_t>(at + gapSize_),
                      slots_.begin() + static_cast<std::ptrdiff_t>(gapStart_));
        }
        gapStart_ = at;
    }

    void grow(size_t count) {
        const size_t extra = std::max(count - gapSize_, slots_.size() / 2 + 16);
        slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(gapStart_ + gapSize_), extra, T{});
        gapSize_ += extra;
    }

    std::vector<T> slots_;
    size_t gapStart_ = 0;
    size_t gapSize_ = 0;
};

}  // namespace ui
