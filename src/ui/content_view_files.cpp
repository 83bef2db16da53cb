// ContentView's commands for the file list, the editor window and the dialogs.
#include "ui/content_view.h"

#include "library/category_paths.h"
#include "library/texts.h"
#include "ui/editor/editor_rules.h"

#include <QCoreApplication>

#include <algorithm>

namespace ui {

std::string ContentView::directoryLine() const {
    const Folder* folder = selectedFolder();
    return tr("Directory: %1").arg(folder ? QString::fromStdString(folder->path) : tr("Not set")).toStdString();
}

std::string ContentView::countLine() const {
    const Folder* folder = selectedFolder();
    return tr("%1 of %n files · Double-click to edit. Clear search to reorder.", nullptr,
              folder ? int(folder->items.size()) : 0)
        .arg(visibleItems().size())
        .toStdString();
}

FileDropState ContentView::fileDropState() const {
    const Folder* folder = selectedFolder();
    return {hasSelectedLocalFolder(), search_.isEmpty(),    selectedFolderID_,
            draggedFileID_,           draggedFileFolderID_, folder ? &folder->items : nullptr};
}

bool ContentView::canDropFile(const std::string& targetID) const { return ui::canDropFile(fileDropState(), targetID); }

// A drag starts only on a local folder with an empty search; it records the dragged file and its
// folder, clears any stale insertion marker, and returns the payload that dropFile later compares
// against.
std::optional<QByteArray> ContentView::beginFileDrag(const std::string& fileID) {
    if (!hasSelectedLocalFolder() || !search_.isEmpty() || !selectedFolderID_) return std::nullopt;
    draggedFileID_ = fileID;
    draggedFileFolderID_ = selectedFolderID_;
    setFileInsertion(std::nullopt);
    return QByteArray::fromStdString(fileDragPayload(*selectedFolderID_, fileID));
}

// Emits only on a real change, so repeated hover updates with the same insertion do not redraw the
// list.
void ContentView::setFileInsertion(std::optional<FileInsertion> insertion) {
    if (insertion == fileInsertion_) return;
    fileInsertion_ = std::move(insertion);
    emit fileInsertionChanged();
}

// The reorder is queued rather than run here so the store change happens after the drop event has
// returned. The drag state is cleared whether or not the drop was taken.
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
                // A payload from another window or another drag will not match the one built from
                // the captured ids, so that drop is ignored.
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
    // This may run after a queued hand-off, so the conditions are checked again: a changed
    // selection or a typed search in between cancels the reorder.
    if (!hasSelectedLocalFolder() || !search_.isEmpty() || selectedFolderID_ != folderID) return;
    const auto ids = reorderedIDs(selectedFolder()->items, draggedID, targetID, position);
    // When reorderedIDs yields no order, for example a drop that changes nothing, no store
    // operation is posted.
    if (!ids) return;
    // The folder switches to a custom sort order holding the full new id order, not just the moved
    // file.
    change([folderID, ids = std::move(*ids)](library::LibraryStore& store) {
        return store.setSortOrder(folderID, library::SortOrder::custom, ids);
    });
}

void ContentView::moveFile(const std::string& fileID, int step) {
    const Folder* folder = selectedFolder();
    if (!hasSelectedLocalFolder() || !search_.isEmpty() || folder == nullptr) return;
    const auto& items = folder->items;
    const auto at = std::ranges::find_if(items, [&](const auto& item) { return item.id == fileID; });
    // For items [a, b, c], moving b with step -1 gives target 0, so b goes before a. Moving c with
    // step +1 gives target 3, which the next line rejects. The distance is computed before the end
    // check, which is valid because end minus begin is a defined distance.
    const auto target = (at - items.begin()) + step;
    if (at == items.end() || target < 0 || target >= std::ssize(items)) return;
    applyFileReorder(*selectedFolderID_, fileID, items[size_t(target)].id,
                     step < 0 ? FileInsertion::Position::before : FileInsertion::Position::after);
}

