/*
 * Builds new FolderList values from an existing one without changing it. Each operation copies the
 * vector of shared pointers, changes one slot, and wraps the result, so folders left untouched
 * stay shared between the old list and the new one.
 */
#include "library/folder_list.h"

#include <algorithm>

namespace library {

FolderList::FolderList(std::vector<Folder> folders) {
    folders_.reserve(folders.size());
    for (auto& folder : folders) folders_.push_back(std::make_shared<const Folder>(std::move(folder)));
}

FolderList FolderList::replacing(size_t index, Folder folder) const {
    auto folders = folders_;
    // at() throws std::out_of_range for an index past the end.
    folders.at(index) = std::make_shared<const Folder>(std::move(folder));
    return FolderList(std::move(folders));
}

FolderList FolderList::removing(size_t index) const {
    auto folders = folders_;
    // No bounds check here: index must be below size().
    folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(index));
    return FolderList(std::move(folders));
}

FolderList FolderList::appending(Folder folder) const {
    auto folders = folders_;
    folders.push_back(std::make_shared<const Folder>(std::move(folder)));
    return FolderList(std::move(folders));
}

std::vector<Folder> FolderList::copies() const { return {begin(), end()}; }

bool FolderList::operator==(const FolderList& other) const {
    // Pointer equality comes first so shared folders skip the field-by-field comparison; lists of
    // different lengths are unequal.
    return std::ranges::equal(folders_, other.folders_,
                              [](const FolderPointer& a, const FolderPointer& b) { return a == b || *a == *b; });
}

}  // namespace library
