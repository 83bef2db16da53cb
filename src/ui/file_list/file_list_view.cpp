/*
 * Turns mouse, keyboard and drag events on the file list into calls on FileListActions, using
 * FileRowDelegate::partAt to tell which control of a row the pointer is on. A press records the
 * row and the part; a move past the drag distance from the file area or the name starts a QDrag
 * carrying a FileDragMimeData, while a release on the same control as the press edits or trashes.
 * During a drag, updateDrop keeps hoveredRowID_ and the shared insertion marker on the row under
 * the pointer, and a timer scrolls near an edge and replays the last position so the marker
 * follows. Leaving and dropping stop the timer and clear the marker.
 */
#include "ui/file_list/file_list_view.h"

#include "ui/appearance.h"
#include "ui/file_list/file_insertion.h"
#include "ui/file_list/file_list_model.h"
#include "ui/file_list/file_row_delegate.h"
#include "ui/icon_service.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace ui {

namespace {

using Part = FileRowDelegate::Part;

// Milliseconds between auto-scroll steps; each step moves half a row height.
constexpr int autoScrollInterval = 40;
// The widest the drag picture gets, icon and padding included.
constexpr int dragPictureWidth = 220;
// The picture sits below and right of the pointer, leaving the row and the marker in view.
const QPoint dragPictureOffset(14, 10);

}  // namespace

FileListView::FileListView(FileListModel* model, FileListActions actions, QWidget* parent)
    : QListView(parent),
      model_(model),
      actions_(std::move(actions)),
      autoScroll_(new QTimer(this)) {
    // With NoSelection and flags that omit ItemIsSelectable, only the current index moves, which
    // the keyboard actions use.
    setModel(model);
    setItemDelegate(new FileRowDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    // The delegate gives every row the same height, so the view can lay rows out from one size.
    setUniformItemSizes(true);
    setMouseTracking(true);
    setAcceptDrops(true);
    setDragEnabled(false);  // rows start their own drags from the file area
    setDropIndicatorShown(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows are laid out again at every width: the trash button stays at the right edge.
    setResizeMode(QListView::Adjust);
    viewport()->setAutoFillBackground(false);
    setSpacing(0);
    autoScroll_->setInterval(autoScrollInterval);
    connect(autoScroll_, &QTimer::timeout, this, &FileListView::autoScrollStep);
}

std::string FileListView::idAt(const QModelIndex& index) const {
    return index.isValid() ? index.data(FileListModel::IDRole).toString().toStdString() : std::string();
}

void FileListView::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset keeps the one-pixel outline on pixel centres, so it is drawn sharp
        // inside the viewport.
        shape.addRoundedRect(QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        QColor fill = palette().color(QPalette::Window);
        fill.setAlphaF(0.55f);
        painter.fillPath(shape, fill);
        QColor outline = accentBlue();
        outline.setAlphaF(0.16f);
        painter.setPen(QPen(outline, 1));
        painter.drawPath(shape);
    }
    // The background painter is closed by the scope above before the base class paints the rows
    // over it on the same viewport.
    QListView::paintEvent(event);
}

void FileListView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Every press resets both, so a press outside a row or with another button can neither start a
    // drag nor trigger a release action.
    pressedID_.clear();
    pressedPart_ = static_cast<int>(Part::none);
    if (index.isValid() && event->button() == Qt::LeftButton) {
        // Makes the pressed row current, the row that Return, F2, Delete and Alt+arrows act on.
        setCurrentIndex(index);
        pressPosition_ = event->position().toPoint();
        pressedID_ = idAt(index);
        pressedPart_ = static_cast<int>(
            FileRowDelegate::partAt(visualRect(index), fontMetrics(), index.data().toString(), pressPosition_));
    }
    // The base class is not called, so QListView's own press handling does not run.
    event->accept();
}

void FileListView::mouseMoveEvent(QMouseEvent* event) {
    const auto part = static_cast<Part>(pressedPart_);
    // Drags start only from the file area or the name, never from the edit or trash buttons.
    if (!(event->buttons() & Qt::LeftButton) || pressedID_.empty() || (part != Part::fileArea && part != Part::name))
        return;
    if ((event->position().toPoint() - pressPosition_).manhattanLength() < QApplication::startDragDistance()) return;
    // Clearing the pressed id means later moves in the same press start no second drag, and the
    // release after the drag triggers no button.
    const std::string id = std::exchange(pressedID_, {});
    const auto payload = actions_.startDrag ? actions_.startDrag(id) : std::nullopt;
    if (!payload) return;
    const auto row = model_->rowOf(id);
    // If the id no longer has a row, no drag starts.
    if (!row) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(new FileDragMimeData(*payload, model_->index(*row).data().toString()));
    drag->setPixmap(dragPicture(model_->index(*row)));
    // The negative hot spot places the picture's corner 14 px right of and 10 px below the
    // pointer.
    drag->setHotSpot(-dragPictureOffset);
    // exec runs its own event loop and returns only when the drag is dropped or cancelled.
    drag->exec(Qt::MoveAction);
}