void ContentView::requestFileDeletion(const std::string& fileID) {
    const Folder* folder = selectedFolder();
    // The item is copied into the pending deletion, so the confirmation acts on the name seen now
    // even if a refresh changes the list meanwhile.
    if (!selectedFolderID_ || folder == nullptr) return;
    const auto item = std::ranges::find_if(folder->items, [&](const auto& i) { return i.id == fileID; });
    if (item == folder->items.end()) return;
    pendingDeletion_ = PendingDeletion{*selectedFolderID_, *item};
    emit presentationChanged();
}

void ContentView::openNewFile() { openEditor(MarkdownEditor{}); }

void ContentView::editFile(const std::string& fileID) {
    const Folder* folder = selectedFolder();
    // Only one editor at a time; a second double-click while one is open does nothing.
    if (folder == nullptr || editor_) return;
    const auto item = std::ranges::find_if(folder->items, [&](const auto& i) { return i.id == fileID; });
    if (item == folder->items.end()) return;
    // The last scan may be seconds old; saving or renaming its text would lose newer text.
    worker_.post(
        this,
        [folderID = folder->id, name = item->name](library::LibraryStore& store) {
            return store.openFile(folderID, name);
        },
        [this, folderID = folder->id, name = item->name](base::Result<library::OpenedFile> opened) {
            // A read failure goes to the alert and no editor opens.
            if (!opened) {
                setError(opened.error().message);
                return;
            }
            // If the user selected another folder while the file was being read, the editor stays
            // closed, because openEditor would bind it to the wrong folder.
            if (selectedFolderID_ != folderID) return;
            // The fingerprint read with the text travels into the editor so a later save can
            // refuse to overwrite a file changed on disk since.
            openEditor(
                MarkdownEditor{QUuid::createUuid(), name, name, std::move(opened->content), opened->fingerprint});
        });
}

void ContentView::openSearchResult(size_t row) {
    if (row >= librarySearch_.results().size()) return;
    // The result is copied before close(), so the row stays usable whatever close() does to the
    // result list.
    const auto result = librarySearch_.results()[row];
    librarySearch_.close();
    selectFolder(result.folderID);
    // editFile looks the id up in the selected folder, so it opens only if selectFolder actually
    // selected the result's folder.
    editFile(result.itemID);
}

void ContentView::openEditor(MarkdownEditor editor) {
    // The editor's folder is fixed here, so its saves and reloads go to that folder even if the
    // selection changes while it is open.
    if (!hasSelectedLocalFolder() || editor_ || !selectedFolderID_) return;
    editorFolderID_ = *selectedFolderID_;
    editor_ = std::move(editor);
    emit presentationChanged();
}

void ContentView::closeEditor() {
    if (!editor_) return;
    editor_.reset();
    emit presentationChanged();
}

namespace {

// A failure of the system names what could not be written, and where.
base::Error withFileAndFolder(base::Error error, const std::string& name, const std::string& folderPath) {
    // Errors from the library's own domain already carry a user-facing message and pass through
    // unchanged; other failures are wrapped with the file name and folder path.
    if (error.domain == library::library_error::domain) return error;
    error.message = QCoreApplication::translate("ui::ContentView", "Unable to write “%1” in the folder “%2”: %3")
                        .arg(QString::fromStdString(name), QString::fromStdString(folderPath),
                             QString::fromStdString(error.message))
                        .toStdString();
    return error;
}

}  // namespace

