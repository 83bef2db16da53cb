/*
 * Builds the manager window around a ContentView: a header, then a body whose splitter holds the
 * sidebar and the detail pane above a footer, with the public library's section and pane placed
 * into them. The window shows what ContentView presents: errors in a reused message box, the
 * editor through its window controller, a preview sheet, the folder picker and the library search
 * sheet, each opened when the content asks for it, with its outcome reported back. Startup is
 * staged: ContentView starts before the widgets are built, the texts load on the first painted
 * frame or a second after showing, and started is emitted once both the content has started and
 * that frame is painted. The free functions close open editors in every manager window before
 * quitting or ending a session.
 */
#include "ui/main_window.h"

#include "ui/accessible_roles.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/detail_pane.h"
#include "ui/dialogs/dialog_presenter.h"
#include "ui/dialogs/plain_message_box.h"
#include "ui/editor/markdown_editor_window_controller.h"
#include "ui/file_list/file_list_pane.h"
#include "ui/file_list/file_list_view.h"
#include "ui/footer_bar.h"
#include "ui/header_band.h"
#include "ui/plain_text.h"
#include "ui/public_library/remote_library_pane.h"
#include "ui/public_library/remote_library_section.h"
#include "ui/public_library/remote_prompt_preview.h"
#include "ui/sidebar_panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListView>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <ranges>