// The document icon and the name on the row's background, smaller than the row.
QPixmap FileListView::dragPicture(const QModelIndex& index) const {
    const QFontMetrics metrics = fontMetrics();
    const int iconSize = 16;
    // 16 for the icon plus 24 of padding leaves 180 px for the name, which is elided in the middle
    // beyond that.
    const QString name = metrics.elidedText(index.data().toString(), Qt::ElideMiddle, dragPictureWidth - iconSize - 24);
    // For example, a 100 px name at a 14 px line height gives 140 × 24.
    const QSize size(iconSize + 24 + metrics.horizontalAdvance(name), std::max(iconSize, metrics.height()) + 10);
    const qreal scale = devicePixelRatioF();
    // The pixmap has physical pixels (440 × 48 at ratio 2 for a 220 × 24 picture), while painting
    // stays in logical units.
    QPixmap picture(size * scale);
    picture.setDevicePixelRatio(scale);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(0.9);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter.fillPath(shape, palette().color(QPalette::Base));
    painter.setPen(QPen(accentBlue(), 1));
    painter.drawPath(shape);
    // The icon sits 8 px from the left, centred vertically; the name starts at 32 px.
    painter.drawPixmap(8, (size.height() - iconSize) / 2, symbolPixmap("doc.text", iconSize, scale, accentBlue()));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(iconSize + 16, 0, size.width() - iconSize - 16, size.height()), Qt::AlignVCenter, name);
    return picture;
}

void FileListView::mouseReleaseEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    const std::string id = idAt(index);
    const auto part = static_cast<Part>(pressedPart_);
    // Acts only when the release is on the same row as the press and on the same control as both
    // the press and the release, so sliding off a button cancels it.
    if (!id.empty() && id == pressedID_ && event->button() == Qt::LeftButton) {
        const auto released = FileRowDelegate::partAt(visualRect(index), fontMetrics(), index.data().toString(),
                                                      event->position().toPoint());
        if (part == Part::edit && released == Part::edit && actions_.edit) actions_.edit(id);
        if (part == Part::trash && released == Part::trash && actions_.trash) actions_.trash(id);
    }
    pressedID_.clear();
    pressedPart_ = static_cast<int>(Part::none);
    event->accept();
}

void FileListView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid() || event->button() != Qt::LeftButton) return;
    const auto part =
        FileRowDelegate::partAt(visualRect(index), fontMetrics(), index.data().toString(), event->position().toPoint());
    // A double click on the name edits; elsewhere it does nothing.
    if (part == Part::name && actions_.edit) actions_.edit(idAt(index));
    event->accept();
}

void FileListView::keyPressEvent(QKeyEvent* event) {
    const std::string id = idAt(currentIndex());
    const int key = event->key();
    // These keys need a current row; without one they fall through to the base class.
    if (!id.empty() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_F2)) {
        if (actions_.edit) actions_.edit(id);
        return;
    }
    if (!id.empty() && key == Qt::Key_Delete) {
        if (actions_.trash) actions_.trash(id);
        return;
    }
    // Only Alt exactly, with no other modifier: Alt+Up gives -1, Alt+Down gives +1.
    if (!id.empty() && event->modifiers() == Qt::AltModifier && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        if (actions_.move) actions_.move(id, key == Qt::Key_Up ? -1 : 1);
        return;
    }
    QListView::keyPressEvent(event);
}

void FileListView::clearMarker(const std::string& rowID) {
    // Needs both marker callbacks and a row id; an empty id has no marker to clear.
    if (!actions_.insertion || !actions_.setInsertion || rowID.empty()) return;
    auto insertion = actions_.insertion();
    clearInsertion(insertion, rowID);
    // Writes back only when clearInsertion removed this row's marker, so a marker on another row
    // is left as it is.
    if (insertion != actions_.insertion()) actions_.setInsertion(insertion);
}

