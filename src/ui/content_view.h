#pragma once

#include "library/library_records.h"
#include "library/library_store.h"
#include "public_library/public_library_state.h"
#include "ui/file_list/file_insertion.h"
#include "ui/library_search/library_search.h"
#include "ui/live_library.h"
#include "ui/name_search.h"
#include "ui/store_worker.h"
#include "ui/view_records.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

inline constexpr const char* errorAlertTitle =
    QT_TRANSLATE_NOOP("ui::ContentView", "Unable to update Markdown library");
inline constexpr const char* appTypeValue = "Linux";

// The state of one manager window and every command it offers. It holds no widget:
// the widgets show its fields and call its commands, and tests drive it directly.
// Store operations run on the store's thread, one at a time and in order; their results
// (a new list of folders, a failure for the alert) are applied here when they arrive.
class ContentView : public QObject {
    Q_OBJECT

public:
    using Folder = library::Folder;

    // What the folder chooser returned: the chosen locations (none when cancelled) or its failure.
    using FolderPickerResult = base::Result<std::vector<std::string>>;
    // The folder list as one store operation left it; never changed once made.
    using Snapshot = LiveLibrary::Snapshot;
    using SaveCompletion = std::function<void(base::Result<void>)>;

    // `library` outlives the view; its refreshes show here too.
    ContentView(LiveLibrary& library, std::string version, public_library::PublicLibraryConnection connection = {},
                QObject* parent = nullptr);
    ~ContentView() override;

    // Fields, in the order the window's state lists them.
    const library::FolderList& folders() const { return *folders_; }
    // Unchanged between two reloads that found the same list.
    const Snapshot& folderSnapshot() const { return folders_; }
    const std::optional<std::string>& draggedFileID() const { return draggedFileID_; }
    const std::optional<std::string>& draggedFileFolderID() const { return draggedFileFolderID_; }
    const std::optional<FileInsertion>& fileInsertion() const { return fileInsertion_; }
    // The search of every linked folder; it follows the library as the window shows it.
    LibrarySearch& librarySearch() { return librarySearch_; }
    const LibrarySearch& librarySearch() const { return librarySearch_; }
    // The public library's fields (remoteCategories … remoteRequest).
    public_library::PublicLibraryState& remote() { return remote_; }
    const public_library::PublicLibraryState& remote() const { return remote_; }
    const QString& search() const { return search_; }
    bool categoryEditor() const { return categoryEditor_; }
    const std::string& categoryDraft() const { return categoryDraft_; }
    const std::optional<std::string>& categoryFolderID() const { return categoryFolderID_; }
    const std::vector<std::string>& addCategory() const { return addCategory_; }
    const std::optional<library::MarkdownItem>& preview() const { return preview_; }
    const std::optional<std::string>& selectedFolderID() const { return selectedFolderID_; }
    const std::optional<std::string>& reconnectingFolderID() const { return reconnectingFolderID_; }
    const std::optional<std::string>& pendingFolderRemoval() const { return pendingFolderRemoval_; }
    const std::optional<std::string>& error() const { return error_; }
    // Why the last refresh could not read each failed folder, by folder id; never an alert.
    const std::map<std::string, std::string>& unreadableFolders() const { return unreadableFolders_; }
    bool showingFolderPicker() const { return showingFolderPicker_; }
    bool showingInstructions() const { return showingInstructions_; }
    bool hublineLinkHovered() const { return hublineLinkHovered_; }
    // Set while the editor window should be shown; the widgets show it.
    const std::optional<MarkdownEditor>& editor() const { return editor_; }
    const std::optional<PendingDeletion>& pendingDeletion() const { return pendingDeletion_; }
    const QTimer& refreshTimer() const { return refreshTimer_; }
    const std::string& version() const { return version_; }
    const std::string& appType() const { return appType_; }

