/*
 * Keeps the prompt rows as pointers into a shared RemoteItems and holds that owner, so the
 * pointers stay valid. setItems returns early when the same owner and the same pointers arrive.
 * Otherwise it hands syncItemRows a builder for new rows and an updater that reports whether a
 * row's visible content changed. data reads names, descriptions and ids straight through those
 * pointers.
 */
#include "ui/public_library/remote_prompt_list_model.h"

#include "ui/plain_text.h"

#include <functional>

namespace ui {

void RemotePromptListModel::setItems(std::shared_ptr<const public_library::RemoteItems> owner,
                                     const std::vector<const library::MarkdownItem*>& items) {
    // The same rows of the same list: nothing to do, and nothing to compare, as a list never changes.
    if (owner == owner_ && items.size() == rows_.size()) {
        bool same = true;
        for (size_t row = 0; same && row < items.size(); ++row) same = rows_[row].item == items[row];
        if (same) return;
    }
    // The rows shown now point into the old owner until they are replaced.
    const auto previousOwner = std::exchange(owner_, std::move(owner));
    auto descriptionOf = [&](const library::MarkdownItem& item) -> const std::optional<std::string>* {
        // Descriptions are matched to items by position, so they are used only when the owner has
        // one per item; otherwise rows get none.
        if (!owner_ || owner_->descriptions.size() != owner_->items.size()) return nullptr;
        const auto* first = owner_->items.data();
        // std::less gives a total order on pointers, which the built-in < does not guarantee for
        // an item outside the owner's array.
        const std::less<const library::MarkdownItem*> before;
        if (before(&item, first) || !before(&item, first + owner_->items.size())) return nullptr;
        // Example: the owner's third item takes descriptions[2].
        return &owner_->descriptions[static_cast<size_t>(&item - first)];
    };

    syncItemRows(
        rows_, items,
        [&](const library::MarkdownItem& item) {
            return Row{&item, descriptionOf(item)};
        },
        [&](Row& row, const library::MarkdownItem& item) {
            const auto* description = descriptionOf(item);
            auto text = [](const std::optional<std::string>* text) { return text ? *text : std::nullopt; };
            // Contents are compared, not pointers, so a row that now points into a new owner but
            // reads the same reports no change.
            const bool same = *row.item == item && text(row.description) == text(description);
            row = Row{&item, description};
            return !same;
        });
}

int RemotePromptListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RemotePromptListModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const auto& row = rows_[static_cast<size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return displayName(row.item->name);
        case DescriptionRole:
            // An empty optional and a missing description both give an invalid QVariant, which the
            // row delegate reads as no description line.
            return row.description && *row.description ? QVariant(QString::fromStdString(**row.description))
                                                       : QVariant();
        case Qt::AccessibleDescriptionRole:
            return row.description && *row.description ? QString::fromStdString(**row.description) : QString();
        case IDRole:
            return QString::fromStdString(row.item->id);
        default:
            return {};
    }
}

}  // namespace ui
