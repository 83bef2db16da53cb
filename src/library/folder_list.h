#pragma once

#include "library/library_records.h"

#include <compare>
#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace library {

// A list of folders that never changes once made. Its folders are shared by pointer with the
// lists it was made from, so changing one folder copies that folder alone, and any thread may
// read a list it holds without a lock.
class FolderList {
public:
    using FolderPointer = std::shared_ptr<const Folder>;

    // Walks the folders themselves, not their pointers.
    class const_iterator {
    public:
        using iterator_concept = std::random_access_iterator_tag;
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Folder;
        using difference_type = std::ptrdiff_t;
        using pointer = const Folder*;
        using reference = const Folder&;

        const_iterator() = default;
        explicit const_iterator(std::vector<FolderPointer>::const_iterator at) : at_(at) {}

        reference operator*() const { return **at_; }
        pointer operator->() const { return at_->get(); }
        reference operator[](difference_type offset) const { return *at_[offset]; }
        const_iterator& operator++() { return ++at_, *this; }
        const_iterator operator++(int) { return const_iterator(at_++); }
        const_iterator& operator--() { return --at_, *this; }
        const_iterator operator--(int) { return const_iterator(at_--); }
        const_iterator& operator+=(difference_type offset) { return at_ += offset, *this; }
        const_iterator& operator-=(difference_type offset) { return at_ -= offset, *this; }
        friend const_iterator operator+(const_iterator it, difference_type offset) { return it += offset; }
        friend const_iterator operator+(difference_type offset, const_iterator it) { return it += offset; }
        friend const_iterator operator-(const_iterator it, difference_type offset) { return it -= offset; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.at_ - b.at_; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.at_ == b.at_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.at_ <=> b.at_; }

    private:
        std::vector<FolderPointer>::const_iterator at_;
    };

    FolderList() = default;
    explicit FolderList(std::vector<Folder> folders);
    explicit FolderList(std::vector<FolderPointer> folders) : folders_(std::move(folders)) {}

    size_t size() const { return folders_.size(); }
    bool empty() const { return folders_.empty(); }
    const Folder& operator[](size_t index) const { return *folders_[index]; }
    const Folder& front() const { return *folders_.front(); }
    const Folder& back() const { return *folders_.back(); }
    const_iterator begin() const { return const_iterator(folders_.begin()); }
    const_iterator end() const { return const_iterator(folders_.end()); }
    const std::vector<FolderPointer>& pointers() const { return folders_; }

    // This list with the folder at `index` replaced; every other folder is shared.
    FolderList replacing(size_t index, Folder folder) const;
    FolderList removing(size_t index) const;
    FolderList appending(Folder folder) const;
    // Every folder copied, for a caller that changes them freely.
    std::vector<Folder> copies() const;

    // Equal folders in the same order; a shared folder is not compared field by field.
    bool operator==(const FolderList& other) const;

private:
    std::vector<FolderPointer> folders_;
};

// A list as one store operation left it; a caller can tell an unchanged list by the pointer.
using FolderSnapshot = std::shared_ptr<const FolderList>;

}  // namespace library
