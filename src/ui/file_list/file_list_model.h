#pragma once

#include "library/library_records.h"
#include "ui/item_rows_model.h"
#include "ui/view_records.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// The rows of the file list. A new list of the same folder moves, inserts, removes and
// changes rows, so that the current row and the scroll position survive a refresh.
class FileListModel : public ItemRowsModel {
    Q_OBJECT

public:
    enum Role {
        IDRole = Qt::UserRole + 1,
        CharactersRole,    // "{n} chars"
        EditLabelRole,     // "Edit {file name}"
        TrashToolTipRole,  // "Move {file name} to Trash"
        TrashLabelRole,    // "Delete {file name}"
        InsertionRole,     // 0: no marker, 1: before, 2: after
    };

    explicit FileListModel(QObject* parent = nullptr);

    // Rows that point into `owner`, which the model keeps alive: a folder of 10,000 files
    // is shown without copying its texts.
    void setItems(std::shared_ptr<const void> owner, std::vector<const library::MarkdownItem*> items);
    void setItems(std::vector<library::MarkdownItem> items);
    std::vector<library::MarkdownItem> items() const;
    void setInsertion(const std::optional<FileInsertion>& insertion);
    // While only the listing is shown the texts are not there yet: no row says how long it is.
    void setTextsKnown(bool known);
    std::optional<int> rowOf(const std::string& id) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    static constexpr qsizetype uncounted = -1;
    struct Row {
        const library::MarkdownItem* item = nullptr;
        // User-perceived characters of the content, counted when first shown.
        qsizetype characters = uncounted;
    };

    std::shared_ptr<const void> owner_;
    mutable RowBuffer<Row> rows_;
    std::optional<FileInsertion> insertion_;
    bool textsKnown_ = true;
};

}  // namespace ui
