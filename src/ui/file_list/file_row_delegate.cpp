/*
 * Paints each file row and maps points to its controls. From left to right a row holds the edit
 * button, the document icon, the name, the character count and the trash button, and partAt uses
 * the same edit and trash rectangles that paint draws. The insertion role adds a 2 px capsule at
 * the row's top or bottom edge. Tool tips come from the model's label roles for whichever button
 * is under the pointer.
 */
#include "ui/file_list/file_row_delegate.h"

#include "ui/appearance.h"
#include "ui/file_list/file_list_model.h"
#include "ui/icon_service.h"
#include "ui/plain_text.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace ui {

namespace {

constexpr int sidePadding = 8;
constexpr int spacing = 12;
constexpr int buttonWidth = 28;
constexpr int iconSize = 16;

}  // namespace

FileRowDelegate::FileRowDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect FileRowDelegate::editRect(const QRect& row) {
    // A 28 px button 8 px in from the left, inset 5 px at the top and the bottom.
    return {row.left() + sidePadding, row.top() + 5, buttonWidth, row.height() - 10};
}

QRect FileRowDelegate::trashRect(const QRect& row) {
    // right() is left + width - 1, hence the +1: for a row spanning 0 to 399 the button spans 364
    // to 391, leaving 8 px at the edge.
    return {row.right() - sidePadding - buttonWidth + 1, row.top() + 5, buttonWidth, row.height() - 10};
}

QRect FileRowDelegate::nameRect(const QRect& row, const QFontMetrics& metrics, const QString& name) {
    // For a row starting at 0: the edit button ends at 35, so 36, plus 12 spacing, 16 icon and 6
    // gap gives 70.
    const int left = editRect(row).right() + 1 + spacing + iconSize + 6;
    const int available = trashRect(row).left() - spacing - left;
    // The width is the text's own width, capped by the space before the trash button and never
    // negative, so clicks past the end of the text count as the file area.
    return {left, row.top() + 5, std::min(metrics.horizontalAdvance(name), std::max(0, available)), row.height() - 10};
}

FileRowDelegate::Part FileRowDelegate::partAt(const QRect& row, const QFontMetrics& metrics, const QString& name,
                                              const QPoint& point) {
    if (!row.contains(point)) return Part::none;
    // The button hit areas grow 5 px up and down to the row's full height; they are tested before
    // the name, so a button always wins.
    if (editRect(row).adjusted(0, -5, 0, 5).contains(point)) return Part::edit;
    if (trashRect(row).adjusted(0, -5, 0, 5).contains(point)) return Part::trash;
    if (nameRect(row, metrics, name).contains(point)) return Part::name;
    return Part::fileArea;
}

// No width of its own: the list gives every row its full width, whatever it is now.
QSize FileRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const { return {0, rowHeight}; }

void FileRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    const QPalette& palette = option.palette;

    QPainterPath background;
    // The 3 px inset at the top and the bottom leaves a gap between neighbouring rows.
    background.addRoundedRect(QRectF(row.adjusted(0, 3, 0, -3)), 9, 9);
    painter->fillPath(background, palette.color(QPalette::Base));
    // Only the current row gets the accent outline.
    if (option.state & QStyle::State_HasFocus) {
        QPen focus(accentBlue(), 1);
        painter->setPen(focus);
        painter->drawPath(background);
    }

    const QString name = index.data(Qt::DisplayRole).toString();
    const QRect edit = editRect(row);
    const qreal scale = painter->device()->devicePixelRatioF();
    const auto centred = [&](const QRect& box) {
        return QPoint(box.left() + (box.width() - iconSize) / 2, box.top() + (box.height() - iconSize) / 2);
    };
    painter->drawPixmap(centred(edit), symbolPixmap("pencil", iconSize, scale, palette.color(QPalette::ButtonText)));
    const QRect trash = trashRect(row);
    painter->drawPixmap(centred(trash), symbolPixmap("trash", iconSize, scale, QColor(Qt::red)));
    const int docLeft = edit.right() + 1 + spacing;
    painter->drawPixmap(docLeft, row.top() + (row.height() - iconSize) / 2,
                        symbolPixmap("doc.text", iconSize, scale, accentBlue()));

    const QString characters = index.data(FileListModel::CharactersRole).toString();
    const QFontMetrics metrics(option.font);
    const int charactersWidth = metrics.horizontalAdvance(characters);
    // The count is right-aligned 12 px left of the trash button; an empty count has zero width, so
    // the name gets the space.
    const QRect charactersRect(trash.left() - spacing - charactersWidth, row.top(), charactersWidth, row.height());
    painter->setFont(option.font);
    painter->setPen(palette.color(QPalette::PlaceholderText));
    painter->drawText(charactersRect, Qt::AlignVCenter | Qt::AlignRight, characters);
    const int nameLeft = docLeft + iconSize + 6;
    // The name fills from after the icon to 12 px before the count, elided in the middle, and
    // shrinks to zero width when the row is too narrow.
    const QRect nameArea(nameLeft, row.top(), std::max(0, charactersRect.left() - spacing - nameLeft), row.height());
    painter->setPen(palette.color(QPalette::Text));
    painter->drawText(nameArea, Qt::AlignVCenter | Qt::AlignLeft,
                      metrics.elidedText(name, Qt::ElideMiddle, nameArea.width()));

    if (const int insertion = index.data(FileListModel::InsertionRole).toInt(); insertion != 0) {
        // Drawn in the row's own inset so the neighbouring rows do not paint over it.
        const int y = insertion == 1 ? row.top() : row.bottom() - 1;
        QPainterPath capsule;
        capsule.addRoundedRect(QRectF(row.left() + 2, y, row.width() - 4, 2), 1, 1);
        painter->fillPath(capsule, accentBlue());
    }
    painter->restore();
}

bool FileRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    // Anything other than a tool tip on a row goes to the base class.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const auto part = partAt(option.rect, QFontMetrics(option.font), index.data().toString(), event->pos());
    QString text;
    if (part == Part::edit) text = index.data(FileListModel::EditLabelRole).toString();
    if (part == Part::trash) text = index.data(FileListModel::TrashToolTipRole).toString();
    // No tool tip over the name or the file area: any shown tip is hidden and the event is left
    // unhandled.
    if (text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return false;
    }
    QToolTip::showText(event->globalPos(), plainToolTip(text), view);
    return true;
}

}  // namespace ui
