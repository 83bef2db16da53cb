/*
 * Makes a tree view report a height equal to the sum of its visible rows, and asks the layout to
 * measure again whenever expansion, rows or data change.
 */
#include "ui/public_library/fitted_tree_view.h"

#include <QHeaderView>

namespace ui {

FittedTreeView::FittedTreeView(QWidget* parent) : QTreeView(parent) {
    setHeaderHidden(true);
    // No scroll bars: the enclosing sidebar scrolls, and the fixed vertical policy holds the
    // height to sizeHint.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFrameShape(QFrame::NoFrame);
    setIndentation(16);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    viewport()->setAutoFillBackground(false);
    // Expanding or collapsing changes which rows are visible, so the height is measured again.
    connect(this, &QTreeView::expanded, this, &QWidget::updateGeometry);
    connect(this, &QTreeView::collapsed, this, &QWidget::updateGeometry);
}

void FittedTreeView::setModel(QAbstractItemModel* model) {
    QTreeView::setModel(model);
    // Any change to the rows or their data may change the summed height.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &QWidget::updateGeometry);
    connect(model, &QAbstractItemModel::modelReset, this, &QWidget::updateGeometry);
    connect(model, &QAbstractItemModel::dataChanged, this, &QWidget::updateGeometry);
}

QSize FittedTreeView::sizeHint() const {
    int height = 0;
    if (model())
        for (QModelIndex row = model()->index(0, 0); row.isValid(); row = indexBelow(row)) height += indexRowSizeHint(row);
    return {QTreeView::sizeHint().width(), height + 2 * frameWidth()};
}

// Any width, but never shorter than all rows.
QSize FittedTreeView::minimumSizeHint() const { return {0, sizeHint().height()}; }

}  // namespace ui