namespace ui {

namespace {

// The window cannot shrink below this size.
constexpr int smallestWidth = 760;
constexpr int smallestHeight = 510;
// QSettings keys for the saved window geometry and splitter state.
const QString geometryKey = QStringLiteral("managerWindow/geometry");
const QString splitterKey = QStringLiteral("managerWindow/split");
// Ctrl+Q on every desktop, also where the platform names no standard key for quitting.
const QKeySequence quitKeys(Qt::CTRL | Qt::Key_Q);
// How long after the first show the texts load when no frame has been painted.
constexpr int textsAtTheLatestMilliseconds = 1000;

// The body's soft gradient; it also tells when the window's first frame is painted.
class Body : public QWidget {
public:
    explicit Body(std::function<void()> firstPaint, QWidget* parent = nullptr)
        : QWidget(parent),
          firstPaint_(std::move(firstPaint)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        paintBodyGradient(this);
        // std::exchange empties the callback before calling it, so only the first paint reports.
        if (firstPaint_) std::exchange(firstPaint_, nullptr)();
    }

private:
    std::function<void()> firstPaint_;
};

}  // namespace

MainWindow::MainWindow(ContentView& contentView, QWidget* parent)
    : QMainWindow(parent),
      contentView_(contentView),
      editorWindow_(std::make_unique<MarkdownEditorWindowController>()) {
    // The listing is read on the store's thread while the widgets are built, so that the
    // first frame can show it.
    contentView_.start();
    installAccessibleRoles();
    setWindowTitle(QStringLiteral("Corvanti AI Quillary"));
    setMinimumSize(smallestWidth, smallestHeight);

    auto* root = new QWidget(this);
    auto* rootColumn = new QVBoxLayout(root);
    rootColumn->setContentsMargins(0, 0, 0, 0);
    rootColumn->setSpacing(0);
    header_ = new HeaderBand(root);
    rootColumn->addWidget(header_);

    // The zero timer runs firstFramePainted after the paint event has returned, not inside it.
    auto* body = new Body([this] { QTimer::singleShot(0, this, &MainWindow::firstFramePainted); }, root);
    auto* bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(22, 22, 22, 22);
    bodyColumn->setSpacing(15);
    splitter_ = new QSplitter(Qt::Horizontal, body);
    splitter_->setChildrenCollapsible(false);
    sidebar_ = new SidebarPanel(contentView_, splitter_);
    detail_ = new DetailPane(contentView_, splitter_);
    splitter_->addWidget(sidebar_);
    splitter_->addWidget(detail_);
    // Only the detail pane grows with the window; the sidebar starts at 230 pixels.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({230, 600});
    // Handle 1 is the one between the sidebar and the detail pane.
    splitter_->handle(1)->setAccessibleName(tr("Sidebar width"));
    bodyColumn->addWidget(splitter_, 1);
    footer_ = new FooterBar(contentView_, body);
    bodyColumn->addWidget(footer_);
    rootColumn->addWidget(body, 1);
    setCentralWidget(root);
    resize(980, 680);

    auto* files = new FileListPane(contentView_);
    detail_->setFileList(files);
    connect(detail_, &DetailPane::newFileRequested, &contentView_, &ContentView::openNewFile);
    // Parented to the window, the presenter lives as long as it does.
    new DialogPresenter(contentView_, this);

    addPublicLibrary();
    orderFocus(files);
    addShortcuts();
    connect(footer_, &FooterBar::openURL, this, &MainWindow::openURL);
    connect(&contentView_, &ContentView::errorChanged, this, &MainWindow::showError);
    connect(&contentView_, &ContentView::presentationChanged, this, &MainWindow::showPresentations);
    connect(&contentView_.librarySearch(), &LibrarySearch::openChanged, this, &MainWindow::showLibrarySearch);
    // Whichever of this and firstFramePainted comes second emits started.
    connect(&contentView_, &ContentView::started, this, [this] {
        contentStarted_ = true;
        if (firstFramePainted_) emit started();
    });
    // Runs after the default resize, so a saved geometry replaces it.
    restoreViewState();
}

MainWindow::~MainWindow() = default;

void MainWindow::addPublicLibrary() {
    remoteSection_ = new RemoteLibrarySection(contentView_.remote());
    sidebar_->setRemoteSection(remoteSection_);
    remotePane_ = new RemoteLibraryPane(contentView_);
    detail_->setRemotePane(remotePane_);
    // One search text for the window: the pane shows it and edits it.
    connect(remotePane_, &RemoteLibraryPane::searchEdited, &contentView_, &ContentView::setSearch);
    // The content's search text is pushed back into the pane whenever it changes, whoever changed
    // it.
    connect(&contentView_, &ContentView::searchChanged, remotePane_,
            [this] { remotePane_->setSearch(contentView_.search()); });
    connect(remotePane_, &RemoteLibraryPane::previewRequested, &contentView_,
            [this](const library::MarkdownItem& item) { contentView_.setPreview(item); });
    connect(remotePane_, &RemoteLibraryPane::instructionsRequested, &contentView_,
            [this] { contentView_.showInstructions(true); });
}

// Tab follows the layout: sidebar, toolbar, search, files, footer. Hidden controls (the
// pane that is not shown) are passed over by Qt itself.
void MainWindow::orderFocus(FileListPane* files) {
    QWidget* const chain[]{
        sidebar_->addButton(),           sidebar_->folderTree(),
        remoteSection_->libraryButton(), remoteSection_->refreshButton(),
        remoteSection_->tree(),          detail_->addButton(),
        detail_->utilsButton(),          detail_->newButton(),
        detail_->sortButton(),           detail_->instructionsButton(),
        detail_->refreshButton(),        detail_->searchField(),
        detail_->searchAllButton(),      files->list(),
        remotePane_->helpButton(),       remotePane_->refreshButton(),
        remotePane_->searchField(),      remotePane_->list(),
        footer_->updatesButton(),        footer_->promotionLink(),
    };
    // setTabOrder links each control to the next, so Tab runs through the array in order.
    for (size_t at = 1; at < std::size(chain); ++at) setTabOrder(chain[at - 1], chain[at]);
}

void MainWindow::focusFirstControl() {
    // The tree while it has rows; an empty tree is no place to start.
    auto* tree = sidebar_->folderTree();
    QWidget* first = tree->model()->rowCount() > 0 ? static_cast<QWidget*>(tree) : sidebar_->addButton();
    first->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showPreview() {
    const auto& item = contentView_.preview();
    // A sheet for another item, or any sheet once the preview is cleared, is closed; disconnecting
    // first keeps its finished signal from clearing the preview the content now holds.
    if (previewSheet_ && (!item || previewSheet_->item() != *item)) {
        previewSheet_->disconnect(&contentView_);
        std::exchange(previewSheet_, nullptr)->close();
    }
    // Nothing to show, or the sheet for this item is already open.
    if (!item || previewSheet_) return;
    previewSheet_ = new RemotePromptPreview(*item, this);
    previewSheet_->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the sheet by hand clears the content's preview.
    connect(previewSheet_, &QDialog::finished, &contentView_, [this] { contentView_.setPreview(std::nullopt); });
    previewSheet_->open();
}

void MainWindow::showLibrarySearch() {
    // Opens one sheet at most; the sheet's own connections close it when the search closes.
    if (!contentView_.librarySearch().isOpen() || librarySearchSheet_) return;
    librarySearchSheet_ = new LibrarySearchSheet(contentView_, this);
    librarySearchSheet_->setAttribute(Qt::WA_DeleteOnClose);
    librarySearchSheet_->open();
}

void MainWindow::addShortcuts() {
    const auto add = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add(QKeySequence::Find, [this] {
        // Find goes to whichever of the two search fields is visible.
        for (auto* search : {detail_->searchField(), remotePane_->searchField()}) {
            if (!search->isVisible()) continue;
            search->setFocus(Qt::ShortcutFocusReason);
            search->selectAll();
        }
    });
    const auto refresh = [this] {
        // Refreshes only while the content allows folder commands.
        if (contentView_.canUseFolderCommands()) contentView_.refreshLibrary();
    };
    // Opening the search shows the sheet through openChanged and showLibrarySearch.
    add(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] { contentView_.librarySearch().open(); });
    add(QKeySequence::Refresh, refresh);
    // Ctrl+R works as well as the platform's own Refresh key.
    add(QKeySequence(Qt::CTRL | Qt::Key_R), refresh);
    add(QKeySequence::Open, [this] { contentView_.addFolder(); });
    add(QKeySequence::HelpContents, [this] { contentView_.showInstructions(true); });
    add(QKeySequence::New, [this] { contentView_.openNewFile(); });
    add(quitKeys, [] { quitAfterClosingEditors(); });
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show sets up focus and the texts' fallback timer.
    if (shown_) return;
    shown_ = true;
    // Should no frame come (a window never exposed), the texts do not wait for one.
    QTimer::singleShot(textsAtTheLatestMilliseconds, &contentView_, &ContentView::loadTexts);
    focusFirstControl();
    // The listing may come after the first frame: the tree then takes the first focus.
    connect(
        &contentView_, &ContentView::foldersChanged, this,
        [this] {
            // The connection ends after the first folder change, and focus moves only if it still
            // rests on the add button, so a control the user chose meanwhile keeps it.
            if (focusWidget() == sidebar_->addButton()) focusFirstControl();
        },
        Qt::SingleShotConnection);
    emit contentShown();
}

void MainWindow::firstFramePainted() {
    firstFramePainted_ = true;
    // The texts' decoding would have competed with the first frame for the processor.
    contentView_.loadTexts();
    emit firstFrameShown();
    if (contentStarted_) emit started();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The controller may refuse while it asks about unsaved changes; the callback closes this
    // window again once the editor has closed, and the QPointer turns null if the window was
    // deleted by then.
    if (!editorWindow_->requestClose([window = QPointer(this)] {
            if (window) window->close();
        })) {
        event->ignore();
        return;
    }
    // The view state is saved only when the close goes ahead.
    saveViewState();
    QMainWindow::closeEvent(event);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    editorWindow_->bringForward();
    QMainWindow::mousePressEvent(event);
}

void MainWindow::showEditor() {
    const auto& editor = contentView_.editor();
    // Nothing without an editor, or when its window already exists, so repeated presentation
    // changes open one editor window.
    if (!editor || editorWindow_->window()) return;
    editorWindow_->show(
        *editor, this,
        [this](const SaveRequest& request, const EditorActions::SaveCompletion& done) {
            contentView_.saveEditor(request.name, request.content, request.expected, done);
        },
        [this](const EditorActions::ReloadCompletion& done) { contentView_.reloadEditor(done); },
        [this] { contentView_.closeEditor(); });
    // The editor is where the keyboard is while it is open.
    auto* quit = new QShortcut(quitKeys, editorWindow_->window());
    connect(quit, &QShortcut::activated, this, [] { quitAfterClosingEditors(); });
}

namespace {

// QPointers, because closing editors can run event loops in which a window is deleted; the callers
// check each before use.
std::vector<QPointer<MainWindow>> managerWindows() {
    std::vector<QPointer<MainWindow>> windows;
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<MainWindow*>(widget)) windows.emplace_back(window);
    return windows;
}

}  // namespace

