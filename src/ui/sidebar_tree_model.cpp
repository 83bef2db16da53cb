/*
 * Keeps the sidebar tree as owned Node objects, whose addresses serve as the internal pointers of
 * model indexes, and answers Qt's model queries from them. setTree merges a new tree level by
 * level through syncRows, emitting the matching remove, move, insert and change signals. Tooltip,
 * notice and drag text for leaves come from callbacks set from outside; noticesChanged asks views
 * to read the notices again, and setShownLeaf repaints the old and new shown rows. Text dropped on
 * a leaf is only reported through textDropped, never applied here.
 */
#include "ui/sidebar_tree_model.h"

#include "ui/plain_text.h"
#include "ui/row_sync.h"

#include <QMimeData>

#include <algorithm>

namespace ui {

// One row of the tree: children are owned through unique_ptr, parent is a plain back pointer, and
// a node whose leafID is set is a leaf. The root is an empty node that never gets an index of its
// own.
struct SidebarTreeModel::Node {
    std::string id;
    std::string title;
    std::optional<std::string> leafID;
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;

    // Finds its own position by a linear search through its siblings, so each call costs the
    // number of siblings; the root, with no parent, reports 0.
    int row() const {
        if (!parent) return 0;
        const auto& siblings = parent->children;
        return int(std::ranges::find(siblings, this, &std::unique_ptr<Node>::get) - siblings.begin());
    }
};

namespace {

// Copies a source node and its whole subtree recursively, pointing each new child's parent at the
// new node.
std::unique_ptr<SidebarTreeModel::Node> makeNode(const library::PromptSidebarNode& source,
                                                 SidebarTreeModel::Node* parent) {
    auto node = std::make_unique<SidebarTreeModel::Node>();
    node->id = source.id;
    node->title = source.title;
    node->leafID = source.leafID;
    node->parent = parent;
    for (const auto& child : source.children) node->children.push_back(makeNode(child, node.get()));
    return node;
}

// A group's levels from the top, as the category path is written: "A / B / C".
std::string groupPath(const SidebarTreeModel::Node& node) {
    // The loop stops at the node whose parent is null, so the root's title never enters the path.
    std::string path = node.title;
    for (const auto* above = node.parent; above && above->parent; above = above->parent)
        path = above->title + " / " + path;
    return path;
}

}  // namespace

// The root exists from construction on, so nodeOf always has a node to return for an invalid
// index.
SidebarTreeModel::SidebarTreeModel(QObject* parent) : QAbstractItemModel(parent), root_(std::make_unique<Node>()) {}

// Defined here, where Node is complete, because destroying a unique_ptr<Node> needs the full type.
SidebarTreeModel::~SidebarTreeModel() = default;

void SidebarTreeModel::setTree(const std::vector<library::PromptSidebarNode>& nodes) { merge(*root_, nodes); }

// Brings parent's children in line with `nodes`, then each kept child's own children.
void SidebarTreeModel::merge(Node& parent, const std::vector<library::PromptSidebarNode>& nodes) {
    // Taken before any change; changing the children leaves the parent's own row unchanged, so
    // this index stays valid for every signal below.
    const QModelIndex parentIndex = indexOf(&parent);
    auto& children = parent.children;
    // Positions of children that were kept and matched, so their own children can be merged once
    // this level is settled.
    std::vector<size_t> kept;
    syncRows(
        children.size(), [&](size_t row) -> std::string_view { return children[row]->id; }, nodes.size(),
        [&](size_t index) -> std::string_view { return nodes[index].id; },
        [&](size_t first, size_t last) {
            beginRemoveRows(parentIndex, int(first), int(last));
            children.erase(children.begin() + std::ptrdiff_t(first), children.begin() + std::ptrdiff_t(last) + 1);
            endRemoveRows();
        },
        [&](size_t from, size_t to) {
            // Qt counts the destination before the move, so moving down from row 1 to row 3 passes
            // 4, while moving up passes the target unchanged; the vector is then erased and
            // reinserted so the node lands at `to`.
            beginMoveRows(parentIndex, int(from), int(from), parentIndex, int(to > from ? to + 1 : to));
            auto moving = std::move(children[from]);
            children.erase(children.begin() + std::ptrdiff_t(from));
            children.insert(children.begin() + std::ptrdiff_t(to), std::move(moving));
            endMoveRows();
        },
        [&](size_t position, size_t first, size_t last) {
            // Inserted whole, so that a view sees each new group with its children.
            beginInsertRows(parentIndex, int(position), int(position + last - first));
            for (size_t i = first; i <= last; ++i)
                children.insert(children.begin() + std::ptrdiff_t(position + i - first), makeNode(nodes[i], &parent));
            endInsertRows();
        },
        [&](size_t position, size_t index) {
            auto& child = *children[position];
            // Recorded even when the row itself is unchanged, since its children may still differ.
            kept.push_back(position);
            // Only the title and leaf id are compared; a row with neither changed emits nothing.
            if (child.title == nodes[index].title && child.leafID == nodes[index].leafID) return;
            child.title = nodes[index].title;
            child.leafID = nodes[index].leafID;
            // this->index is needed because the lambda's parameter named index hides the member
            // function.
            const auto changed = this->index(int(position), 0, parentIndex);
            emit dataChanged(changed, changed);
        });
    // Positions are now those of `nodes`.
    for (const auto row : kept) merge(*children[row], nodes[row].children);
}

SidebarTreeModel::Node* SidebarTreeModel::nodeOf(const QModelIndex& index) const {
    // An invalid index stands for the root; any other index carries its node as the pointer given
    // to createIndex.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

QModelIndex SidebarTreeModel::indexOf(const Node* node) const {
    // Both null and the root map to the invalid index, which Qt takes as the top level.
    if (!node || node == root_.get()) return {};
    return createIndex(node->row(), 0, const_cast<Node*>(node));
}

// Depth-first in row order, returning the first node whose leaf id matches, or null when none
// does.
SidebarTreeModel::Node* SidebarTreeModel::findLeaf(const Node& parent, const std::string& leafID) const {
    for (const auto& child : parent.children) {
        if (child->leafID == leafID) return child.get();
        if (auto* found = findLeaf(*child, leafID)) return found;
    }
    return nullptr;
}

QModelIndex SidebarTreeModel::indexOfLeaf(const std::string& leafID) const { return indexOf(findLeaf(*root_, leafID)); }

void SidebarTreeModel::setShownLeaf(const std::optional<std::string>& leafID) {
    // Naming the leaf already shown emits nothing.
    if (leafID == shownLeaf_) return;
    // Both rows are looked up so both repaint, the old one losing its fill and the new one gaining
    // it; either index is invalid when no leaf, or a leaf not in the tree, is named.
    const auto before = shownLeaf_ ? indexOfLeaf(*shownLeaf_) : QModelIndex();
    shownLeaf_ = leafID;
    const auto after = shownLeaf_ ? indexOfLeaf(*shownLeaf_) : QModelIndex();
    for (const auto& changed : {before, after})
        if (changed.isValid()) emit dataChanged(changed, changed, {ShownRole});
}

void SidebarTreeModel::noticesChanged() {
    // A generic lambda handed itself as `self`, which is how it recurses; each leaf at any depth
    // gets its own change signal for the three roles that depend on the notice.
    const auto changeLeaves = [this](const auto& self, const Node& parent) -> void {
        for (const auto& child : parent.children) {
            if (child->leafID) {
                const auto changed = indexOf(child.get());
                emit dataChanged(changed, changed, {NoticeRole, Qt::ToolTipRole, Qt::AccessibleDescriptionRole});
            }
            self(self, *child);
        }
    };
    changeLeaves(changeLeaves, *root_);
}

// Counts only levels that hold children: top-level leaves alone give 0, a top-level group of
// leaves gives 1, a group inside a group gives 2.
int SidebarTreeModel::deepestLevel() const {
    const auto below = [](const auto& self, const Node& node) -> int {
        int deepest = 0;
        for (const auto& child : node.children)
            if (!child->children.empty()) deepest = std::max(deepest, 1 + self(self, *child));
        return deepest;
    };
    return below(below, *root_);
}

QModelIndex SidebarTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeOf(parent);
    // Any column but 0 and any row outside the children give an invalid index.
    if (column != 0 || row < 0 || size_t(row) >= node->children.size()) return {};
    return createIndex(row, 0, node->children[size_t(row)].get());
}

QModelIndex SidebarTreeModel::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    // Follows the back pointer; for a top-level row that is the root, which maps to the invalid
    // index.
    return indexOf(nodeOf(child)->parent);
}

int SidebarTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children, as Qt's tree views expect.
    if (parent.column() > 0) return 0;
    return int(nodeOf(parent)->children.size());
}

int SidebarTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant SidebarTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Node& node = *nodeOf(index);
    // Evaluated only when a role needs it; empty for groups and when no notice provider is set.
    const auto notice = [&] { return node.leafID && noticeFor_ ? noticeFor_(*node.leafID) : std::string(); };
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return displayName(node.title);
        case Qt::ToolTipRole: {
            // A group's tooltip is its path of levels; a leaf's comes from the tooltip provider,
            // or its title without one, with any notice on a second line.
            if (!node.leafID) return plainToolTip(displayName(groupPath(node)));
            QString tip = displayName(toolTipFor_ ? toolTipFor_(*node.leafID, node.title) : node.title);
            if (const auto why = notice(); !why.empty()) tip += QChar('\n') + QString::fromStdString(why);
            return plainToolTip(tip);
        }
        case Qt::AccessibleDescriptionRole:
        // A screen reader hears the same text the mark stands for; no notice is returned as a null
        // QVariant, which the delegate tests with isNull.
        case NoticeRole: {
            const auto why = notice();
            return why.empty() ? QVariant() : QVariant(QString::fromStdString(why));
        }
        case NodeIDRole:
            return QString::fromStdString(node.id);
        case LeafIDRole:
            return node.leafID ? QVariant(QString::fromStdString(*node.leafID)) : QVariant();
        case IsLeafRole:
            return node.leafID.has_value();
        case ShownRole:
            // has_value keeps groups out, since a group's empty leafID would otherwise equal an
            // empty shownLeaf_.
            return node.leafID.has_value() && node.leafID == shownLeaf_;
        case DepthRole: {
            int depth = 0;
            // Counts ancestors below the root, so a top-level row has depth 0 and a row in a
            // top-level group 1.
            for (const Node* above = node.parent; above && above != root_.get(); above = above->parent) ++depth;
            return depth;
        }
        default:
            return {};
    }
}

