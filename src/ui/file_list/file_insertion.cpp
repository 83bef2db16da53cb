/*
 * Supports reordering files by dragging one row onto another. It builds the drag payload, decides
 * whether a drop lands before or after the target row, decides whether a drop is allowed, and
 * computes the resulting order of IDs. reorderedIDs returns nothing whenever the move would leave
 * the order unchanged.
 */
#include "ui/file_list/file_insertion.h"

#include <algorithm>

namespace ui {

std::string fileDragPayload(std::string_view folderID, std::string_view fileID) {
    std::string payload = fileDragPayloadPrefix;
    // The payload is the prefix followed by folderID, a colon and fileID.
    payload.append(folderID).append(":").append(fileID);
    return payload;
}

FileInsertion::Position insertionPosition(double distanceFromTop, double rowHeight) {
    // The upper half of a row means before. With rowHeight 30, a distance of 14.9 gives before and
    // 15 gives after.
    return distanceFromTop < rowHeight / 2 ? FileInsertion::Position::before : FileInsertion::Position::after;
}

void clearInsertion(std::optional<FileInsertion>& insertion, std::string_view rowID) {
    // Clears only when the insertion still targets this row, so leaving an old row does not erase
    // a newer target.
    if (insertion && insertion->targetID == rowID) insertion.reset();
}

namespace {

bool holdsItem(const std::vector<library::MarkdownItem>& items, std::string_view id) {
    return std::ranges::any_of(items, [&](const library::MarkdownItem& item) { return item.id == id; });
}

}  // namespace

bool canDropFile(const FileDropState& state, std::string_view targetID) {
    if (!state.hasSelectedLocalFolder || !state.searchEmpty || state.items == nullptr) return false;
    // Refuses when no folder is selected or the dragged file comes from another folder; an unset
    // dragged folder never equals a set one.
    if (!state.selectedFolderID || state.selectedFolderID != state.draggedFileFolderID) return false;
    if (!state.draggedFileID || *state.draggedFileID == targetID) return false;
    return holdsItem(*state.items, *state.draggedFileID) && holdsItem(*state.items, targetID);
}

std::optional<std::vector<std::string>> reorderedIDs(const std::vector<library::MarkdownItem>& items,
                                                     std::string_view draggedID, std::string_view targetID,
                                                     FileInsertion::Position position) {
    auto indexOf = [&](std::string_view id) {
        return std::ranges::find_if(items, [&](const library::MarkdownItem& item) { return item.id == id; }) -
               items.begin();
    };
    const auto from = static_cast<size_t>(indexOf(draggedID));
    const auto target = static_cast<size_t>(indexOf(targetID));
    // A missing ID makes indexOf return the size, which fails the bounds test.
    if (from >= items.size() || target >= items.size() || from == target) return std::nullopt;

    std::vector<std::string> current;
    current.reserve(items.size());
    for (const auto& item : items) current.push_back(item.id);

    // The offset counts in the list before the removal.
    size_t offset = position == FileInsertion::Position::before ? target : target + 1;
    std::vector<std::string> moved = current;
    std::string dragged = std::move(moved[from]);
    moved.erase(moved.begin() + static_cast<std::ptrdiff_t>(from));
    // Removing the dragged item shifts later positions down by one. With A B C D, dragging A (0)
    // after C (2) gives offset 3, less 1 is 2, and the order becomes B C A D.
    if (offset > from) --offset;
    moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(offset), std::move(dragged));
    // Dropping A before B in A B C gives A B C again, which is reported as no change.
    if (moved == current) return std::nullopt;
    return moved;
}

}  // namespace ui
