/*
 * Paints its stored text on one line, eliding the middle to fit the widget's current width.
 */
#include "ui/public_library/middle_elided_label.h"

#include <QPainter>

namespace ui {

void MiddleElidedLabel::setText(const QString& text) {
    // An unchanged text skips the relayout and the repaint.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

// The preferred width is the full text. The zero minimum lets the layout shrink the label so that
// it elides.
QSize MiddleElidedLabel::sizeHint() const { return {fontMetrics().horizontalAdvance(text_), fontMetrics().height()}; }

QSize MiddleElidedLabel::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void MiddleElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    // Line breaks would otherwise print as boxes in a one-line label.
    QString line = text_;
    line.replace(u'\n', u' ').replace(u'\r', u' ');
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     fontMetrics().elidedText(line, Qt::ElideMiddle, width()));
}

}  // namespace ui