void quitAfterClosingEditors() {
    for (const auto& window : managerWindows()) {
        // Asked again once this editor has closed; a question still open there stops here.
        if (window && !window->editorWindow().requestClose([] { quitAfterClosingEditors(); })) return;
    }
    // Reached only when every editor closed at once, with no question left open.
    QApplication::quit();
}

// Returns false when some editor could not be closed; true once every manager window's editor is
// closed.
bool closeEditorsForSessionEnd(bool mayAsk) {
    for (const auto& window : managerWindows()) {
        if (!window) continue;
        auto& editor = window->editorWindow();
        if (!editor.window()) continue;
        if (!mayAsk) {
            // Without asking, an editor with changes or a save in progress stops the session end;
            // any other is closed with no callback.
            if (editor.window()->hasChanges() || editor.window()->saving()) return false;
            editor.requestClose({});
            continue;
        }
        // The session waits for the answer.
        QEventLoop answered;
        bool closed = false;
        // A declined close quits the local loop with closed still false.
        const auto declined =
            QObject::connect(&editor, &MarkdownEditorWindowController::closeDeclined, &answered, &QEventLoop::quit);
        // True means the editor closed at once; false means a question is open, and the loop waits
        // for either the callback or closeDeclined.
        if (!editor.requestClose([&] {
                closed = true;
                answered.quit();
            }))
            answered.exec();
        else closed = true;
        // The connection is dropped so later declines do not reach a finished loop.
        QObject::disconnect(declined);
        if (!closed) return false;
    }
    return true;
}

