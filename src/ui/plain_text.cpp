#include "ui/plain_text.h"

#include "platform/printable_text.h"

#include <QLabel>

#include <algorithm>

namespace ui {

QString plainToolTip(const QString& text) {
    if (text.isEmpty()) return {};
    // Escaped inside an element, so Qt takes it as rich text and shows the characters themselves.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QString displayName(std::string_view name) {
    auto shown = QString::fromStdString(platform::printable(name));
    // The terminal keeps the direction marks, which reorder only neutral characters beside them;
    // in a window every name shows what it holds.
    for (const char16_t mark : {u'\u200e', u'\u200f', u'\u061c'})
        shown.replace(QChar(mark), QStringLiteral("\\u%1").arg(uint(mark), 4, 16, QChar(u'0')));
    const auto characters = shown.toUcs4();
    const bool rightToLeft = std::any_of(characters.begin(), characters.end(), [](char32_t c) {
        const auto direction = QChar::direction(c);
        return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN;
    });
    if (!rightToLeft) return shown;
    static constexpr QChar firstStrongIsolate(0x2068), popDirectionalIsolate(0x2069);
    return firstStrongIsolate + shown + popDirectionalIsolate;
}

QLabel* makePlainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

}  // namespace ui
