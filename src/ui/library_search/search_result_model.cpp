/*
 * Copies a LibrarySearch's results into rows of Qt strings each time the search reports new
 * results, and serves them to views through its custom roles. Each row keeps the name, folder name
 * and excerpt, with the match ranges turned from UTF-8 byte offsets into UTF-16 units so the
 * delegate can cut QStrings with them directly. Every new set of results resets the whole model.
 */
#include "ui/library_search/search_result_model.h"

#include "ui/plain_text.h"

#include <QPoint>

namespace ui {

namespace {

// A byte range of UTF-8 text as a range of its UTF-16 form.
QVariant utf16Range(const std::string& text, const std::optional<search::Range>& range) {
    // No range gives an invalid QVariant, which the delegate takes as nothing to highlight.
    if (!range) return {};
    // Counts the UTF-16 units in the first `bytes` bytes by decoding them. Example: in "café x"
    // the first 6 bytes are "café " with its two-byte é, which decode to 5 units.
    const auto units = [&](size_t bytes) { return int(QString::fromUtf8(text.data(), qsizetype(bytes)).size()); };
    const int start = units(range->start);
    // The length is the end's units less the start's, so a match after multi-byte characters still
    // lines up.
    return QPoint(start, units(range->start + range->length) - start);
}

}  // namespace

SearchResultModel::SearchResultModel(const LibrarySearch& search, QObject* parent)
    : QAbstractListModel(parent),
      search_(search) {
    connect(&search_, &LibrarySearch::resultsChanged, this, &SearchResultModel::showResults);
    showResults();
}

void SearchResultModel::showResults() {
    // Rows are built before the reset begins, so views keep the old rows until the new ones are
    // ready.
    std::vector<Row> rows;
    rows.reserve(search_.results().size());
    for (const auto& result : search_.results())
        rows.push_back({QString::fromStdString(result.itemName), QString::fromStdString(result.folderName),
                        QString::fromStdString(result.excerpt.text), utf16Range(result.itemName, result.nameMatch),
                        utf16Range(result.excerpt.text, result.excerpt.match)});
    // A new query's results are a new list: nothing of the old one is kept.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// A flat list: only the invisible root has rows.
int SearchResultModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.size()); }

QVariant SearchResultModel::data(const QModelIndex& index, int role) const {
    // Indexes out of range or with a parent get an empty value instead of reaching rows_.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const auto& row = rows_[size_t(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return row.name;
        case Qt::ToolTipRole:
            // The tooltip shows the folder and the name as "folder / name".
            return plainToolTip(row.folderName + QStringLiteral(" / ") + row.name);
        case folderNameRole:
            return row.folderName;
        case excerptRole:
            return row.excerpt;
        case nameMatchRole:
            return row.nameMatch;
        case excerptMatchRole:
            return row.excerptMatch;
        default:
            return {};
    }
}

}  // namespace ui
