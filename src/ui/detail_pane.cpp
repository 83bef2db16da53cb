/*
 * Builds the right-hand stacked pane. Its first page holds the selected folder's breadcrumb,
 * title, toolbar, search row and a slot for the file list. Its second page is a replaceable remote
 * pane. Every toolbar and menu action forwards to the shared ContentView, and the pane reads its
 * state back from it: each foldersChanged or selectionChanged signal runs showFolder, which picks
 * the page, refreshes the labels and enables buttons by what the view allows. makeLocalDetail must
 * run before makeButton, because buttons are parented to localDetail_. setFileList must come after
 * construction, because it fills fileListSlot_.
 */
#include "ui/detail_pane.h"

#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/eliding_label.h"
#include "ui/file_list/file_list_pane.h"
#include "ui/icon_service.h"
#include "ui/plain_text.h"
#include "ui/search_field.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

// The local page is added first, at index 0. An empty placeholder widget stands in for the remote
// page until setRemotePane replaces it.
DetailPane::DetailPane(ContentView& contentView, QWidget* parent) : QStackedWidget(parent), contentView_(contentView) {
    setMinimumWidth(440);
    localDetail_ = makeLocalDetail();
    addWidget(localDetail_);
    remotePane_ = new QWidget(this);
    addWidget(remotePane_);

    connect(&contentView_, &ContentView::foldersChanged, this, &DetailPane::showFolder);
    connect(&contentView_, &ContentView::selectionChanged, this, &DetailPane::showFolder);
    connect(&contentView_, &ContentView::searchChanged, this, [this] {
        // The guard skips setText when the field already shows the view's search. That is the case
        // when the change started in this field through textChanged and setSearch. Without the
        // guard, the field would be rewritten during typing and its cursor moved to the end.
        if (searchField_->text() != contentView_.search()) searchField_->setText(contentView_.search());
    });
    // Runs once now so the page choice, labels and enabled states are right before any signal
    // arrives.
    showFolder();
}

