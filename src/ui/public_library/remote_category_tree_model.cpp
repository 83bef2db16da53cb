/*
 * Holds the sidebar tree as owned Node objects whose addresses serve as the internal pointers of
 * model indexes; the root_ node itself has no index. setTree passes the fresh nodes to sync, which
 * uses syncRows to match children by id, removes, inserts or updates them between the matching
 * begin and end calls, and then recurses into each kept child. Each node's row field must equal
 * its position among its parent's children, because indexOf builds indexes from it. The selection
 * is a leaf id kept apart from the nodes and reported through SelectedRole.
 */
#include "ui/public_library/remote_category_tree_model.h"

#include "ui/public_library/row_sync.h"

namespace ui {

namespace {

// Rewrites row for each child, because indexOf and parent() read it.
template <typename Children>
void renumber(Children& children) {
    for (size_t i = 0; i < children.size(); ++i) children[i]->row = static_cast<int>(i);
}

}  // namespace

void RemoteCategoryTreeModel::setTree(const std::vector<PromptSidebarNode>& nodes) { sync({}, root_, nodes); }

std::unique_ptr<RemoteCategoryTreeModel::Node> RemoteCategoryTreeModel::makeNode(const PromptSidebarNode& node,
                                                                                 Node* parent) const {
    // Builds the whole subtree at once. Each child's parent pointer refers to the heap node, which
    // keeps its address when the unique_ptr moves into the tree.
    auto made = std::make_unique<Node>(Node{node.id, QString::fromStdString(node.title), node.leafID, parent, 0, {}});
    for (const auto& child : node.children) made->children.push_back(makeNode(child, made.get()));
    renumber(made->children);
    return made;
}

void RemoteCategoryTreeModel::sync(const QModelIndex& parentIndex, Node& parent, const std::vector<PromptSidebarNode>& fresh) {
    auto& children = parent.children;
    syncRows(
        children, fresh, [](const std::unique_ptr<Node>& node) -> std::string_view { return node->id; },
        [](const PromptSidebarNode& node) -> std::string_view { return node.id; },
        [&](size_t first, size_t last) {
            beginRemoveRows(parentIndex, static_cast<int>(first), static_cast<int>(last));
            // Rows first to last, inclusive, are removed and later rows move up. Renumbering
            // before endRemoveRows gives views consistent rows.
            children.erase(children.begin() + static_cast<ptrdiff_t>(first), children.begin() + static_cast<ptrdiff_t>(last) + 1);
            renumber(children);
            endRemoveRows();
        },
        [&](size_t position, size_t freshFirst, size_t freshLast) {
            // Inserting fresh[freshFirst..freshLast] at position: fresh 2 to 4 inserted at
            // position 1 fills rows 1 to 3, and the last row is 1 + 4 - 2.
            beginInsertRows(parentIndex, static_cast<int>(position), static_cast<int>(position + freshLast - freshFirst));
            for (size_t i = freshFirst; i <= freshLast; ++i)
                children.insert(children.begin() + static_cast<ptrdiff_t>(position + i - freshFirst), makeNode(fresh[i], &parent));
            renumber(children);
            endInsertRows();
        },
        [&](size_t position, size_t freshIndex) {
            // A kept node with the same id at this position. Its title and leaf id are updated in
            // place, so its index, and with it its expansion, survive.
            Node& node = *children[position];
            const auto& next = fresh[freshIndex];
            const auto title = QString::fromStdString(next.title);
            const auto nodeIndex = createIndex(static_cast<int>(position), 0, &node);
            if (node.title != title || node.leafID != next.leafID) {
                node.title = title;
                node.leafID = next.leafID;
                emit dataChanged(nodeIndex, nodeIndex);
            }
            // Recurses with the node's own index as the parent of its children.
            sync(nodeIndex, node, next.children);
        });
}

void RemoteCategoryTreeModel::setSelectedLeaf(std::optional<std::string> leafID) {
    // No change, so no signals.
    if (leafID == selectedLeaf_) return;
    const auto previous = std::exchange(selectedLeaf_, std::move(leafID));
    // Both the old and the new leaf repaint, because one loses its fill and the other gains it. A
    // leaf that is no longer in the tree gives an invalid index and is skipped.
    for (const auto& changed : {previous, selectedLeaf_}) {
        if (!changed) continue;
        if (const auto index = indexOfLeaf(*changed); index.isValid()) emit dataChanged(index, index, {SelectedRole});
    }
}

// A depth-first search that returns the first node with this leaf id, or null.
const RemoteCategoryTreeModel::Node* RemoteCategoryTreeModel::findLeaf(const Node& parent, const std::string& leafID) const {
    for (const auto& child : parent.children) {
        if (child->leafID == leafID) return child.get();
        if (const auto* found = findLeaf(*child, leafID)) return found;
    }
    return nullptr;
}

QModelIndex RemoteCategoryTreeModel::indexOfLeaf(const std::string& leafID) const { return indexOf(findLeaf(root_, leafID)); }

const RemoteCategoryTreeModel::Node* RemoteCategoryTreeModel::nodeAt(const QModelIndex& index) const {
    // An invalid index stands for the root.
    return index.isValid() ? static_cast<const Node*>(index.internalPointer()) : &root_;
}

QModelIndex RemoteCategoryTreeModel::indexOf(const Node* node) const {
    // A null node, when no leaf is found, and the root both map to the invalid index.
    if (!node || node == &root_) return {};
    return createIndex(node->row, 0, const_cast<Node*>(node));
}

QModelIndex RemoteCategoryTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const Node* node = nodeAt(parent);
    // Only column 0 and rows within range have an index.
    if (column != 0 || row < 0 || row >= static_cast<int>(node->children.size())) return {};
    return indexOf(node->children[static_cast<size_t>(row)].get());
}

QModelIndex RemoteCategoryTreeModel::parent(const QModelIndex& child) const {
    // Top-level nodes have root_ as their parent, which indexOf turns into the invalid index.
    return child.isValid() ? indexOf(nodeAt(child)->parent) : QModelIndex();
}

int RemoteCategoryTreeModel::rowCount(const QModelIndex& parent) const {
    // Only column 0 has children.
    if (parent.column() > 0) return 0;
    return static_cast<int>(nodeAt(parent)->children.size());
}

int RemoteCategoryTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant RemoteCategoryTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const Node* node = nodeAt(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return node->title;
    case LeafIDRole:
        return node->leafID ? QVariant(QString::fromStdString(*node->leafID)) : QVariant();
    case SelectedRole:
        // A group is never selected, not even when no leaf is selected, because it has no leaf id.
        return node->leafID.has_value() && node->leafID == selectedLeaf_;
    default:
        return {};
    }
}

}  // namespace ui
