/*
 * Paints each sidebar row and reports its size. paint works in layers: a rounded background (solid
 * accent for the shown leaf, a faint accent wash for a hovered leaf), a focus outline when the
 * view itself has focus, the folder icon, an optional warning mark when the row has a notice, and
 * last the elided title. sizeHint adds up the same paddings, icon, gap and mark, measured with the
 * option's font.
 */
#include "ui/sidebar_row_delegate.h"

#include "ui/appearance.h"
#include "ui/icon_service.h"
#include "ui/sidebar_tree_model.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

// Pixel sizes and gaps used by both paint and sizeHint; changing one moves the drawing and the
// reported row size together.
constexpr int iconSize = 16;
constexpr int horizontalPadding = 7;
constexpr int verticalPadding = 5;
constexpr int iconGap = 6;
constexpr int noticeSize = 12;

}  // namespace

void SidebarRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const bool leaf = index.data(SidebarTreeModel::IsLeafRole).toBool();
    // "Selected" is the leaf the window shows, read from ShownRole, not the view's selection
    // model, so the fill stays on the shown content wherever the current row is.
    const bool selected = index.data(SidebarTreeModel::ShownRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Trimming one pixel at the top and bottom leaves a gap between the rounded fills of adjacent
    // rows.
    QRectF area = QRectF(option.rect).adjusted(0, 1, 0, -1);
    if (selected) {
        QPainterPath shape;
        shape.addRoundedRect(area, 6, 6);
        painter->fillPath(shape, accentBlue());
    } else if (option.state.testFlag(QStyle::State_MouseOver) && leaf) {
        QPainterPath shape;
        shape.addRoundedRect(area, 6, 6);
        QColor hover = accentBlue();
        hover.setAlphaF(0.12f);
        painter->fillPath(shape, hover);
    }
    // The item can carry State_HasFocus while the view has lost focus, so the ring is drawn only
    // when the widget itself has it.
    if (option.state.testFlag(QStyle::State_HasFocus) && option.widget && option.widget->hasFocus()) {
        // On the accent fill the mark is drawn inside it, in white.
        QPainterPath shape;
        // An inset of 2 keeps the white ring inside the fill; 0.5 centres the 1-pixel pen on the
        // pixel grid. The radii shrink by half the inset, e.g. 6 - 1 = 5 on a selected row.
        const qreal inset = selected ? 2 : 0.5;
        shape.addRoundedRect(area.adjusted(inset, inset, -inset, -inset), 6 - inset / 2, 6 - inset / 2);
        painter->setPen(QPen(selected ? QColor(Qt::white) : accentBlue(), selected ? 1.5 : 1));
        painter->drawPath(shape);
    }

    const QRect content = option.rect.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    // Centred vertically and then one pixel lower: with a row centre at y = 20 the 16-pixel icon
    // spans 13 to 28.
    const QRect iconRect(content.left(), content.center().y() - iconSize / 2 + 1, iconSize, iconSize);
    // Leaves use the filled folder symbol, groups the outline one; the device pixel ratio lets the
    // symbol render sharp on high-density screens.
    painter->drawPixmap(iconRect,
                        symbolPixmap(leaf ? "folder.fill" : "folder", iconSize, painter->device()->devicePixelRatioF(),
                                     selected ? QColor(Qt::white) : option.palette.color(QPalette::ButtonText)));

    QRect textRect = content.adjusted(iconSize + iconGap, 0, 0, 0);
    if (!index.data(SidebarTreeModel::NoticeRole).isNull()) {
        // A quiet mark at the row's end, in the text's own muted colour; the tooltip says why.
        const QRect markRect(content.right() - noticeSize + 1, content.center().y() - noticeSize / 2 + 1, noticeSize,
                             noticeSize);
        painter->drawPixmap(
            markRect, symbolPixmap("exclamationmark.triangle", noticeSize, painter->device()->devicePixelRatioF(),
                                   selected ? QColor(Qt::white) : option.palette.color(QPalette::PlaceholderText)));
        // The title now ends one gap before the mark: with content.right() at 200 the mark starts
        // at 189 and the text stops at 183.
        textRect.setRight(markRect.left() - iconGap);
    }

    // Group rows draw their level's title in the subheadline style; leaves keep the view's font.
    const QFont textFont = leaf ? option.font : typeFont(TypeStyle::subheadline);
    painter->setFont(textFont);
    painter->setPen(selected ? QColor(Qt::white) : option.palette.color(QPalette::Text));
    // Elided to the width left after the icon and, when present, the mark, so a long name ends in
    // an ellipsis instead of running under them.
    const QString title =
        QFontMetrics(textFont).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    // drawText with a plain QString never interprets markup.
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, title);
    // Undoes the save at the top, so the pen, font and antialiasing set here do not carry over
    // into the next row's painting.
    painter->restore();
}

// Height is the taller of a text line and the icon, plus 5 pixels above and below: a 17-pixel line
// gives 27. Width is the whole unelided title plus both paddings, the icon and its gap, and room
// for the mark when there is a notice.
QSize SidebarRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QFontMetrics metrics(option.font);
    const int height = std::max(metrics.height(), iconSize) + 2 * verticalPadding;
    int width = 2 * horizontalPadding + iconSize + iconGap + metrics.horizontalAdvance(index.data().toString());
    if (!index.data(SidebarTreeModel::NoticeRole).isNull()) width += iconGap + noticeSize;
    return {width, height};
}

}  // namespace ui
