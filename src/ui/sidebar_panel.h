#pragma once

#include <QTreeView>
#include <QWidget>

class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace ui {

class ContentView;
class SidebarTreeModel;

// A sidebar tree: no scroll bars of its own (the panel scrolls, and follows the current
// row), as tall as its visible rows, and every group expanded when it first appears. Only
// the user expands or collapses a group; deep levels are indented less so that every row
// keeps room for its name.
class SidebarTreeView : public QTreeView {
    Q_OBJECT

public:
    explicit SidebarTreeView(QWidget* parent = nullptr);
    void setModel(QAbstractItemModel* model) override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    // Whether every group above the row is expanded.
    bool rowShown(const QModelIndex& index) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void expandBelow(const QModelIndex& parent, int first, int last);
    void fitIndentation();
    QScrollArea* enclosingScrollArea() const;
};

// The left panel: "My Prompts" with the add button, the tree of linked folders, and
// below a divider the place of the public library's section.
class SidebarPanel : public QWidget {
    Q_OBJECT

public:
    SidebarPanel(ContentView& contentView, QWidget* parent = nullptr);

    // Where the public library section goes, below the divider.
    void setRemoteSection(QWidget* section);

    QToolButton* addButton() const { return addButton_; }
    SidebarTreeView* folderTree() const { return folderTree_; }
    SidebarTreeModel* folderModel() const { return folderModel_; }
    QLabel* emptyLabel() const { return emptyLabel_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFolders();
    void showSelection();
    void showContextMenu(const QPoint& position);
    void selectShownFolder();

    ContentView& contentView_;
    QToolButton* addButton_;
    QLabel* emptyLabel_;
    SidebarTreeModel* folderModel_;
    SidebarTreeView* folderTree_;
    QVBoxLayout* remoteSlot_;
    bool syncingSelection_ = false;
};

}  // namespace ui
