#pragma once

#include "library/library_records.h"
#include "public_library/public_library_state.h"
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

    // Rows that point into `owner`'s items, which the model keeps alive, with their
    // descriptions as `owner` holds them.
    void setItems(std::shared_ptr<const public_library::RemoteItems> owner,
                  const std::vector<const library::MarkdownItem*>& items);
    const library::MarkdownItem& item(int row) const { return *rows_[static_cast<size_t>(row)].item; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Row {
        const library::MarkdownItem* item = nullptr;
        const std::optional<std::string>* description = nullptr;
    };

    std::shared_ptr<const public_library::RemoteItems> owner_;
    RowBuffer<Row> rows_;
};

}  // namespace ui
