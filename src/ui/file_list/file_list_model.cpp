#include "ui/file_list/file_list_model.h"

#include "platform/text_ordering.h"
#include "ui/plain_text.h"

#include <algorithm>
#include <unordered_set>

namespace ui {

namespace {

constexpr qsizetype uncounted = -1;

}  // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {}

int FileListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    // Rows take focus for the keyboard but are never selected.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

std::optional<int> FileListModel::rowOf(const std::string& id) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i]->id == id) return static_cast<int>(i);
    return std::nullopt;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const auto row = static_cast<size_t>(index.row());
    const auto& item = *rows_[row];
    const QString name = displayName(item.name);
    auto characters = [&] {
        if (characters_[row] == uncounted)
            characters_[row] = static_cast<qsizetype>(platform::textCharacterCount(item.content));
        return characters_[row];
    };
    switch (role) {
        case Qt::DisplayRole:
            return name;
        case IDRole:
            return QString::fromStdString(item.id);
        case CharactersRole:
            return tr("%n chars", nullptr, int(characters()));
        case EditLabelRole:
            return tr("Edit %1").arg(name);
        case TrashToolTipRole:
            return tr("Move %1 to Trash").arg(name);
        case TrashLabelRole:
            return tr("Delete %1").arg(name);
        case Qt::AccessibleTextRole:
            return tr("%1, %n chars", nullptr, int(characters())).arg(name);
        case Qt::AccessibleDescriptionRole:
            return tr("Edit %1: Return or F2. Delete %1: Delete.").arg(name);
        case InsertionRole:
            if (!insertion_ || insertion_->targetID != item.id) return 0;
            return insertion_->position == FileInsertion::Position::before ? 1 : 2;
        default:
            return {};
    }
}

void FileListModel::changeRow(size_t row, const library::MarkdownItem* item) {
    const bool same = *rows_[row] == *item;
    if (rows_[row]->content != item->content) characters_[row] = uncounted;
    rows_[row] = item;
    if (same) return;
    const auto changed = index(static_cast<int>(row));
    emit dataChanged(changed, changed);
}

void FileListModel::setItems(std::vector<library::MarkdownItem> items) {
    auto owned = std::make_shared<const std::vector<library::MarkdownItem>>(std::move(items));
    std::vector<const library::MarkdownItem*> rows;
    for (const auto& item : *owned) rows.push_back(&item);
    setItems(std::move(owned), std::move(rows));
}

std::vector<library::MarkdownItem> FileListModel::items() const {
    std::vector<library::MarkdownItem> result;
    for (const auto* row : rows_) result.push_back(*row);
    return result;
}

void FileListModel::setItems(std::shared_ptr<const void> owner, std::vector<const library::MarkdownItem*> items) {
    // The rows shown now point into the old owner until they are replaced.
    const auto previousOwner = std::exchange(owner_, std::move(owner));
    std::unordered_set<std::string_view> nextIDs;
    for (const auto* item : items) nextIDs.insert(item->id);
    const bool related =
        std::ranges::any_of(rows_, [&](const library::MarkdownItem* row) { return nextIDs.contains(row->id); });
    if (!related) {
        // Another folder: nothing to keep.
        if (rows_.empty() && items.empty()) return;
        beginResetModel();
        rows_ = std::move(items);
        characters_.assign(rows_.size(), uncounted);
        endResetModel();
        return;
    }

    // Rows that went away, in runs from the end.
    for (int end = static_cast<int>(rows_.size()) - 1; end >= 0;) {
        if (nextIDs.contains(rows_[end]->id)) {
            --end;
            continue;
        }
        int start = end;
        while (start > 0 && !nextIDs.contains(rows_[start - 1]->id)) --start;
        beginRemoveRows({}, start, end);
        rows_.erase(rows_.begin() + start, rows_.begin() + end + 1);
        characters_.erase(characters_.begin() + start, characters_.begin() + end + 1);
        endRemoveRows();
        end = start - 1;
    }

    std::unordered_set<std::string_view> present;
    for (const auto& row : rows_) present.insert(row->id);
    for (size_t i = 0; i < items.size(); ++i) {
        if (i < rows_.size() && rows_[i]->id == items[i]->id) {
            changeRow(i, items[i]);
            continue;
        }
        size_t from = rows_.size();
        if (present.contains(items[i]->id)) {
            from = i + 1;
            while (from < rows_.size() && rows_[from]->id != items[i]->id) ++from;
        }
        if (from < rows_.size()) {
            beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {}, static_cast<int>(i));
            const auto* moved = rows_[from];
            const auto count = characters_[from];
            rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(from));
            characters_.erase(characters_.begin() + static_cast<std::ptrdiff_t>(from));
            rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), moved);
            characters_.insert(characters_.begin() + static_cast<std::ptrdiff_t>(i), count);
            endMoveRows();
            changeRow(i, items[i]);
            continue;
        }
        size_t end = i;
        do ++end;
        while (end < items.size() && !present.contains(items[end]->id));
        beginInsertRows({}, static_cast<int>(i), static_cast<int>(end - 1));
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(i), items.begin() + static_cast<std::ptrdiff_t>(i),
                     items.begin() + static_cast<std::ptrdiff_t>(end));
        characters_.insert(characters_.begin() + static_cast<std::ptrdiff_t>(i), end - i, uncounted);
        endInsertRows();
        i = end - 1;
    }
}

void FileListModel::setInsertion(const std::optional<FileInsertion>& insertion) {
    if (insertion == insertion_) return;
    std::vector<std::string> touched;
    if (insertion_) touched.push_back(insertion_->targetID);
    if (insertion) touched.push_back(insertion->targetID);
    insertion_ = insertion;
    for (const auto& id : touched) {
        if (const auto row = rowOf(id)) emit dataChanged(index(*row), index(*row), {InsertionRole});
    }
}

}  // namespace ui
