#pragma once

#include "library/category_paths.h"

#include <QAbstractItemModel>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The public categories as the sidebar shows them: groups and leaves of
// buildSidebarTree. A new tree is applied node by node, matched by node id, so that
// branches keep their expansion while their node keeps its id.
class RemoteCategoryTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        LeafIDRole = Qt::UserRole + 1,  // QString; nothing for a group
        SelectedRole,                   // bool
    };

    using QAbstractItemModel::QAbstractItemModel;

    void setTree(const std::vector<PromptSidebarNode>& nodes);
    // The leaf drawn as selected; none for no leaf.
    void setSelectedLeaf(std::optional<std::string> leafID);
    QModelIndex indexOfLeaf(const std::string& leafID) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Node {
        std::string id;
        QString title;
        std::optional<std::string> leafID;
        Node* parent = nullptr;
        int row = 0;
        std::vector<std::unique_ptr<Node>> children;
    };

    void sync(const QModelIndex& parentIndex, Node& parent, const std::vector<PromptSidebarNode>& fresh);
    std::unique_ptr<Node> makeNode(const PromptSidebarNode& node, Node* parent) const;
    const Node* nodeAt(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    const Node* findLeaf(const Node& parent, const std::string& leafID) const;

    Node root_;
    std::optional<std::string> selectedLeaf_;
};

}  // namespace ui
