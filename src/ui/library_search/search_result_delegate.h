#pragma once

#include <QStyledItemDelegate>

namespace ui {

// Paints a search result: the file's name and its folder on one line, the excerpt below, each
// match marked by a highlight drawn behind it from the model's range. The texts are drawn as
// plain text, never as markup.
class SearchResultDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit SearchResultDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace ui
