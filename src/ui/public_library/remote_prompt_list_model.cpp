#include "ui/public_library/remote_prompt_list_model.h"

#include "ui/plain_text.h"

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

    syncItemRows(
        rows_, items,
        [&](const library::MarkdownItem& item) {
            return Row{&item, descriptionOf(item)};
        },
        [&](Row& row, const library::MarkdownItem& item) {
            auto description = descriptionOf(item);
            const bool same = *row.item == item && row.description == description;
            row = Row{&item, std::move(description)};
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