QVariant SidebarTreeModel::headerData(int, Qt::Orientation, int) const { return {}; }

Qt::ItemFlags SidebarTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Groups are only enabled; selecting belongs to leaves, and dragging and dropping to leaves
    // only once their provider or flag is set.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    if (nodeOf(index)->leafID) {
        flags |= Qt::ItemIsSelectable;
        if (dragTextFor_) flags |= Qt::ItemIsDragEnabled;
        if (acceptsTextDrops_) flags |= Qt::ItemIsDropEnabled;
    }
    return flags;
}

QStringList SidebarTreeModel::mimeTypes() const { return {QStringLiteral("text/plain")}; }

QMimeData* SidebarTreeModel::mimeData(const QModelIndexList& indexes) const {
    // Only the first index is used; returning null tells the view there is nothing to drag.
    if (indexes.isEmpty() || !dragTextFor_) return nullptr;
    const Node& node = *nodeOf(indexes.front());
    if (!node.leafID) return nullptr;
    auto* data = new QMimeData;
    data->setText(dragTextFor_(*node.leafID));
    return data;
}

// Copy, so that the view never removes the dragged row itself: the store decides the order.
Qt::DropActions SidebarTreeModel::supportedDragActions() const { return Qt::CopyAction; }

// Move is accepted as well, so a drag that offers a move can still land; the drop itself only
// emits a signal.
Qt::DropActions SidebarTreeModel::supportedDropActions() const { return Qt::CopyAction | Qt::MoveAction; }

// Qt passes row -1 with a valid parent for a drop onto an item rather than between items.
bool SidebarTreeModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int row, int,
                                       const QModelIndex& parent) const {
    // Only onto a row, never between rows.
    return acceptsTextDrops_ && data && data->hasText() && row == -1 && parent.isValid() && nodeOf(parent)->leafID;
}

bool SidebarTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                    const QModelIndex& parent) {
    // The same conditions as canDropMimeData; a drop that fails them changes nothing and returns
    // false.
    if (!canDropMimeData(data, action, row, column, parent)) return false;
    // Only reported: the rows stay as they are until a new tree arrives through setTree.
    emit textDropped(data->text(), *nodeOf(parent)->leafID);
    return true;
}

}  // namespace ui
