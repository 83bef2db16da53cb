#pragma once

#include "ui/view_records.h"

#include <QListView>
#include <QMimeData>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>

namespace ui {

class FileListModel;

// The data of a file row drag. It offers no format to other programs: only this
// process can see it, and a drop checks for this type before anything else.
class FileDragMimeData : public QMimeData {
    Q_OBJECT

public:
    FileDragMimeData(QByteArray payload, QString suggestedName)
        : payload_(std::move(payload)),
          suggestedName_(std::move(suggestedName)) {}

    const QByteArray& payload() const { return payload_; }
    const QString& suggestedName() const { return suggestedName_; }
    QStringList formats() const override { return {}; }

private:
    QByteArray payload_;
    QString suggestedName_;
};

// What the file list asks of its window.
struct FileListActions {
    std::function<void(const std::string& id)> edit;
    std::function<void(const std::string& id)> trash;
    // The drag payload for a row, or none when no drag may start now.
    std::function<std::optional<QByteArray>(const std::string& id)> startDrag;
    std::function<bool(const std::string& id)> canDrop;
    std::function<const std::optional<FileInsertion>&()> insertion;
    std::function<void(std::optional<FileInsertion>)> setInsertion;
    // The perform-drop step: whether the drop was taken.
    std::function<bool(const std::string& id, const QByteArray& payload, FileInsertion::Position position)> drop;
    // Alt+Up and Alt+Down: the file one place up (-1) or down (+1), as a drop would move it.
    std::function<void(const std::string& id, int step)> move;
};

// The list of the selected folder's files: rows painted by a delegate, no selection, the
// row controls by mouse and by keyboard (Return or F2 edits, Delete asks to trash, Alt+Up
// and Alt+Down move the file), and reordering by dragging rows; a drag near the top or
// the bottom edge scrolls the list. Rows always span the list's width.
class FileListView : public QListView {
    Q_OBJECT

public:
    FileListView(FileListModel* model, FileListActions actions, QWidget* parent = nullptr);

    FileListModel* fileModel() const { return model_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Scrolls one step towards the edge the drag is near, and marks the row now under it.
    void autoScrollStep();
    void stopAutoScroll();
    QPixmap dragPicture(const QModelIndex& index) const;
    std::string idAt(const QModelIndex& index) const;
    // The drop handling of the row under the pointer: marks it and says whether it takes the drag.
    bool updateDrop(QDropEvent* event);
    void clearMarker(const std::string& rowID);

    FileListModel* model_;
    FileListActions actions_;
    QPoint pressPosition_;
    std::string pressedID_;
    int pressedPart_ = 0;
    std::string hoveredRowID_;
    QTimer* autoScroll_;
    int autoScrollDirection_ = 0;
    QPoint dragPosition_;
    const QMimeData* dragData_ = nullptr;
};

}  // namespace ui