void ContentView::saveToFolder(const std::string& folderID, const std::optional<std::string>& originalName,
                               const std::string& name, const std::string& content,
                               const std::optional<library::FileFingerprint>& expected, const SaveCompletion& done) {
    // The path is looked up here, on this thread, because folders_ belongs to the view; an unknown
    // folder falls back to its id in messages.
    const auto folder = std::ranges::find_if(*folders_, [&](const Folder& f) { return f.id == folderID; });
    worker_.post(
        this,
        [folderID, originalName, name = markdownFileName(name), content, expected,
         folderPath = folder != folders_->end() ? folder->path
                                                : folderID](library::LibraryStore& store) -> base::Result<Snapshot> {
            auto saved = store.saveFile(folderID, originalName, name, content, expected);
            if (!saved) return base::failure(withFileAndFolder(saved.error(), name, folderPath));
            return saved;
        },
        [this, done](base::Result<Snapshot> saved) {
            // A failure reaches only `done`, not the alert, so the editor can show it and stay
            // open.
            if (!saved) {
                done(base::failure(saved.error()));
                return;
            }
            // The saved list is shown before `done` runs, so the caller sees the updated folders.
            showFolders(std::move(*saved));
            done({});
        });
}

void ContentView::saveEditor(const std::string& name, const std::string& content,
                             const std::optional<library::FileFingerprint>& expected, const SaveCompletion& done) {
    // Without an open editor, `done` gets a folder-not-found failure at once, before returning.
    if (!editor_)
        return done(base::failure(
            library::library_error::make(library::library_error::folderNotFound, library::text::chooseFolderFirst)));
    saveToFolder(editorFolderID_, editor_->originalName, name, content, expected, done);
}

void ContentView::reloadEditor(const std::function<void(base::Result<library::OpenedFile>)>& done) {
    // A new file has no name on disk yet, so there is nothing to reload and `done` is never
    // called.
    if (!editor_ || !editor_->originalName) return;
    worker_.post(
        this,
        [folderID = editorFolderID_, name = *editor_->originalName](library::LibraryStore& store) {
            return store.openFile(folderID, name);
        },
        done);
}

void ContentView::confirmPendingAction() {
    // A pending folder removal takes precedence and also drops any pending file deletion. The
    // dialog closes before the store operation is queued, so it does not wait for the disk.
    if (pendingFolderRemoval_) {
        const std::string folderID = *pendingFolderRemoval_;
        pendingFolderRemoval_.reset();
        pendingDeletion_.reset();
        emit presentationChanged();
        change([folderID](library::LibraryStore& store) { return store.removeFolder(folderID); });
        return;
    }
    if (!pendingDeletion_) return;
    // Copied before reset, since the store closure must outlive the pending state.
    const PendingDeletion deletion = *pendingDeletion_;
    pendingDeletion_.reset();
    emit presentationChanged();
    change([folderID = deletion.folderID, name = deletion.item.name](library::LibraryStore& store) {
        return store.moveFileToTrash(folderID, name);
    });
}

void ContentView::cancelPendingAction() {
    // Emits only when a confirmation was actually open.
    if (!pendingDeletion_ && !pendingFolderRemoval_) return;
    pendingDeletion_.reset();
    pendingFolderRemoval_.reset();
    emit presentationChanged();
}

// No signal: the draft is read only when the sheet is saved.
void ContentView::setCategoryDraft(std::string draft) { categoryDraft_ = std::move(draft); }

void ContentView::saveCategory() {
    // Every "Save" closes the sheet, whatever follows.
    categoryEditor_ = false;
    emit presentationChanged();
    if (!categoryFolderID_) return;
    // A draft that does not parse shows the alert and changes nothing in the store.
    const auto levels = library::parseCategoryPath(categoryDraft_);
    if (!levels) {
        setError(std::string(library::text::invalidCategoryPath));
        return;
    }
    change([id = *categoryFolderID_, levels = *levels](library::LibraryStore& store) {
        return store.setCategory(id, levels);
    });
}

void ContentView::cancelCategoryEdit() {
    // Closing keeps the draft and folder id; beginCategoryEdit sets them afresh.
    if (!categoryEditor_) return;
    categoryEditor_ = false;
    emit presentationChanged();
}

}  // namespace ui