    // Derived values.
    const Folder* selectedFolder() const;
    bool hasSelectedLocalFolder() const;
    // The rows of the file list; they point into `folders` or the public library's items.
    std::vector<const library::MarkdownItem*> visibleItems() const;
    // The selected folder's category levels and name joined by " / "; empty without one.
    std::string breadcrumb() const;
    // The selected folder's name, or "My Prompts".
    std::string detailTitle() const;

    // Enabled rules of the commands that are not always enabled.
    bool canUseFolderCommands() const { return hasSelectedLocalFolder(); }
    bool canSort() const;

    // Start-up, in two steps so that the window's first frame waits for nothing but its own
    // widgets: start() reads the listing (names, categories, order) and shows it, and starts
    // the refresh timer; loadTexts(), once that frame is up, loads the library with its texts,
    // rescans it when that succeeded and starts the public catalog. `started` follows once
    // the load and the rescan are shown. loadTexts() acts once.
    void start();
    void loadTexts();
    // The first half of loadTexts(): migrate and read; a failure sets `error`.
    void loadLibrary();
    // False while only the listing is shown: items carry no text yet. An editor reads its
    // file from the disk, so it opens all the same.
    bool textsLoaded() const { return textsLoaded_; }
    // No store operation is running or waiting, and every result has been applied.
    bool storeIdle() const { return worker_.isIdle(); }

    // The refresh timer's step: refreshes the folders that no watch follows (every folder
    // when none is watched); does nothing while a modal state is open.
    void timerTick();
    // The "Refresh" command: rescan everything and report warnings and failures.
    void refreshLibrary();

    // Commands.
    void addFolder();
    void reconnectFolder();
    void folderPickerFinished(const FolderPickerResult& result);
    void selectFolder(const std::string& folderID);
    void setSearch(const QString& text);
    void moveSelectedFolder(int step);
    // Drop of a text item on the row of `targetFolderID`; foreign text is ignored.
    void dropFolderText(const QString& text, const std::string& targetFolderID);
    void requestFolderRemoval();
    void beginCategoryEdit(const std::string& folderID);
    void beginCategoryEditForSelection();
    void sortSelectedFolder(library::SortOrder order);
    void showInstructions(bool shown);
    // A public prompt for the preview sheet; none closes it.
    void setPreview(std::optional<library::MarkdownItem> item);
    void setHublineLinkHovered(bool hovered);
    void dismissError();

    // The folder drag payload of one folder.
    static QString folderDragText(const std::string& folderID);

    // The file list: its two lines of text, its rows' commands and their drag and drop.
    // "Directory: " and the selected folder's path, or "Not set".
    std::string directoryLine() const;
    // "{n} of {m} files · Double-click to edit. Clear search to reorder."
    std::string countLine() const;
    FileDropState fileDropState() const;
    bool canDropFile(const std::string& targetID) const;
    // Starts a row drag: its payload, or none when no drag may start now.
    std::optional<QByteArray> beginFileDrag(const std::string& fileID);
    void setFileInsertion(std::optional<FileInsertion> insertion);
    // A drop on a row: whether it was taken. The reorder follows once the drop event is
    // over, and only when the payload is the one this window's drag carries.
    bool dropFile(const std::string& targetID, const QByteArray& payload, FileInsertion::Position position);
    // Alt+Up (-1) and Alt+Down (+1) on a row: the file moves one place as a drop on its
    // neighbour would move it, through the same store call, and only while a drop could.
    void moveFile(const std::string& fileID, int step);
    // The trash button of a row: asks for confirmation.
    void requestFileDeletion(const std::string& fileID);

