/*
 * Builds the sidebar's folder pane: a scrolling column with a header and add button, a tree of the
 * content view's folders grouped by category, and a slot below a divider for the remote section.
 * SidebarTreeView has no scroll bars of its own. It reports a height that fits every shown row, so
 * the panel's scroll area scrolls it, and it narrows its indentation so deep trees fit the panel's
 * width. SidebarPanel rebuilds the tree model from ContentView whenever the folders change and
 * keeps the tree's selection on ContentView's shown folder. syncingSelection_ marks selection
 * changes the panel makes itself, so they are not passed back to ContentView as the user's choice.
 */
#include "ui/sidebar_panel.h"

#include "library/category_paths.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/icon_service.h"
#include "ui/plain_text.h"
#include "ui/sidebar_row_delegate.h"
#include "ui/sidebar_tree_model.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

namespace {

// Per-level indentation bounds for fitIndentation, in pixels.
constexpr int fullIndentation = 16;
constexpr int leastIndentation = 4;
// What a row needs besides its indentation: paddings, the icon and a few letters of its name.
constexpr int leastRowWidth = 80;

}  // namespace

SidebarTreeView::SidebarTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    setUniformRowHeights(true);
    setIndentation(fullIndentation);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A fixed vertical policy makes the layout use sizeHint's height, which counts every shown
    // row, so the tree itself never needs to scroll.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    setItemDelegate(new SidebarRowDelegate(this));
    // Rows draw their own selection.
    QPalette colours = palette();
    colours.setColor(QPalette::Highlight, Qt::transparent);
    colours.setColor(QPalette::Base, Qt::transparent);
    setPalette(colours);
    // Expanding or collapsing changes how many rows show, and so the height sizeHint reports.
    connect(this, &QTreeView::expanded, this, [this] { updateGeometry(); });
    connect(this, &QTreeView::collapsed, this, [this] { updateGeometry(); });
}

void SidebarTreeView::setModel(QAbstractItemModel* model) {
    QTreeView::setModel(model);
    // Rows added later have all their groups opened, just as expandAll does for the first tree.
    connect(model, &QAbstractItemModel::rowsInserted, this, &SidebarTreeView::expandBelow);
    // A removal may shorten the tree and lower its deepest level, which leaves room for wider
    // indentation.
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this] {
        fitIndentation();
        updateGeometry();
    });
    expandAll();
    fitIndentation();
}

// A row counts as shown when its index is valid and every ancestor is expanded.
bool SidebarTreeView::rowShown(const QModelIndex& index) const {
    for (auto above = index.parent(); above.isValid(); above = above.parent())
        if (!isExpanded(above)) return false;
    return index.isValid();
}

// Returns the nearest QScrollArea among the ancestors, or null when there is none.
QScrollArea* SidebarTreeView::enclosingScrollArea() const {
    for (auto* above = parentWidget(); above; above = above->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(above)) return area;
    return nullptr;
}

// The tree has no scroll bars: the panel around it scrolls. A row inside a collapsed
// group stays hidden, so a collapse survives the selection moving.
void SidebarTreeView::scrollTo(const QModelIndex& index, ScrollHint) {
    auto* area = enclosingScrollArea();
    if (!area || !area->widget() || !rowShown(index)) return;
    const QRect row = visualRect(index);
    const QPoint centre = viewport()->mapTo(area->widget(), row.center());
    // The margin of half a row plus two pixels around the row's centre brings the whole row into
    // view, not just its middle.
    area->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 2);
}

void SidebarTreeView::mousePressEvent(QMouseEvent* event) {
    // The context menu acts on the row under the pointer; the shown folder stays.
    if (event->button() == Qt::RightButton) {
        // The press is accepted without reaching QTreeView, so the current row and the selection
        // stay unchanged. The context menu comes from its own request.
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void SidebarTreeView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    fitIndentation();
}

// Gives each level an equal share of the width left after leastRowWidth, clamped to 4–16 pixels.
// For example, a 200-pixel viewport with deepestLevel 2 gives (200 − 80) / 3 = 40, so 16. With
// deepestLevel 9 it gives 120 / 10 = 12. A viewport narrower than 80 gives a negative room, so 4.
void SidebarTreeView::fitIndentation() {
    auto* tree = qobject_cast<SidebarTreeModel*>(model());
    if (!tree) return;
    // Levels below the top, plus the top level's own branch space.
    const int levels = tree->deepestLevel() + 1;
    const int room = (viewport()->width() - leastRowWidth) / levels;
    const int wanted = std::clamp(room, leastIndentation, fullIndentation);
    if (wanted != indentation()) setIndentation(wanted);
}

// Page Up and Page Down step over the rows that fit the scroll area's viewport, less one, and
// always at least one. They stop at the first or last shown row. For example, a 300-pixel viewport
// with 24-pixel rows steps 300 / 24 − 1 = 11 rows. Other moves, and a tree outside a scroll area,
// keep Qt's own behaviour.
QModelIndex SidebarTreeView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    auto* area = enclosingScrollArea();
    if (!area || (cursorAction != MovePageDown && cursorAction != MovePageUp) || !currentIndex().isValid())
        return QTreeView::moveCursor(cursorAction, modifiers);
    // A page is what the panel shows, not the whole tree.
    const int rowHeight = std::max(1, visualRect(currentIndex()).height());
    int steps = std::max(1, area->viewport()->height() / rowHeight - 1);
    QModelIndex target = currentIndex();
    for (; steps > 0; --steps) {
        const auto next = cursorAction == MovePageDown ? indexBelow(target) : indexAbove(target);
        if (!next.isValid()) break;
        target = next;
    }
    return target;
}

