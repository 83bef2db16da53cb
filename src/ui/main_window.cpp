#include "ui/main_window.h"

#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/detail_pane.h"
#include "ui/dialogs/dialog_presenter.h"
#include "ui/file_list/file_list_pane.h"
#include "ui/footer_bar.h"
#include "ui/header_band.h"
#include "ui/public_library/remote_library_pane.h"
#include "ui/public_library/remote_library_section.h"
#include "ui/public_library/remote_prompt_preview.h"
#include "ui/sidebar_panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QSettings>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int smallestWidth = 760;
constexpr int smallestHeight = 510;
const QString geometryKey = QStringLiteral("managerWindow/geometry");
const QString splitterKey = QStringLiteral("managerWindow/split");

// The body's soft gradient; it also tells when the window's first frame is painted.
class Body : public QWidget {
public:
    explicit Body(std::function<void()> firstPaint, QWidget* parent = nullptr)
        : QWidget(parent),
          firstPaint_(std::move(firstPaint)) {}

protected:
    void paintEvent(QPaintEvent*) override {
        paintBodyGradient(this);
        if (firstPaint_) std::exchange(firstPaint_, nullptr)();
    }

private:
    std::function<void()> firstPaint_;
};

}  // namespace

MainWindow::MainWindow(ContentView& contentView, QWidget* parent) : QMainWindow(parent), contentView_(contentView) {
    setWindowTitle(QStringLiteral("Corvanti AI Quillary"));
    setMinimumSize(smallestWidth, smallestHeight);

    auto* root = new QWidget(this);
    auto* rootColumn = new QVBoxLayout(root);
    rootColumn->setContentsMargins(0, 0, 0, 0);
    rootColumn->setSpacing(0);
    header_ = new HeaderBand(root);
    rootColumn->addWidget(header_);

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
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 1);
    splitter_->setSizes({230, 600});
    bodyColumn->addWidget(splitter_, 1);
    footer_ = new FooterBar(contentView_, body);
    bodyColumn->addWidget(footer_);
    rootColumn->addWidget(body, 1);
    setCentralWidget(root);
    resize(980, 680);

    detail_->setFileList(new FileListPane(contentView_));
    connect(detail_, &DetailPane::newFileRequested, this, [this] { contentView_.openNewFile(this); });
    new DialogPresenter(contentView_, this);

    addPublicLibrary();
    addShortcuts();
    connect(footer_, &FooterBar::openURL, this, &MainWindow::openURL);
    connect(&contentView_, &ContentView::errorChanged, this, &MainWindow::showError);
    connect(&contentView_, &ContentView::presentationChanged, this, &MainWindow::showPresentations);
    connect(&contentView_, &ContentView::started, this, [this] {
        contentStarted_ = true;
        if (firstFramePainted_) emit started();
    });
    restoreViewState();
}

MainWindow::~MainWindow() = default;

void MainWindow::addPublicLibrary() {
    remoteSection_ = new RemoteLibrarySection(contentView_.remote());
    sidebar_->setRemoteSection(remoteSection_);
    remotePane_ = new RemoteLibraryPane(contentView_.remote());
    detail_->setRemotePane(remotePane_);
    // One search text for the window: the pane shows it and edits it.
    connect(remotePane_, &RemoteLibraryPane::searchEdited, &contentView_, &ContentView::setSearch);
    connect(&contentView_, &ContentView::searchChanged, remotePane_,
            [this] { remotePane_->setSearch(contentView_.search()); });
    connect(remotePane_, &RemoteLibraryPane::previewRequested, &contentView_,
            [this](const library::MarkdownItem& item) { contentView_.setPreview(item); });
    connect(remotePane_, &RemoteLibraryPane::instructionsRequested, &contentView_,
            [this] { contentView_.showInstructions(true); });
}

void MainWindow::showPreview() {
    const auto& item = contentView_.preview();
    if (previewSheet_ && (!item || previewSheet_->item() != *item)) {
        previewSheet_->disconnect(&contentView_);
        std::exchange(previewSheet_, nullptr)->close();
    }
    if (!item || previewSheet_) return;
    previewSheet_ = new RemotePromptPreview(*item, this);
    previewSheet_->setAttribute(Qt::WA_DeleteOnClose);
    connect(previewSheet_, &QDialog::finished, &contentView_, [this] { contentView_.setPreview(std::nullopt); });
    previewSheet_->open();
}

void MainWindow::addShortcuts() {
    const auto add = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add(QKeySequence::Find, [this] {
        for (auto* search : {detail_->searchField(), remotePane_->searchField()}) {
            if (!search->isVisible()) continue;
            search->setFocus(Qt::ShortcutFocusReason);
            search->selectAll();
        }
    });
    const auto refresh = [this] {
        if (contentView_.canUseFolderCommands()) contentView_.refreshLibrary();
    };
    add(QKeySequence::Refresh, refresh);
    add(QKeySequence(Qt::CTRL | Qt::Key_R), refresh);
    add(QKeySequence::Open, [this] { contentView_.addFolder(); });
    add(QKeySequence::HelpContents, [this] { contentView_.showInstructions(true); });
    add(QKeySequence::Quit, [] { QApplication::quit(); });
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_) return;
    shown_ = true;
    // The library loads and is rescanned on the store's thread while the window paints.
    contentView_.start();
    emit contentShown();
}

void MainWindow::firstFramePainted() {
    firstFramePainted_ = true;
    if (contentStarted_) emit started();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    saveViewState();
    QMainWindow::closeEvent(event);
}

void MainWindow::restoreViewState() {
    const QSettings settings;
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
    if (!errorAlert_) {
        errorAlert_ = new QMessageBox(this);
        errorAlert_->setAttribute(Qt::WA_DeleteOnClose);
        errorAlert_->setWindowModality(Qt::WindowModal);
        errorAlert_->setIcon(QMessageBox::Warning);
        errorAlert_->setWindowTitle(QString::fromUtf8(errorAlertTitle));
        errorAlert_->setText(QString::fromUtf8(errorAlertTitle));
        errorAlert_->setTextFormat(Qt::PlainText);
        errorAlert_->setStandardButtons(QMessageBox::Ok);
        connect(errorAlert_, &QMessageBox::finished, &contentView_, &ContentView::dismissError);
    }
    // The message quotes names and paths: never markup. setTextFormat covers only the main text.
    errorAlert_->setInformativeText(QString::fromStdString(*error));
    if (auto* message = errorAlert_->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
        message->setTextFormat(Qt::PlainText);
    errorAlert_->open();
}

void MainWindow::showPresentations() {
    centralWidget()->setEnabled(!contentView_.editor());
    showPreview();
    if (contentView_.showingFolderPicker() && !folderPicker_) {
        folderPicker_ = new QFileDialog(this);
        folderPicker_->setAttribute(Qt::WA_DeleteOnClose);
        folderPicker_->setWindowModality(Qt::WindowModal);
        folderPicker_->setFileMode(QFileDialog::Directory);
        folderPicker_->setOption(QFileDialog::ShowDirsOnly);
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
