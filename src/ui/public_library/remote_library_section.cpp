/*
 * Shows the public library in the sidebar: an entry button that opens the library, a refresh
 * button, a busy bar, a status line and the catalog's categories as a tree. render runs on every
 * changed signal of PublicLibraryState. It rebuilds the tree model only when the state holds a
 * different catalog whose ids or paths differ, then marks the current leaf through showSelection.
 * Clicks go to choose, and so do Return, Enter or Space through the event filter. choose selects a
 * leaf category in the state, or opens or closes a group.
 */
#include "ui/public_library/remote_library_section.h"

#include "public_library/public_library_state.h"
#include "public_library/texts.h"
#include "ui/appearance.h"
#include "ui/icon_service.h"
#include "ui/plain_text.h"
#include "ui/sidebar_panel.h"
#include "ui/sidebar_tree_model.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

RemoteLibrarySection::RemoteLibrarySection(public_library::PublicLibraryState& state, QWidget* parent)
    : QWidget(parent),
      state_(state),
      library_(new QToolButton(this)),
      refresh_(new QToolButton(this)),
      progress_(new QProgressBar(this)),
      status_(makePlainLabel({}, this)),
      tree_(new SidebarTreeView(this)),
      model_(new SidebarTreeModel(this)) {
    library_->setText(QStringLiteral("Corvanti Library"));
    library_->setIcon(symbolIcon("cloud", accentBlue()));
    library_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    library_->setAutoRaise(true);
    library_->setFont(typeFont(TypeStyle::headline));
    QPalette accent = library_->palette();
    accent.setColor(QPalette::ButtonText, accentBlue());
    library_->setPalette(accent);
    // Opening goes through the state; the section itself redraws only when the state's changed
    // signal arrives.
    connect(library_, &QToolButton::clicked, this, [this] { state_.openPublicLibrary(); });

    refresh_->setIcon(symbolIcon("arrow.clockwise"));
    refresh_->setAutoRaise(true);
    refresh_->setToolTip(tr("Refresh Corvanti Library"));
    refresh_->setAccessibleName(tr("Refresh Corvanti Library"));
    connect(refresh_, &QToolButton::clicked, this, [this] { state_.loadRemoteCatalog(); });

    // A 0..0 range turns the bar into an indeterminate busy indicator.
    progress_->setRange(0, 0);
    progress_->setTextVisible(false);
    progress_->setMaximumSize(80, 6);
    progress_->setAccessibleName(tr("Loading Corvanti Library"));

    status_->setWordWrap(true);
    status_->setFont(typeFont(TypeStyle::caption));
    status_->setForegroundRole(QPalette::PlaceholderText);

    tree_->setModel(model_);
    tree_->setAccessibleName(tr("Corvanti Library categories"));
    // A single click on a group already opens or closes it in choose, so the double-click
    // expansion is turned off.
    tree_->setExpandsOnDoubleClick(false);
    connect(tree_, &QTreeView::clicked, this, &RemoteLibrarySection::choose);
    // The filter sees the activation keys before the tree handles them.
    tree_->installEventFilter(this);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(library_);
    header->addStretch();
    header->addWidget(refresh_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addLayout(header);
    layout->addWidget(progress_);
    layout->addWidget(status_);
    layout->addWidget(tree_);

    connect(&state_, &public_library::PublicLibraryState::changed, this, &RemoteLibrarySection::render);
    render();
}

void RemoteLibrarySection::choose(const QModelIndex& index) {
    // Only leaves carry LeafIDRole; a group row yields an invalid variant.
    const auto leaf = index.data(SidebarTreeModel::LeafIDRole);
    if (leaf.isValid()) {
        // The tree's highlight is set from the state in showSelection, not kept from the click.
        state_.selectRemoteCategory(leaf.toString().toStdString());
    } else if (index.isValid()) {
        tree_->setExpanded(index, !tree_->isExpanded(index));
        // A group is never the selection.
        showSelection();
    }
}

bool RemoteLibrarySection::eventFilter(QObject* watched, QEvent* event) {
    // The keyboard's way of clicking the current row.
    if (watched == tree_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            choose(tree_->currentIndex());
            // The key is consumed, so the tree does not also act on it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void RemoteLibrarySection::render() {
    refresh_->setEnabled(!state_.remoteCatalogLoading());
    // The busy bar shows only for a first load. During a reload over known categories the tree
    // stays visible, and the disabled refresh button marks the load.
    progress_->setVisible(state_.remoteCatalogLoading() && state_.remoteCategories().empty());
    status_->setText(
        QCoreApplication::translate(public_library::text::statusContext, state_.remoteCatalogStatus().c_str()));
    status_->setVisible(!state_.remoteCatalogStatus().empty());

    // The tree only depends on the categories' ids and paths, which change rarely.
    if (state_.sharedRemoteCategories() != shownCatalog_) {
        shownCatalog_ = state_.sharedRemoteCategories();
        std::vector<library::SidebarEntry> entries;
        entries.reserve(shownCatalog_->size());
        for (const auto& category : *shownCatalog_) entries.push_back({category.id, category.path});
        // The comparison is order-sensitive. A reload returning the same ids and paths in the same
        // order leaves the model untouched, while any reordering or renaming rebuilds it.
        const bool sameTree = std::ranges::equal(entries, shownEntries_, [](const auto& a, const auto& b) {
            return a.leafID == b.leafID && a.path == b.path;
        });
        if (!sameTree) {
            model_->setTree(library::buildSidebarTree(entries, "remote"));
            shownEntries_ = std::move(entries);
        }
    }
    // The tree is hidden while no categories are known, e.g. before the first catalog arrives.
    tree_->setVisible(!shownEntries_.empty());
    showSelection();
}

void RemoteLibrarySection::showSelection() {
    // Nothing is selected unless the remote library is the chosen view and its id is found in the
    // current tree.
    QModelIndex selected;
    if (state_.remoteSelected() && state_.selectedRemoteID())
        selected = model_->indexOfLeaf(*state_.selectedRemoteID());
    // An id that is not in the tree is not marked as shown either.
    model_->setShownLeaf(selected.isValid() ? state_.selectedRemoteID() : std::nullopt);
    auto* selection = tree_->selectionModel();
    // ClearAndSelect sets the current index and the selection together, so keyboard navigation
    // continues from the leaf.
    if (selected.isValid()) selection->setCurrentIndex(selected, QItemSelectionModel::ClearAndSelect);
    else selection->clearSelection();
}

}  // namespace ui