// Recursively opens every inserted row that has children, and every group below it. Rows without
// children are skipped.
void SidebarTreeView::expandBelow(const QModelIndex& parent, int first, int last) {
    for (int row = first; row <= last; ++row) {
        const auto index = model()->index(row, 0, parent);
        if (model()->rowCount(index) == 0) continue;
        expand(index);
        expandBelow(index, 0, model()->rowCount(index) - 1);
    }
    fitIndentation();
    updateGeometry();
}

// indexBelow only reaches rows under expanded groups, so the loop counts the shown rows. Uniform
// row heights make the count times the first row's height the full height. An empty model gives
// just the frame.
QSize SidebarTreeView::sizeHint() const {
    int rows = 0;
    for (auto index = model() ? model()->index(0, 0) : QModelIndex(); index.isValid(); index = indexBelow(index))
        ++rows;
    const int rowHeight = rows > 0 ? sizeHintForRow(0) : 0;
    return {QTreeView::sizeHint().width(), rows * rowHeight + 2 * frameWidth()};
}

// A zero minimum width lets the layout narrow the tree, while the minimum height still fits every
// shown row.
QSize SidebarTreeView::minimumSizeHint() const { return {0, sizeHint().height()}; }

SidebarPanel::SidebarPanel(ContentView& contentView, QWidget* parent) : QWidget(parent), contentView_(contentView) {
    setMinimumWidth(190);
    setMaximumWidth(320);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll);

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 3);
    auto* headerIcon = new QLabel(content);
    headerIcon->setPixmap(symbolIcon("books.vertical").pixmap(16, 16));
    auto* headerTitle = makePlainLabel(tr("My Prompts"), content);
    headerTitle->setFont(typeFont(TypeStyle::headline));
    addButton_ = new QToolButton(content);
    addButton_->setAutoRaise(true);
    addButton_->setIcon(symbolIcon("plus.circle"));
    addButton_->setToolTip(tr("Add a Markdown folder"));
    addButton_->setAccessibleName(tr("Add Folder"));
    header->addWidget(headerIcon);
    header->addWidget(headerTitle);
    header->addStretch(1);
    header->addWidget(addButton_);
    column->addLayout(header);

    emptyLabel_ = makePlainLabel(tr("Add a folder to get started."), content);
    emptyLabel_->setFont(typeFont(TypeStyle::caption));
    emptyLabel_->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(emptyLabel_);

    folderModel_ = new SidebarTreeModel(this);
    folderModel_->setAcceptsTextDrops(true);
    folderModel_->setDragTextProvider(&ContentView::folderDragText);
    // When a folder has this id, the row's tooltip is that folder's path; otherwise it is the
    // row's title.
    folderModel_->setToolTipProvider([this](const std::string& leafID, const std::string& title) {
        for (const auto& folder : contentView_.folders())
            if (folder.id == leafID) return folder.path;
        return title;
    });
    // Gives ContentView's message for an unreadable folder, or an empty string when the folder has
    // none.
    folderModel_->setNoticeProvider([this](const std::string& leafID) {
        const auto& unreadable = contentView_.unreadableFolders();
        const auto found = unreadable.find(leafID);
        return found == unreadable.end() ? std::string() : found->second;
    });
    folderTree_ = new SidebarTreeView(content);
    folderTree_->setAccessibleName(tr("My Prompts"));
    folderTree_->setModel(folderModel_);
    folderTree_->setDragEnabled(true);
    folderTree_->setAcceptDrops(true);
    folderTree_->setDropIndicatorShown(true);
    folderTree_->setDragDropMode(QAbstractItemView::DragDrop);
    folderTree_->setDefaultDropAction(Qt::CopyAction);
    folderTree_->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(folderTree_);

    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    auto* dividerBox = new QVBoxLayout;
    dividerBox->setContentsMargins(0, 7, 0, 7);
    dividerBox->addWidget(divider);
    column->addLayout(dividerBox);

    remoteSlot_ = new QVBoxLayout;
    remoteSlot_->setContentsMargins(0, 0, 0, 0);
    column->addLayout(remoteSlot_);
    // The stretch keeps the sections at the top when they are shorter than the panel.
    column->addStretch(1);
    scroll->setWidget(content);

    connect(addButton_, &QToolButton::clicked, &contentView_, &ContentView::addFolder);
    connect(folderModel_, &SidebarTreeModel::textDropped, &contentView_, &ContentView::dropFolderText);
    connect(folderTree_, &QWidget::customContextMenuRequested, this, &SidebarPanel::showContextMenu);
    // A selection change the panel did not make is put back on the shown folder. The shown folder
    // changes only when ContentView selects one and showSelection follows.
    connect(folderTree_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!syncingSelection_) selectShownFolder();
    });
    // Moving the current row, by keyboard or click, selects that row's folder in ContentView. Rows
    // without a leaf id do nothing.
    connect(folderTree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (syncingSelection_ || !current.isValid()) return;
                const auto leafID = current.data(SidebarTreeModel::LeafIDRole);
                if (leafID.isValid()) contentView_.selectFolder(leafID.toString().toStdString());
            });
    // A click on the row that is already current emits no currentChanged, so clicks select the
    // folder through this separate path as well.
    connect(folderTree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        const auto leafID = index.data(SidebarTreeModel::LeafIDRole);
        if (leafID.isValid()) contentView_.selectFolder(leafID.toString().toStdString());
    });
    connect(&contentView_, &ContentView::foldersChanged, this, &SidebarPanel::showFolders);
    connect(&contentView_, &ContentView::selectionChanged, this, &SidebarPanel::showSelection);
    connect(&contentView_, &ContentView::unreadableFoldersChanged, folderModel_, &SidebarTreeModel::noticesChanged);
    showFolders();
}

