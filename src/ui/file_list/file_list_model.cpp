/*
 * Backs the file list with rows that point into a shared, immutable vector of Markdown items kept
 * alive by owner_, and answers each view role from the row's item. setItems hands the new pointers
 * to syncItemRows together with a factory for new rows and an update step for kept ones. Character
 * counts are computed lazily in data() and cached in the mutable rows until the content changes.
 * setInsertion and setTextsKnown emit dataChanged only for the rows and roles they affect, so the
 * delegate repaints the marker and the counts without a reset.
 */
#include "ui/file_list/file_list_model.h"

#include "platform/text_ordering.h"
#include "ui/plain_text.h"

namespace ui {

FileListModel::FileListModel(QObject* parent) : ItemRowsModel(parent) {}

int FileListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

Qt::ItemFlags FileListModel::flags(const QModelIndex& index) const {
    // Rows take focus for the keyboard but are never selected.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

std::optional<int> FileListModel::rowOf(const std::string& id) const {
    // A linear search by id, so each call costs one pass over the rows.
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].item->id == id) return static_cast<int>(i);
    return std::nullopt;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
    // Stale or foreign indices get an empty variant instead of reading past the rows.
    if (!index.isValid() || index.row() >= rowCount()) return {};
    auto& row = rows_[static_cast<size_t>(index.row())];
    const auto& item = *row.item;
    const QString name = displayName(item.name);
    auto characters = [&] {
        // -1 means not yet counted; the first request for the characters or accessible text counts
        // once, and later requests reuse the cached number.
        if (row.characters == uncounted)
            row.characters = static_cast<qsizetype>(platform::textCharacterCount(item.content.text()));
        return row.characters;
    };
    switch (role) {
        case Qt::DisplayRole:
            return name;
        case IDRole:
            return QString::fromStdString(item.id);
        case CharactersRole:
            // An empty string while the texts are not loaded, so the delegate draws no count and
            // gives it zero width.
            return textsKnown_ ? tr("%n chars", nullptr, int(characters())) : QString();
        case EditLabelRole:
            return tr("Edit %1").arg(name);
        case TrashToolTipRole:
            return tr("Move %1 to Trash").arg(name);
        case TrashLabelRole:
            return tr("Delete %1").arg(name);
        case Qt::AccessibleTextRole:
            return textsKnown_ ? tr("%1, %n chars", nullptr, int(characters())).arg(name) : name;
        case Qt::AccessibleDescriptionRole:
            return tr("Edit %1: Return or F2. Delete %1: Delete.").arg(name);
        case InsertionRole:
            // The marker shows only on its target row: 0 elsewhere, 1 for before, 2 for after,
            // which the delegate draws at the top or the bottom edge.
            if (!insertion_ || insertion_->targetID != item.id) return 0;
            return insertion_->position == FileInsertion::Position::before ? 1 : 2;
        default:
            return {};
    }
}

void FileListModel::setItems(std::vector<library::MarkdownItem> items) {
    // The vector becomes the owner that the row pointers point into, so the one-argument form
    // shares the same path as a folder snapshot.
    auto owned = std::make_shared<const std::vector<library::MarkdownItem>>(std::move(items));
    std::vector<const library::MarkdownItem*> rows;
    for (const auto& item : *owned) rows.push_back(&item);
    setItems(std::move(owned), std::move(rows));
}

std::vector<library::MarkdownItem> FileListModel::items() const {
    std::vector<library::MarkdownItem> result;
    for (size_t row = 0; row < rows_.size(); ++row) result.push_back(*rows_[row].item);
    return result;
}

void FileListModel::setItems(std::shared_ptr<const void> owner, std::vector<const library::MarkdownItem*> items) {
    // The rows shown now point into the old owner until they are replaced.
    const auto previousOwner = std::exchange(owner_, std::move(owner));
    syncItemRows(
        rows_, items,
        [](const library::MarkdownItem& item) {
            return Row{&item, uncounted};
        },
        [](Row& row, const library::MarkdownItem& item) {
            // The whole item is compared before the pointer is swapped, and the update returns
            // true only when something differs; the content is checked separately, so a rename
            // keeps the cached count.
            const bool same = *row.item == item;
            if (row.item->content != item.content) row.characters = uncounted;
            row.item = &item;
            return !same;
        });
}

void FileListModel::setTextsKnown(bool known) {
    if (known == textsKnown_) return;
    textsKnown_ = known;
    // Every row is told, but only for the two roles whose text depends on the flag.
    if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {CharactersRole, Qt::AccessibleTextRole});
}

void FileListModel::setInsertion(const std::optional<FileInsertion>& insertion) {
    // An unchanged marker emits nothing.
    if (insertion == insertion_) return;
    std::vector<std::string> touched;
    // Both the old and the new target are repainted; moving from before to after on one row yields
    // the same id twice and two identical signals.
    if (insertion_) touched.push_back(insertion_->targetID);
    if (insertion) touched.push_back(insertion->targetID);
    insertion_ = insertion;
    for (const auto& id : touched) {
        // A target id with no row here is skipped.
        if (const auto row = rowOf(id)) emit dataChanged(index(*row), index(*row), {InsertionRole});
    }
}

}  // namespace ui
