#pragma once

#include "library/library_records.h"
#include "public_library/remote_records.h"

#include <QAbstractListModel>
#include <QString>

#include <optional>
#include <vector>

namespace ui {

// The prompts of the public library pane, one row per visible item. Changes arrive as
// row insertions, removals and updates, so filtering keeps the view's scroll position.
class RemotePromptListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        DescriptionRole = Qt::UserRole + 1,  // QString, or nothing when the prompt has none
        IDRole,
    };

    using QAbstractListModel::QAbstractListModel;

    // `category` supplies the descriptions, looked up by prompt id; it may be null.
    void setItems(const std::vector<const library::MarkdownItem*>& items,
                  const public_library::RemoteCategory* category);
    const library::MarkdownItem& item(int row) const { return rows_[static_cast<size_t>(row)].item; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Row {
        library::MarkdownItem item;
        QString name;
        std::optional<QString> description;
    };

    std::vector<Row> rows_;
};

// The items whose name contains `search` (trimmed; case-insensitive), in order; all of
// them when the trimmed text is empty.
std::vector<const library::MarkdownItem*> itemsMatching(const std::vector<library::MarkdownItem>& items,
                                                        const QString& search);

}  // namespace ui
