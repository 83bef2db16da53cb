#include "ui/public_library/remote_prompt_list_model.h"

#include "ui/plain_text.h"
#include "ui/row_sync.h"

#include <unordered_map>

namespace ui {

namespace {

std::unordered_map<std::string_view, const public_library::RemotePrompt*> promptsByID(
    const public_library::RemoteCategory* category) {
    std::unordered_map<std::string_view, const public_library::RemotePrompt*> prompts;
    if (!category) return prompts;
    prompts.reserve(category->prompts.size());
    // The first prompt with an id wins, as in a lookup by id in list order.
    for (const auto& prompt : category->prompts) prompts.emplace(prompt.id, &prompt);
    return prompts;
}

}  // namespace

void RemotePromptListModel::setItems(std::shared_ptr<const void> owner,
                                     const std::vector<const library::MarkdownItem*>& items,
                                     const public_library::RemoteCategory* category) {
    // The rows shown now point into the old owner until they are replaced.
    const auto previousOwner = std::exchange(owner_, std::move(owner));
    const auto prompts = promptsByID(category);
    auto descriptionOf = [&](const library::MarkdownItem& item) -> std::optional<QString> {
        const auto found = prompts.find(item.id);
        if (found == prompts.end() || !found->second->description) return std::nullopt;
        return QString::fromStdString(*found->second->description);
    };

    syncRows(
        rows_.size(), [this](size_t row) -> std::string_view { return rows_[row].item->id; }, items.size(),
        [&](size_t index) -> std::string_view { return items[index]->id; },
        [this](size_t first, size_t last) {
            beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
            rows_.erase(first, last - first + 1);
            endRemoveRows();
        },
        [this](size_t from, size_t to) {
            beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {},
                          static_cast<int>(to > from ? to + 1 : to));
            rows_.move(from, to);
            endMoveRows();
        },
        [&](size_t position, size_t first, size_t last) {
            beginInsertRows({}, static_cast<int>(position), static_cast<int>(position + last - first));
            std::vector<Row> inserted;
            inserted.reserve(last - first + 1);
            for (size_t i = first; i <= last; ++i) inserted.push_back({items[i], descriptionOf(*items[i])});
            rows_.insert(position, std::make_move_iterator(inserted.begin()), std::make_move_iterator(inserted.end()));
            endInsertRows();
        },
        [&](size_t position, size_t index) {
            auto& row = rows_[position];
            const auto& item = *items[index];
            auto description = descriptionOf(item);
            const bool same = *row.item == item && row.description == description;
            row = Row{&item, std::move(description)};
            if (same) return;
            const auto changed = this->index(static_cast<int>(position));
            emit dataChanged(changed, changed);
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
            return row.description ? QVariant(*row.description) : QVariant();
        case Qt::AccessibleDescriptionRole:
            return row.description.value_or(QString());
        case IDRole:
            return QString::fromStdString(row.item->id);
        default:
            return {};
    }
}

}  // namespace ui
