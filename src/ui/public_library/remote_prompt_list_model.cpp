#include "ui/public_library/remote_prompt_list_model.h"

#include "ui/plain_text.h"
#include "ui/public_library/row_sync.h"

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

void RemotePromptListModel::setItems(const std::vector<const library::MarkdownItem*>& items,
                                     const public_library::RemoteCategory* category) {
    const auto prompts = promptsByID(category);
    auto descriptionOf = [&](const library::MarkdownItem& item) -> std::optional<QString> {
        const auto found = prompts.find(item.id);
        if (found == prompts.end() || !found->second->description) return std::nullopt;
        return QString::fromStdString(*found->second->description);
    };
    auto makeRow = [&](const library::MarkdownItem& item) {
        return Row{item, displayName(item.name), descriptionOf(item)};
    };

    syncRows(
        rows_, items, [](const Row& row) -> std::string_view { return row.item.id; },
        [](const library::MarkdownItem* item) -> std::string_view { return item->id; },
        [this](size_t first, size_t last) {
            beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
            rows_.erase(rows_.begin() + static_cast<ptrdiff_t>(first),
                        rows_.begin() + static_cast<ptrdiff_t>(last) + 1);
            endRemoveRows();
        },
        [&](size_t position, size_t freshFirst, size_t freshLast) {
            beginInsertRows({}, static_cast<int>(position), static_cast<int>(position + freshLast - freshFirst));
            std::vector<Row> inserted;
            inserted.reserve(freshLast - freshFirst + 1);
            for (size_t i = freshFirst; i <= freshLast; ++i) inserted.push_back(makeRow(*items[i]));
            rows_.insert(rows_.begin() + static_cast<ptrdiff_t>(position), std::make_move_iterator(inserted.begin()),
                         std::make_move_iterator(inserted.end()));
            endInsertRows();
        },
        [&](size_t position, size_t freshIndex) {
            auto& row = rows_[position];
            const auto& item = *items[freshIndex];
            auto description = descriptionOf(item);
            if (row.item == item && row.description == description) return;
            row = Row{item, displayName(item.name), std::move(description)};
            const auto changed = index(static_cast<int>(position));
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
            return row.name;
        case DescriptionRole:
            return row.description ? QVariant(*row.description) : QVariant();
        case Qt::AccessibleDescriptionRole:
            return row.description.value_or(QString());
        case IDRole:
            return QString::fromStdString(row.item.id);
        default:
            return {};
    }
}

std::vector<const library::MarkdownItem*> itemsMatching(const std::vector<library::MarkdownItem>& items,
                                                        const QString& search) {
    const auto needle = search.trimmed();
    std::vector<const library::MarkdownItem*> matching;
    matching.reserve(items.size());
    for (const auto& item : items)
        if (needle.isEmpty() || QString::fromStdString(item.name).contains(needle, Qt::CaseInsensitive))
            matching.push_back(&item);
    return matching;
}

}  // namespace ui