    // Opens the editor on a new file, or on a file of the selected folder as it is on disk now.
    void openNewFile();
    void editFile(const std::string& fileID);
    // The editor's "Save": the name gets its extension, the store writes the file unless it
    // no longer holds `expected`, and the library is refreshed with its warnings reported
    // here, not in the editor. The outcome reaches `done`, which may run later.
    void saveToFolder(const std::string& folderID, const std::optional<std::string>& originalName,
                      const std::string& name, const std::string& content,
                      const std::optional<library::FileFingerprint>& expected, const SaveCompletion& done);
    // saveToFolder for the open editor's folder and file.
    void saveEditor(const std::string& name, const std::string& content,
                    const std::optional<library::FileFingerprint>& expected, const SaveCompletion& done);
    // The open editor's file read again.
    void reloadEditor(const std::function<void(base::Result<library::OpenedFile>)>& done);
    // The editor window has closed.
    void closeEditor();
    // A result of the library search: the search closes, its folder is selected and the file
    // opens in the editor as it is on disk now.
    void openSearchResult(size_t row);

    // The confirmation's destructive button ("Remove Folder" or "Move to Trash"); "Cancel"
    // and every other way of dismissing it.
    void confirmPendingAction();
    void cancelPendingAction();
    // The "Organize Folder" sheet.
    void setCategoryDraft(std::string draft);
    void saveCategory();
    void cancelCategoryEdit();

signals:
    void foldersChanged();
    // selectedFolderID or the public library's selection changed.
    void selectionChanged();
    void searchChanged();
    void errorChanged();
    void unreadableFoldersChanged();
    // The folder picker, a sheet, a confirmation or the editor opened or closed.
    void presentationChanged();
    void hublineLinkHoveredChanged();
    void fileInsertionChanged();
    // The start-up's load and rescan are shown.
    void started();

private:
    // Runs `operation` on the store's thread and shows the list it leaves; its failure
    // reaches the alert. `beforeShowing` runs first, on success only, with that list.
    void change(std::function<base::Result<Snapshot>(library::LibraryStore&)> operation,
                std::function<void(const Snapshot&)> beforeShowing = {});
    // Rescans every folder; failures and warnings reach the alert only when `report`.
    void refresh(bool report, std::function<void()> then = {});
    // Shows what a refresh of `scope` left, and why its folders could not be read.
    void showRefresh(const LiveLibrary::Refreshed& refreshed, const LiveLibrary::Scope& scope, bool report);
    // Replaces `folders` only when the list differs or its texts arrived, and keeps a folder
    // selected.
    void showFolders(Snapshot snapshot, bool textsArrived = false);
    void setError(std::string message);
    void moveFolder(size_t from, size_t to);
    bool refreshPaused() const;
    void setSelectedFolderID(std::optional<std::string> id);
    void openEditor(MarkdownEditor editor);
    void applyFileReorder(const std::string& folderID, const std::string& draggedID, const std::string& targetID,
                          FileInsertion::Position position);

    LiveLibrary& library_;
    StoreWorker& worker_;
    int publicJobs_ = 0;  // of the worker's pending jobs, those of the public library
    Snapshot folders_;
    bool textsLoaded_ = true;
    bool textsRequested_ = false;
    std::optional<std::string> draggedFileID_;
    std::optional<std::string> draggedFileFolderID_;
    std::optional<FileInsertion> fileInsertion_;
    public_library::PublicLibraryState remote_;
    LibrarySearch librarySearch_;
    QString search_;
    // Asked each time the rows are; remembers the names and the last result.
    mutable NameSearch nameSearch_;
    bool categoryEditor_ = false;
    std::string categoryDraft_;
    std::optional<std::string> categoryFolderID_;
    std::vector<std::string> addCategory_;
    std::optional<library::MarkdownItem> preview_;
    std::optional<std::string> selectedFolderID_;
    std::optional<std::string> reconnectingFolderID_;
    std::optional<std::string> pendingFolderRemoval_;
    std::optional<std::string> error_;
    std::map<std::string, std::string> unreadableFolders_;
    bool showingFolderPicker_ = false;
    bool showingInstructions_ = false;
    bool hublineLinkHovered_ = false;
    std::optional<MarkdownEditor> editor_;
    std::string editorFolderID_;
    std::optional<PendingDeletion> pendingDeletion_;
    QTimer refreshTimer_;
    std::string version_;
    std::string appType_ = appTypeValue;
};

}  // namespace ui
