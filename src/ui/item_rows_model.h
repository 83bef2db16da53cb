#pragma once

#include "library/library_records.h"
#include "ui/row_buffer.h"
#include "ui/row_sync.h"

#include <QAbstractListModel>

#include <iterator>
#include <vector>

namespace ui {

// A flat list whose rows each point at one prompt of a shared list, kept in step with a new
// list by syncRows: rows are removed, moved and inserted instead of reset.
class ItemRowsModel : public QAbstractListModel {
protected:
    using QAbstractListModel::QAbstractListModel;

    // `makeRow(item)` builds the row of a new item; `refresh(row, item)` points a kept row at
    // its new item and says whether what it shows changed.
    template <typename Row, typename MakeRow, typename Refresh>
    void syncItemRows(RowBuffer<Row>& rows, const std::vector<const library::MarkdownItem*>& items, MakeRow makeRow,
                      Refresh refresh) {
        syncRows(
            rows.size(), [&](size_t row) -> std::string_view { return rows[row].item->id; }, items.size(),
            [&](size_t index) -> std::string_view { return items[index]->id; },
            [&](size_t first, size_t last) {
                beginRemoveRows({}, static_cast<int>(first), static_cast<int>(last));
                rows.erase(first, last - first + 1);
                endRemoveRows();
            },
            [&](size_t from, size_t to) {
                beginMoveRows({}, static_cast<int>(from), static_cast<int>(from), {},
                              static_cast<int>(to > from ? to + 1 : to));
                rows.move(from, to);
                endMoveRows();
            },
            [&](size_t position, size_t first, size_t last) {
                beginInsertRows({}, static_cast<int>(position), static_cast<int>(position + last - first));
                std::vector<Row> inserted;
                inserted.reserve(last - first + 1);
                for (size_t i = first; i <= last; ++i) inserted.push_back(makeRow(*items[i]));
                rows.insert(position, std::make_move_iterator(inserted.begin()),
                            std::make_move_iterator(inserted.end()));
                endInsertRows();
            },
            [&](size_t position, size_t index) {
                if (!refresh(rows[position], *items[index])) return;
                const auto changed = this->index(static_cast<int>(position));
                emit dataChanged(changed, changed);
            });
    }
};

}  // namespace ui
