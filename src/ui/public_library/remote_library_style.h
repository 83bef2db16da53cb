#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPalette>

#include <string_view>

class QWidget;

// Colours, type styles and symbols of the public library's views.
namespace ui::remote_style {

inline QColor accentBlue() { return QColor::fromRgbF(0.22f, 0.42f, 0.85f); }

QFont caption(const QFont& base);
QFont subheadline(const QFont& base);
QFont headline(const QFont& base);
QFont title2(const QFont& base);

// Text between the palette's text and background colours, for lines that should recede.
QColor secondaryText(const QPalette& palette);
void makeSecondary(QWidget* widget);

// A named symbol as an icon of the desktop's theme, with a built-in fallback.
QIcon symbol(std::string_view name);
// The icon drawn in one colour, keeping its shape.
QIcon tinted(const QIcon& icon, const QColor& colour, int size);

}  // namespace ui::remote_style
