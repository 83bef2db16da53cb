#pragma once

#include "ui/library_search/library_search_sheet.h"
#include "ui/public_library/remote_prompt_preview.h"

#include <QFileDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include <memory>

class QSplitter;

namespace ui {

class ContentView;
class DetailPane;
class FileListPane;
class FooterBar;
class HeaderBand;
class RemoteLibraryPane;
class RemoteLibrarySection;
class MarkdownEditorWindowController;
class SidebarPanel;

// The manager window: header band, the split of sidebar and detail, and the footer.
// It shows a ContentView's state and hands every user action to it.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(ContentView& contentView, QWidget* parent = nullptr);
    ~MainWindow() override;

    ContentView& contentView() const { return contentView_; }
    HeaderBand* header() const { return header_; }
    SidebarPanel* sidebar() const { return sidebar_; }
    DetailPane* detail() const { return detail_; }
    FooterBar* footer() const { return footer_; }
    RemoteLibrarySection* remoteSection() const { return remoteSection_; }
    RemoteLibraryPane* remotePane() const { return remotePane_; }
    RemotePromptPreview* previewSheet() const { return previewSheet_; }
    QSplitter* splitter() const { return splitter_; }
    QMessageBox* errorAlert() const { return errorAlert_; }
    QFileDialog* folderPicker() const { return folderPicker_; }
    LibrarySearchSheet* librarySearchSheet() const { return librarySearchSheet_; }
    MarkdownEditorWindowController& editorWindow() const { return *editorWindow_; }

signals:
    // The window's content was shown for the first time.
    void contentShown();
    // The window's first frame is painted.
    void firstFrameShown();
    // The first frame is on screen and the library's load and first rescan are shown.
    void started();
    // A link for the default browser.
    void openURL(const QUrl& url);

protected:
    void showEvent(QShowEvent* event) override;
    // An open editor closes first, asking when it holds changes; the window stays until it has.
    void closeEvent(QCloseEvent* event) override;
    // A click on the window while the editor blocks it brings the editor forward.
    void mousePressEvent(QMouseEvent* event) override;

private:
    void addShortcuts();
    void orderFocus(FileListPane* files);
    void focusFirstControl();
    void showError();
    void showPresentations();
    void showEditor();
    void addPublicLibrary();
    void showPreview();
    void showLibrarySearch();
    void firstFramePainted();
    void restoreViewState();
    void saveViewState() const;

    ContentView& contentView_;
    HeaderBand* header_;
    SidebarPanel* sidebar_;
    DetailPane* detail_;
    FooterBar* footer_;
    RemoteLibrarySection* remoteSection_ = nullptr;
    RemoteLibraryPane* remotePane_ = nullptr;
    QPointer<RemotePromptPreview> previewSheet_;
    QSplitter* splitter_;
    QPointer<QMessageBox> errorAlert_;
    QPointer<QFileDialog> folderPicker_;
    QPointer<LibrarySearchSheet> librarySearchSheet_;
    std::unique_ptr<MarkdownEditorWindowController> editorWindow_;
    bool shown_ = false;
    bool firstFramePainted_ = false;
    bool contentStarted_ = false;
};

// Quits the app once the editor of every manager window has closed; an edited editor
// asks first, and keeping on editing there cancels the quit.
void quitAfterClosingEditors();
// For the end of the desktop session: closes every editor, asking about changes when
// `mayAsk` (and waiting for the answer). False when an editor stays open: the session
// should not end.
bool closeEditorsForSessionEnd(bool mayAsk);

}  // namespace ui
