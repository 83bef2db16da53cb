/*
 * Serves the visible files' names to a read-only list view from a vector of item pointers; the
 * shared owner handle is held next to them so the items they point at stay valid.
 */
#include "ui/file_names_model.h"

#include "ui/plain_text.h"

namespace ui {

void FileNamesModel::setRows(std::vector<const library::MarkdownItem*> rows, std::shared_ptr<const void> owner) {
    // With the same pointers and the same owner nothing shown has changed, so the view is not
    // reset needlessly.
    if (rows == rows_ && owner == owner_) return;
    beginResetModel();
    rows_ = std::move(rows);
    owner_ = std::move(owner);
    endResetModel();
}

int FileNamesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant FileNamesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || size_t(index.row()) >= rows_.size()) return {};
    const auto& item = *rows_[size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(item.name);
        case Qt::ToolTipRole:
            return plainToolTip(item.name);
        default:
            return {};
    }
}

}  // namespace ui
