/*
 * A one-line widget that paints its text elided to its current width in the mode fixed at
 * construction. The ignored horizontal policy and zero minimum width let layouts shrink it freely.
 */
#include "ui/eliding_label.h"

#include <QPainter>

namespace ui {

ElidingLabel::ElidingLabel(Qt::TextElideMode mode, QWidget* parent) : QWidget(parent), mode_(mode) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void ElidingLabel::setText(const QString& text) {
    // Unchanged text returns early and triggers no relayout or repaint.
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize ElidingLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text_), metrics.height()};
}

QSize ElidingLabel::minimumSizeHint() const { return {0, QFontMetrics(font()).height()}; }

void ElidingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    // Eliding happens only at paint time, so text_ always keeps the full string.
    const QString shown = fontMetrics().elidedText(text_, mode_, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

}  // namespace ui
