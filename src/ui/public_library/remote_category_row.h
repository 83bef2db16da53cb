#pragma once

#include <QStyledItemDelegate>

namespace ui {

// A row of the public category tree: a leaf as a full-width button, white on the accent
// colour when selected; a group as its title with a folder symbol.
class RemoteCategoryRow : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace ui
