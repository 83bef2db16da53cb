#pragma once

#include "library/file_operations.h"
#include "library/library_records.h"

#include <QUuid>

#include <optional>
#include <string>

namespace ui {

// Where the insertion marker of a file drag is drawn.
struct FileInsertion {
    enum class Position { before, after };
    std::string targetID;
    Position position = Position::before;

    bool operator==(const FileInsertion&) const = default;
};

// The file open in the editor window.
struct MarkdownEditor {
    QUuid id = QUuid::createUuid();
    std::optional<std::string> originalName;  // none for a new file
    std::string name;
    std::string content;
    // What the file held when it was read; none for a new file.
    std::optional<library::FileFingerprint> onDisk;

    bool operator==(const MarkdownEditor&) const = default;
};

// A file awaiting the confirmation of its move to the Trash.
struct PendingDeletion {
    std::string folderID;
    library::MarkdownItem item;

    bool operator==(const PendingDeletion&) const = default;
};

}  // namespace ui