// Buttons are parented to localDetail_, which makeLocalDetail assigns before its first call here.
// An empty text leaves an icon-only button, which is named only by the tooltip and accessible name
// that the caller sets.
QToolButton* DetailPane::makeButton(const char* symbol, const QString& text) {
    auto* button = new QToolButton(localDetail_);
    button->setIcon(symbolIcon(symbol));
    button->setAutoRaise(false);
    button->setFocusPolicy(Qt::StrongFocus);
    if (!text.isEmpty()) {
        button->setText(text);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

// Assigns localDetail_ itself before creating any child, because makeButton parents to it. The
// constructor then stores the same pointer again from the return value.
QWidget* DetailPane::makeLocalDetail() {
    localDetail_ = new QWidget(this);
    auto* column = new QVBoxLayout(localDetail_);
    column->setContentsMargins(12, 0, 0, 0);
    column->setSpacing(10);

    breadcrumb_ = new ElidingLabel(Qt::ElideMiddle, localDetail_);
    breadcrumb_->setFont(typeFont(TypeStyle::caption));
    breadcrumb_->setForegroundRole(QPalette::PlaceholderText);
    title_ = new ElidingLabel(Qt::ElideRight, localDetail_);
    title_->setFont(typeFont(TypeStyle::title2));
    column->addWidget(breadcrumb_);
    column->addWidget(title_);

    auto* toolbar = new QHBoxLayout;
    toolbar->setSpacing(8);
    addButton_ = makeButton("folder.badge.plus", tr("Add"));
    addButton_->setToolTip(tr("Add Folder"));
    addButton_->setAccessibleName(tr("Add Folder"));

    utilsButton_ = makeButton("folder", tr("Utils"));
    utilsButton_->setPopupMode(QToolButton::InstantPopup);
    auto* utils = new QMenu(utilsButton_);
    // Each entry acts on the view's selected folder. moveSelectedFolder takes a step of -1 for up
    // and 1 for down.
    utils->addAction(tr("Set Category…"), &contentView_, &ContentView::beginCategoryEditForSelection);
    utils->addAction(tr("Reconnect Folder…"), &contentView_, &ContentView::reconnectFolder);
    utils->addAction(tr("Move Up"), &contentView_, [this] { contentView_.moveSelectedFolder(-1); });
    utils->addAction(tr("Move Down"), &contentView_, [this] { contentView_.moveSelectedFolder(1); });
    utils->addSeparator();
    auto* remove =
        utils->addAction(symbolIcon("trash"), tr("Remove Folder…"), &contentView_, &ContentView::requestFolderRemoval);
    remove->setObjectName(QStringLiteral("destructive"));
    utilsButton_->setMenu(utils);

    newButton_ = makeButton("doc.badge.plus", tr("New"));

    sortButton_ = makeButton("arrow.up.arrow.down", {});
    sortButton_->setAccessibleName(tr("Sort Files"));
    sortButton_->setToolTip(tr("Sort Files"));
    sortButton_->setPopupMode(QToolButton::InstantPopup);
    auto* sort = new QMenu(sortButton_);
    auto* orders = new QActionGroup(sort);
    // ExclusiveOptional keeps at most one order checked but also allows none, which showSortOrder
    // needs when no folder is selected.
    orders->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // Stores the order as an int in the action's data. showSortOrder compares that data with the
    // folder's sortOrder to decide which entry to check.
    const auto addOrder = [&](const QString& text, library::SortOrder order) {
        auto* action = sort->addAction(text);
        action->setCheckable(true);
        action->setData(int(order));
        orders->addAction(action);
        return action;
    };
    connect(addOrder(tr("A–Z (Ascending)"), library::SortOrder::ascending), &QAction::triggered, &contentView_,
            [this] { contentView_.sortSelectedFolder(library::SortOrder::ascending); });
    connect(addOrder(tr("Z–A (Descending)"), library::SortOrder::descending), &QAction::triggered, &contentView_,
            [this] { contentView_.sortSelectedFolder(library::SortOrder::descending); });
    // Shows a custom order; only dragging or Alt+Up/Down makes one.
    addOrder(tr("Custom Order"), library::SortOrder::custom)->setEnabled(false);
    sortButton_->setMenu(sort);
    // Rechecks the entries from the folder's stored order each time the menu opens. This replaces
    // any check left merely by clicking an entry with the model's state; for example, a folder
    // reordered by dragging shows Custom Order.
    connect(sort, &QMenu::aboutToShow, this, &DetailPane::showSortOrder);

    instructionsButton_ = makeButton("questionmark.circle", {});
    instructionsButton_->setToolTip(tr("Instructions"));
    instructionsButton_->setAccessibleName(tr("Instructions"));
    refreshButton_ = makeButton("arrow.clockwise", {});
    refreshButton_->setToolTip(tr("Refresh"));
    refreshButton_->setAccessibleName(tr("Refresh"));

    toolbar->addWidget(addButton_);
    toolbar->addWidget(utilsButton_);
    toolbar->addWidget(newButton_);
    toolbar->addWidget(sortButton_);
    toolbar->addStretch(1);
    toolbar->addWidget(instructionsButton_);
    toolbar->addWidget(refreshButton_);
    column->addLayout(toolbar);

    searchField_ = new QLineEdit(localDetail_);
    setUpSearchField(searchField_);
    // The field filters this folder by name; the button beside it searches every folder's texts.
    searchAllButton_ = makeButton("magnifyingglass", {});
    searchAllButton_->setToolTip(tr("Search All Folders (Ctrl+Shift+F)"));
    searchAllButton_->setAccessibleName(tr("Search All Folders"));
    auto* searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    searchRow->addWidget(searchField_, 1);
    searchRow->addWidget(searchAllButton_);
    column->addLayout(searchRow);

    fileListSlot_ = new QVBoxLayout;
    fileListSlot_->setContentsMargins(0, 0, 0, 0);
    // Stretch factor 1 gives the file list all the remaining height below the search row.
    column->addLayout(fileListSlot_, 1);

    connect(addButton_, &QToolButton::clicked, &contentView_, &ContentView::addFolder);
    connect(newButton_, &QToolButton::clicked, this, &DetailPane::newFileRequested);
    connect(instructionsButton_, &QToolButton::clicked, &contentView_, [this] { contentView_.showInstructions(true); });
    connect(refreshButton_, &QToolButton::clicked, &contentView_, &ContentView::refreshLibrary);
    // Each keystroke updates the view's search at once. The reverse direction is handled by the
    // guarded searchChanged handler in the constructor.
    connect(searchField_, &QLineEdit::textChanged, &contentView_, &ContentView::setSearch);
    connect(searchAllButton_, &QToolButton::clicked, &contentView_, [this] { contentView_.librarySearch().open(); });
    return localDetail_;
}

// The layout places the list on the local page, and fileList_ keeps a pointer to it for the
// accessor.
void DetailPane::setFileList(FileListPane* fileList) {
    fileList_ = fileList;
    fileListSlot_->addWidget(fileList);
}

// Swaps the remote page while keeping it on screen if it was showing. removeWidget alone would let
// the stack switch to another page, so the current page is restored afterwards. The old page is
// deleted later from the event loop rather than at once.
void DetailPane::setRemotePane(QWidget* pane) {
    const bool showing = currentWidget() == remotePane_;
    removeWidget(remotePane_);
    remotePane_->deleteLater();
    remotePane_ = pane;
    addWidget(pane);
    if (showing) setCurrentWidget(pane);
}

void DetailPane::showFolder() {
    // The remote page is chosen whenever the view reports a remote selection, otherwise the local
    // page. Either way, the local labels and buttons are still refreshed below.
    setCurrentWidget(contentView_.remote().remoteSelected() ? remotePane_ : localDetail_);
    breadcrumb_->setText(QString::fromStdString(contentView_.breadcrumb()));
    title_->setText(displayName(contentView_.detailTitle()));
    // One flag enables Utils, New and Refresh together, and Sort has its own check. Add,
    // Instructions, Search All and the search field are never disabled here.
    const bool folderCommands = contentView_.canUseFolderCommands();
    utilsButton_->setEnabled(folderCommands);
    newButton_->setEnabled(folderCommands);
    refreshButton_->setEnabled(folderCommands);
    sortButton_->setEnabled(contentView_.canSort());
    showSortOrder();
}

// With no selected folder, every entry is unchecked. Otherwise only the entry whose data equals
// the folder's sortOrder is checked; for example, a descending folder checks "Z–A" alone.
void DetailPane::showSortOrder() {
    const auto* folder = contentView_.selectedFolder();
    for (auto* action : sortButton_->menu()->actions())
        action->setChecked(folder && action->data().toInt() == int(folder->sortOrder));
}

}  // namespace ui
