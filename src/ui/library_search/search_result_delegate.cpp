/*
 * Paints each search result as a rounded card with two lines: the bold name followed by its folder
 * in a quieter colour, then the excerpt. drawMarkedText draws one line of text in a box and, when
 * the model gives a QPoint(start, length) range, fills a rounded highlight behind that range,
 * cutting text before the match from the left so the match stays in view. sizeHint gives every row
 * the same height from the font, which suits the list's uniform item sizes.
 */
#include "ui/library_search/search_result_delegate.h"

#include "ui/appearance.h"
#include "ui/library_search/search_result_model.h"

#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

// Pixels around a card's text and between its two lines; sizeHint and paint both use them, so the
// text fits the height asked for.
constexpr int padding = 8;
constexpr int lineGap = 2;

// Translucent, so the text drawn over it stays readable on either background.
QColor markColour() { return QColor(255, 200, 0, 110); }

// `text` on one line of `box`, the range `match` (QPoint(start, length) in UTF-16 units) on a
// highlight. Text before a match that would push it out of sight is cut from the left.
void drawMarkedText(QPainter* painter, const QRect& box, const QString& text, const QVariant& match) {
    const QFontMetrics metrics(painter->font());
    constexpr int flags = Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine;
    // Without a match the text is simply cut at the right.
    if (!match.isValid()) {
        painter->drawText(box, flags, metrics.elidedText(text, Qt::ElideRight, box.width()));
        return;
    }
    const QPoint range = match.toPoint();
    // The range is in UTF-16 units, the same units QString indexes count, so mid and left cut it
    // directly.
    const QString marked = text.mid(range.x(), range.y());
    const QString after = text.mid(range.x() + range.y());
    const int markedWidth = metrics.horizontalAdvance(marked);
    QString before = text.left(range.x());
    // The text before the match gets what is left after the match and the first 12 characters that
    // follow it. Example: a 300-pixel box, a 60-pixel match and 80 pixels of following text leave
    // 160 pixels; a match wider than the box leaves 0.
    const int roomBefore = std::max(0, box.width() - markedWidth - metrics.horizontalAdvance(after.left(12)));
    // Eliding from the left keeps the words nearest the match.
    if (metrics.horizontalAdvance(before) > roomBefore) before = metrics.elidedText(before, Qt::ElideLeft, roomBefore);

    painter->save();
    // The match itself is never elided, so the clip keeps a long one from painting past the box.
    painter->setClipRect(box);
    QRect part = box;
    painter->drawText(part, flags, before);
    // Each part starts where the one before it ended, measured with the same metrics it was drawn
    // with.
    part.setLeft(part.left() + metrics.horizontalAdvance(before));
    QPainterPath mark;
    // The highlight reaches one pixel past each side of the match and is one font height tall,
    // centred on the box.
    mark.addRoundedRect(
        QRectF(part.left() - 1, box.center().y() - metrics.height() / 2.0, markedWidth + 2, metrics.height()), 3, 3);
    painter->fillPath(mark, markColour());
    painter->drawText(part, flags, marked);
    part.setLeft(part.left() + markedWidth);
    // The rest takes what width remains, clamped at 0 when the match filled the box.
    painter->drawText(part, flags, metrics.elidedText(after, Qt::ElideRight, std::max(0, part.width())));
    painter->restore();
}

}  // namespace

SearchResultDelegate::SearchResultDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QSize SearchResultDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // Width 0 leaves the width to the view; the height is two text lines, the gap and padding
    // above and below. With a 16-pixel font: 2 × 16 + 2 + 2 × 8 = 50.
    return {0, 2 * QFontMetrics(option.font).height() + lineGap + 2 * padding};
}

void SearchResultDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    QPainterPath background;
    // The card is inset 2 pixels at top and bottom so neighbouring rows show a gap between them.
    background.addRoundedRect(QRectF(option.rect.adjusted(0, 2, 0, -2)), 8, 8);
    painter->fillPath(background, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    const int lineHeight = QFontMetrics(option.font).height();
    // The text sits 4 pixels further in from the sides than from the top and bottom, clear of the
    // card's rounded corners.
    const QRect lines = option.rect.adjusted(padding + 4, padding, -padding - 4, -padding);
    const QRect first(lines.left(), lines.top(), lines.width(), lineHeight);
    const QRect second(lines.left(), first.bottom() + 1 + lineGap, lines.width(), lineHeight);

    // The name, then its folder in a quieter colour.
    QFont nameFont = option.font;
    nameFont.setBold(true);
    painter->setFont(nameFont);
    painter->setPen(text);
    const QString name = index.data(Qt::DisplayRole).toString();
    // The name takes at most two thirds of the line, so the folder keeps the rest less its
    // 10-pixel gap; the 2 spare pixels keep a name that just fits from being elided.
    const int nameWidth = std::min(first.width() * 2 / 3, QFontMetrics(nameFont).horizontalAdvance(name) + 2);
    drawMarkedText(painter, QRect(first.left(), first.top(), nameWidth, first.height()), name,
                   index.data(SearchResultModel::nameMatchRole));
    painter->setFont(option.font);
    // On a selected row the folder uses the highlighted text colour, like the name, instead of the
    // placeholder colour.
    painter->setPen(selected ? text : palette.color(QPalette::PlaceholderText));
    const QRect folderBox = first.adjusted(nameWidth + 10, 0, 0, 0);
    painter->drawText(
        folderBox, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
        QFontMetrics(option.font)
            .elidedText(index.data(SearchResultModel::folderNameRole).toString(), Qt::ElideRight, folderBox.width()));

    painter->setPen(text);
    drawMarkedText(painter, second, index.data(SearchResultModel::excerptRole).toString(),
                   index.data(SearchResultModel::excerptMatchRole));
    // A focused row that is not selected gets a 1-pixel accent outline along the card's own path.
    if (option.state & QStyle::State_HasFocus && !selected) {
        painter->setPen(QPen(accentBlue(), 1));
        painter->drawPath(background);
    }
    painter->restore();
}

}  // namespace ui
