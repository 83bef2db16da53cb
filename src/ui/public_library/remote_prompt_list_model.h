#pragma once

#include "library/library_records.h"
#include "public_library/remote_records.h"
#include "ui/item_rows_model.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace ui {

// The prompts of the public library pane, one row per visible item. Changes arrive as
// row insertions, removals and updates, so filtering keeps the view's scroll position.
class RemotePromptListModel : public ItemRowsModel {
    Q_OBJECT

public:
    enum Role {
        DescriptionRole = Qt::UserRole + 1,  // QString, or nothing when the prompt has none
        IDRole,
    };

    using ItemRowsModel::ItemRowsModel;

    // Rows that point into `owner`, which the model keeps alive. `category` supplies the
    // descriptions, looked up by prompt id; it may be null.
    void setItems(std::shared_ptr<const void> owner, const std::vector<const library::MarkdownItem*>& items,
                  const public_library::RemoteCategory* category);
    const library::MarkdownItem& item(int row) const { return *rows_[static_cast<size_t>(row)].item; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Row {
        const library::MarkdownItem* item = nullptr;
        std::optional<QString> description;
    };

    std::shared_ptr<const void> owner_;
    RowBuffer<Row> rows_;
};

}  // namespace ui
