// ContentView's commands for the file list, the editor window and the dialogs.
#include "ui/content_view.h"

#include "library/category_paths.h"
#include "library/texts.h"
#include "ui/editor/editor_rules.h"

#include <QApplication>

#include <algorithm>

namespace ui {

std::string ContentView::directoryLine() const {
    const Folder* folder = selectedFolder();
    return "Directory: " + (folder ? folder->path : std::string("Not set"));
}

std::string ContentView::countLine() const {
    const Folder* folder = selectedFolder();
    return std::to_string(visibleItems().size()) + " of " + std::to_string(folder ? folder->items.size() : 0) +
           " files · Double-click to edit. Clear search to reorder.";
}

FileDropState ContentView::fileDropState() const {
    const Folder* folder = selectedFolder();
    return {hasSelectedLocalFolder(), search_.isEmpty(),    selectedFolderID_,
            draggedFileID_,           draggedFileFolderID_, folder ? &folder->items : nullptr};
}

bool ContentView::canDropFile(const std::string& targetID) const { return ui::canDropFile(fileDropState(), targetID); }

std::optional<QByteArray> ContentView::beginFileDrag(const std::string& fileID) {
    if (!hasSelectedLocalFolder() || !search_.isEmpty() || !selectedFolderID_) return std::nullopt;
    draggedFileID_ = fileID;
    draggedFileFolderID_ = selectedFolderID_;
    setFileInsertion(std::nullopt);
    return QByteArray::fromStdString(fileDragPayload(*selectedFolderID_, fileID));
}

void ContentView::setFileInsertion(std::optional<FileInsertion> insertion) {
    if (insertion == fileInsertion_) return;
    fileInsertion_ = std::move(insertion);
    emit fileInsertionChanged();
}

bool ContentView::dropFile(const std::string& targetID, const QByteArray& payload, FileInsertion::Position position) {
    bool taken = false;
    if (canDropFile(targetID)) {
        const std::string folderID = *selectedFolderID_;
        const std::string draggedID = *draggedFileID_;
        taken = true;
        // The ids travel with the hand-off: a selection changed in between stops the reorder.
        QMetaObject::invokeMethod(
            this,
            [this, payload, folderID, draggedID, targetID, position] {
                if (payload.toStdString() != fileDragPayload(folderID, draggedID)) return;
                applyFileReorder(folderID, draggedID, targetID, position);
            },
            Qt::QueuedConnection);
    }
    draggedFileID_.reset();
    draggedFileFolderID_.reset();
    return taken;
}

void ContentView::applyFileReorder(const std::string& folderID, const std::string& draggedID,
                                   const std::string& targetID, FileInsertion::Position position) {
    if (!hasSelectedLocalFolder() || !search_.isEmpty() || selectedFolderID_ != folderID) return;
    const auto ids = reorderedIDs(selectedFolder()->items, draggedID, targetID, position);
    if (!ids) return;
    if (auto stored = store_.setSortOrder(folderID, library::SortOrder::custom, *ids); !stored) {
        setError(stored.error().message);
        return;
    }
    if (auto reloaded = reloadFolders(); !reloaded) setError(reloaded.error().message);
}

void ContentView::requestFileDeletion(const std::string& fileID) {
    const Folder* folder = selectedFolder();
    if (!selectedFolderID_ || folder == nullptr) return;
    const auto item = std::ranges::find_if(folder->items, [&](const auto& i) { return i.id == fileID; });
    if (item == folder->items.end()) return;
    pendingDeletion_ = PendingDeletion{*selectedFolderID_, *item};
    emit presentationChanged();
}

void ContentView::openNewFile(QWidget* parentWindow) { openEditor(MarkdownEditor{}, parentWindow); }

void ContentView::editFile(const std::string& fileID, QWidget* parentWindow) {
    const Folder* folder = selectedFolder();
    if (folder == nullptr) return;
    const auto item = std::ranges::find_if(folder->items, [&](const auto& i) { return i.id == fileID; });
    if (item == folder->items.end()) return;
    openEditor(MarkdownEditor{QUuid::createUuid(), item->name, item->name, item->content}, parentWindow);
}

void ContentView::openEditor(MarkdownEditor editor, QWidget* parentWindow) {
    if (!hasSelectedLocalFolder() || editor_ || !selectedFolderID_) return;
    const std::string folderID = *selectedFolderID_;
    if (QWidget* active = QApplication::activeWindow()) parentWindow = active;
    editor_ = editor;
    emit presentationChanged();
    editorWindow_->show(
        editor, parentWindow,
        [this, folderID, originalName = editor.originalName](const std::string& name, const std::string& content) {
            return saveToFolder(folderID, originalName, name, content);
        },
        [this] {
            editor_.reset();
            emit presentationChanged();
        });
}

base::Result<void> ContentView::saveToFolder(const std::string& folderID,
                                             const std::optional<std::string>& originalName, const std::string& name,
                                             const std::string& content) {
    if (auto saved = store_.saveFile(folderID, originalName, markdownFileName(name), content); !saved) return saved;
    refreshLibrary();
    return {};
}

void ContentView::confirmPendingAction() {
    if (pendingFolderRemoval_) {
        const std::string folderID = *pendingFolderRemoval_;
        pendingFolderRemoval_.reset();
        pendingDeletion_.reset();
        emit presentationChanged();
        if (auto removed = store_.removeFolder(folderID); !removed) {
            setError(removed.error().message);
            return;
        }
        if (auto reloaded = reloadFolders(); !reloaded) setError(reloaded.error().message);
        return;
    }
    if (!pendingDeletion_) return;
    const PendingDeletion deletion = *pendingDeletion_;
    pendingDeletion_.reset();
    emit presentationChanged();
    if (auto trashed = store_.moveFileToTrash(deletion.folderID, deletion.item.name); !trashed) {
        setError(trashed.error().message);
        return;
    }
    refreshLibrary();
}

void ContentView::cancelPendingAction() {
    if (!pendingDeletion_ && !pendingFolderRemoval_) return;
    pendingDeletion_.reset();
    pendingFolderRemoval_.reset();
    emit presentationChanged();
}

void ContentView::setCategoryDraft(std::string draft) { categoryDraft_ = std::move(draft); }

void ContentView::saveCategory() {
    // Every "Save" closes the sheet, whatever follows.
    categoryEditor_ = false;
    emit presentationChanged();
    if (!categoryFolderID_) return;
    const auto levels = library::parseCategoryPath(categoryDraft_);
    if (!levels) {
        setError(std::string(library::text::invalidCategoryPath));
        return;
    }
    if (auto stored = store_.setCategory(*categoryFolderID_, *levels); !stored) {
        setError(stored.error().message);
        return;
    }
    if (auto reloaded = reloadFolders(); !reloaded) setError(reloaded.error().message);
}

void ContentView::cancelCategoryEdit() {
    if (!categoryEditor_) return;
    categoryEditor_ = false;
    emit presentationChanged();
}

}  // namespace ui