bool FileListView::updateDrop(QDropEvent* event) {
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    const std::string id = idAt(index);
    // Moving onto another row, or off the rows, first clears any marker left on the previous row.
    if (id != hoveredRowID_) {
        clearMarker(hoveredRowID_);
        hoveredRowID_ = id;
    }
    const bool carriesFileDrag = qobject_cast<const FileDragMimeData*>(event->mimeData()) != nullptr;
    // Over a gap, with a foreign drag, or over a row that refuses, the marker goes and the move is
    // rejected.
    if (id.empty() || !carriesFileDrag || !actions_.canDrop || !actions_.canDrop(id)) {
        clearMarker(id);
        return false;
    }
    const QRect rect = visualRect(index);
    // With a 40 px row, a pointer 19 px below its top gives before, and 20 px gives after.
    const FileInsertion marker{id, insertionPosition(point.y() - rect.top(), rect.height())};
    if (actions_.insertion && actions_.setInsertion && actions_.insertion() != marker) actions_.setInsertion(marker);
    return true;
}

void FileListView::dragEnterEvent(QDragEnterEvent* event) {
    // The list takes the drag in; each row decides whether it accepts it.
    if (qobject_cast<const FileDragMimeData*>(event->mimeData()) == nullptr) {
        event->ignore();
        return;
    }
    updateDrop(event);
    // Accepted even when the row under the pointer refuses, so later moves keep arriving and other
    // rows can decide.
    event->acceptProposedAction();
}

void FileListView::dragMoveEvent(QDragMoveEvent* event) {
    dragPosition_ = event->position().toPoint();
    dragData_ = event->mimeData();
    const int margin = autoScrollMargin();
    // Within the margin of the top the direction is -1, within it of the bottom +1, anywhere else
    // 0.
    autoScrollDirection_ = dragPosition_.y() < margin ? -1 : dragPosition_.y() >= viewport()->height() - margin ? 1 : 0;
    if (autoScrollDirection_ == 0) stopAutoScroll();
    else if (!autoScroll_->isActive()) autoScroll_->start();
    if (updateDrop(event)) {
        event->setDropAction(Qt::MoveAction);
        event->accept(visualRect(indexAt(event->position().toPoint())));
    } else {
        event->ignore();
    }
}

void FileListView::autoScrollStep() {
    auto* bar = verticalScrollBar();
    const int before = bar->value();
    // Half a row per step, up or down by the direction's sign.
    bar->setValue(before + autoScrollDirection_ * FileRowDelegate::rowHeight / 2);
    // Stops once the bar is at its end (the value did not change) or the drag has left or dropped.
    if (bar->value() == before || !dragData_) {
        stopAutoScroll();
        return;
    }
    // A synthetic move at the last known position, so the marker moves to whatever row scrolled
    // under the still pointer.
    QDragMoveEvent moved(dragPosition_, Qt::MoveAction, dragData_, Qt::LeftButton, Qt::NoModifier);
    updateDrop(&moved);
}

void FileListView::stopAutoScroll() {
    autoScroll_->stop();
    autoScrollDirection_ = 0;
}

void FileListView::dragLeaveEvent(QDragLeaveEvent* event) {
    stopAutoScroll();
    dragData_ = nullptr;
    // Forgets the hovered row and removes its marker.
    clearMarker(std::exchange(hoveredRowID_, {}));
    event->accept();
}

void FileListView::dropEvent(QDropEvent* event) {
    stopAutoScroll();
    dragData_ = nullptr;
    const QPoint point = event->position().toPoint();
    const QModelIndex index = indexAt(point);
    const std::string id = idAt(index);
    const auto* data = qobject_cast<const FileDragMimeData*>(event->mimeData());
    bool taken = false;
    // Checks the target again at drop time rather than relying on the last move.
    if (!id.empty() && data != nullptr && actions_.canDrop && actions_.canDrop(id) && actions_.drop) {
        const QRect rect = visualRect(index);
        // The same before/after rule as the marker, so the drop lands where the marker showed.
        taken = actions_.drop(id, data->payload(), insertionPosition(point.y() - rect.top(), rect.height()));
    }
    // Clears the drop row's marker and then the hovered row's; when they are the same row, the
    // second call finds nothing to clear.
    clearMarker(id);
    clearMarker(std::exchange(hoveredRowID_, {}));
    if (taken) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        // Ignoring tells the drag's exec that no move took place.
        event->ignore();
    }
}

}  // namespace ui