void MainWindow::restoreViewState() {
    const QSettings settings;
    // An empty value means nothing was saved, and the constructor's sizes stay.
    if (const auto geometry = settings.value(geometryKey).toByteArray(); !geometry.isEmpty()) restoreGeometry(geometry);
    if (const auto split = settings.value(splitterKey).toByteArray(); !split.isEmpty()) splitter_->restoreState(split);
}

void MainWindow::saveViewState() const {
    QSettings settings;
    settings.setValue(geometryKey, saveGeometry());
    settings.setValue(splitterKey, splitter_->saveState());
}

void MainWindow::showError() {
    const auto& error = contentView_.error();
    if (!error) {
        if (errorAlert_) errorAlert_->close();
        return;
    }
    // One alert is reused: a later error only replaces its informative text.
    if (!errorAlert_) {
        errorAlert_ = new QMessageBox(this);
        errorAlert_->setAttribute(Qt::WA_DeleteOnClose);
        errorAlert_->setWindowModality(Qt::WindowModal);
        errorAlert_->setIcon(QMessageBox::Warning);
        errorAlert_->setWindowTitle(ContentView::tr(errorAlertTitle));
        errorAlert_->setText(ContentView::tr(errorAlertTitle));
        errorAlert_->setTextFormat(Qt::PlainText);
        errorAlert_->setStandardButtons(QMessageBox::Ok);
        keepTitleVisible(errorAlert_);
        // Dismissing the alert clears the error in the content.
        connect(errorAlert_, &QMessageBox::finished, &contentView_, &ContentView::dismissError);
    }
    // The message quotes names and paths: never markup. setTextFormat covers only the main text.
    QStringList lines;
    // Each line of the error goes through displayName on its own, and the lines are joined again
    // with newlines.
    for (const auto line : std::views::split(std::string_view(*error), '\n'))
        lines << displayName(std::string_view(line.begin(), line.end()));
    errorAlert_->setInformativeText(lines.join(QChar('\n')));
    // The informative label is found by Qt's internal object name; when it is not found, the label
    // keeps the box's default text format.
    if (auto* message = errorAlert_->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        message->setTextFormat(Qt::PlainText);
    errorAlert_->open();
}

void MainWindow::showPresentations() {
    // The whole window is disabled while an editor is open.
    centralWidget()->setEnabled(!contentView_.editor());
    showEditor();
    showPreview();
    // One picker at most: a later presentation change does not open another.
    if (contentView_.showingFolderPicker() && !folderPicker_) {
        folderPicker_ = new QFileDialog(this);
        folderPicker_->setAttribute(Qt::WA_DeleteOnClose);
        folderPicker_->setWindowModality(Qt::WindowModal);
        folderPicker_->setFileMode(QFileDialog::Directory);
        folderPicker_->setOption(QFileDialog::ShowDirsOnly);
        // Cancelling passes an empty list, so the content hears the picker's outcome either way.
        connect(folderPicker_, &QFileDialog::finished, &contentView_, [this, picker = folderPicker_](int result) {
            std::vector<std::string> chosen;
            if (result == QDialog::Accepted)
                for (const auto& file : picker->selectedFiles()) chosen.push_back(file.toStdString());
            contentView_.folderPickerFinished(std::move(chosen));
        });
        folderPicker_->open();
    }
}

}  // namespace ui
