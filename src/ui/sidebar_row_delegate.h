#pragma once

#include <QStyledItemDelegate>

namespace ui {

// Sidebar rows: leaves as folder rows (white on the accent colour when selected),
// groups as a folder icon and the level's title.
class SidebarRowDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

}  // namespace ui
