#pragma once

#include "library/category_paths.h"

#include <QAbstractItemModel>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A sidebar tree (category groups and leaves) as an item model. A new tree is merged
// into the rows by node id: rows are moved, inserted, removed or changed, never reset,
// so a view keeps expansion and selection for every node whose id stays.
class SidebarTreeModel : public QAbstractItemModel {
    Q_OBJECT

public:
    enum Role {
        NodeIDRole = Qt::UserRole + 1,
        LeafIDRole,
        IsLeafRole,
        ShownRole,   // the leaf whose content the window shows
        DepthRole,   // 0 for a top-level row
        NoticeRole,  // why a leaf could not all be read; none when it could
    };

    // The plain text of a leaf's tooltip, given its leaf id and title.
    using ToolTipProvider = std::function<std::string(const std::string& leafID, const std::string& title)>;

    struct Node;

    explicit SidebarTreeModel(QObject* parent = nullptr);
    ~SidebarTreeModel() override;

    void setTree(const std::vector<library::PromptSidebarNode>& nodes);
    void setToolTipProvider(ToolTipProvider provider) { toolTipFor_ = std::move(provider); }
    // The plain text of a leaf's notice; empty for none.
    void setNoticeProvider(std::function<std::string(const std::string& leafID)> provider) {
        noticeFor_ = std::move(provider);
    }
    // The provider now gives other notices: every leaf's row is asked again.
    void noticesChanged();
    // Leaves accept drops of text and report them; whether anything moves is for the receiver to decide.
    void setAcceptsTextDrops(bool accepts) { acceptsTextDrops_ = accepts; }
    // The payload a dragged leaf offers as plain text; none means leaves cannot be dragged.
    void setDragTextProvider(std::function<QString(const std::string& leafID)> provider) {
        dragTextFor_ = std::move(provider);
    }

    QModelIndex indexOfLeaf(const std::string& leafID) const;
    // The leaf the window shows, drawn as selected wherever the keyboard or the pointer is.
    void setShownLeaf(const std::optional<std::string>& leafID);
    const std::optional<std::string>& shownLeaf() const { return shownLeaf_; }
    // How many levels the deepest row lies below the top.
    int deepestLevel() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // None: the tree shows no header, and a screen reader must not hear a column called "1".
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // Text dropped onto the leaf `leafID`.
    void textDropped(const QString& text, const std::string& leafID);

private:
    Node* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;
    void merge(Node& parent, const std::vector<library::PromptSidebarNode>& nodes);
    Node* findLeaf(const Node& parent, const std::string& leafID) const;

    std::unique_ptr<Node> root_;
    ToolTipProvider toolTipFor_;
    std::function<std::string(const std::string&)> noticeFor_;
    std::function<QString(const std::string&)> dragTextFor_;
    bool acceptsTextDrops_ = false;
    std::optional<std::string> shownLeaf_;
};

}  // namespace ui
