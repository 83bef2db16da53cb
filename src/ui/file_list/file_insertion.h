#pragma once

#include "library/library_records.h"
#include "ui/view_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// The private drag type of file rows and the prefix of its payload.
inline constexpr const char* fileDragType = "com.corvanti.quillary.file-reorder";
inline constexpr const char* fileDragPayloadPrefix = "com.corvanti.quillary.reorder:";

// "com.corvanti.quillary.reorder:" + folder id + ":" + file id.
std::string fileDragPayload(std::string_view folderID, std::string_view fileID);

// Above the middle of the row is before; the middle itself already counts as after.
FileInsertion::Position insertionPosition(double distanceFromTop, double rowHeight);

// Clears the marker only when it belongs to this row.
void clearInsertion(std::optional<FileInsertion>& insertion, std::string_view rowID);

// The window's state that decides whether a dragged file may land on a row.
struct FileDropState {
    bool hasSelectedLocalFolder = false;
    bool searchEmpty = true;  // untrimmed: even spaces switch reordering off
    std::optional<std::string> selectedFolderID;
    std::optional<std::string> draggedFileID;
    std::optional<std::string> draggedFileFolderID;
    const std::vector<library::MarkdownItem>* items = nullptr;  // of the selected folder
};

bool canDropFile(const FileDropState& state, std::string_view targetID);

// The ids after moving `draggedID` directly before or after `targetID`; none when either
// is missing, when they are the same file, or when the order would not change.
std::optional<std::vector<std::string>> reorderedIDs(const std::vector<library::MarkdownItem>& items,
                                                     std::string_view draggedID, std::string_view targetID,
                                                     FileInsertion::Position position);

}  // namespace ui
