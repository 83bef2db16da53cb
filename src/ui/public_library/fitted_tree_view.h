#pragma once

#include <QTreeView>

namespace ui {

// A tree that is as tall as its visible rows and never scrolls itself, for trees that
// sit one below the other in a scrolling sidebar.
class FittedTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit FittedTreeView(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void setModel(QAbstractItemModel* model) override;
};

}  // namespace ui