void SidebarPanel::setRemoteSection(QWidget* section) { remoteSlot_->addWidget(section); }

// Each folder becomes an entry whose path is its category segments followed by its name. For
// example, category {"Work", "Drafts"} with name "Notes" gives Work, Drafts, Notes.
void SidebarPanel::showFolders() {
    const auto& folders = contentView_.folders();
    std::vector<library::SidebarEntry> entries;
    entries.reserve(folders.size());
    for (const auto& folder : folders) {
        auto path = folder.category.value_or(std::vector<std::string>{});
        path.push_back(folder.name);
        entries.push_back({folder.id, std::move(path)});
    }
    // Removing the current row moves Qt's current index; that is not the user's choice.
    syncingSelection_ = true;
    folderModel_->setTree(library::buildSidebarTree(entries, "local"));
    syncingSelection_ = false;
    // The hint shows only while there are no folders.
    emptyLabel_->setVisible(folders.empty());
    // setTree may drop or move the selection, so the shown folder is selected again and the
    // current row may follow.
    showSelection();
}

void SidebarPanel::showSelection() {
    std::optional<std::string> shown;
    // While the remote section is selected, no folder is shown.
    if (!contentView_.remote().remoteSelected()) shown = contentView_.selectedFolderID();
    // Compared before setShownLeaf, so the keyboard's place moves only when the shown folder
    // really changes, not on every refresh.
    const bool moved = shown != folderModel_->shownLeaf();
    folderModel_->setShownLeaf(shown);
    selectShownFolder();
    // The keyboard's place moves only with the shown folder, never into a collapsed group.
    const QModelIndex index = shown ? folderModel_->indexOfLeaf(*shown) : QModelIndex();
    if (moved && folderTree_->rowShown(index)) {
        syncingSelection_ = true;
        // NoUpdate moves the current index without touching the selection, which selectShownFolder
        // has already set.
        folderTree_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        syncingSelection_ = false;
    }
}

// The selection always holds the shown folder, wherever the keyboard's place is.
void SidebarPanel::selectShownFolder() {
    const auto& shown = folderModel_->shownLeaf();
    const QModelIndex index = shown ? folderModel_->indexOfLeaf(*shown) : QModelIndex();
    auto* selection = folderTree_->selectionModel();
    syncingSelection_ = true;
    if (index.isValid()) selection->select(index, QItemSelectionModel::ClearAndSelect);
    else selection->clearSelection();
    syncingSelection_ = false;
}

void SidebarPanel::showContextMenu(const QPoint& position) {
    const auto leafID = folderTree_->indexAt(position).data(SidebarTreeModel::LeafIDRole);
    // Only rows carrying a leaf id get a menu. The action captures the id as a string, not the
    // index.
    if (!leafID.isValid()) return;
    QMenu menu(this);
    const auto folderID = leafID.toString().toStdString();
    menu.addAction(tr("Set Category…"), this, [this, folderID] { contentView_.beginCategoryEdit(folderID); });
    menu.exec(folderTree_->viewport()->mapToGlobal(position));
}

// Fills a rounded rectangle with the Base colour at 60% opacity. The transparent scroll area and
// tree let it show through behind the rows.
void SidebarPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = palette().color(QPalette::Base);
    background.setAlphaF(0.6f);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, background);
}

}  // namespace ui
