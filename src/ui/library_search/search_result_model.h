#pragma once

#include "ui/library_search/library_search.h"

#include <QAbstractListModel>

namespace ui {

// The results of a library search as rows: the file's name to show, its folder and its excerpt,
// and where the match lies in each, in the UTF-16 units the painter counts.
class SearchResultModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        folderNameRole = Qt::UserRole + 1,
        excerptRole,
        nameMatchRole,     // QPoint(start, length), or none
        excerptMatchRole,  // QPoint(start, length), or none
    };

    explicit SearchResultModel(const LibrarySearch& search, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString name;
        QString folderName;
        QString excerpt;
        QVariant nameMatch;
        QVariant excerptMatch;
    };
    void showResults();

    const LibrarySearch& search_;
    std::vector<Row> rows_;
};

}  // namespace ui
