#include "ui/plain_text.h"

#include <QLabel>

namespace ui {

QString plainToolTip(const QString& text) {
    if (text.isEmpty()) return {};
    // Escaped inside an element, so Qt takes it as rich text and shows the characters themselves.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QLabel* makePlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

}  // namespace ui
