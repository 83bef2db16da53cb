#pragma once

#include "library/library_records.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

namespace ui {

// The names of the visible files, read-only.
class FileNamesModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // Resets only when the rows differ from those shown. `owner` keeps the items alive.
    void setRows(std::vector<const library::MarkdownItem*> rows, std::shared_ptr<const void> owner);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    std::vector<const library::MarkdownItem*> rows_;
    std::shared_ptr<const void> owner_;
};

}  // namespace ui
