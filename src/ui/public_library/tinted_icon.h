#pragma once

#include <QColor>
#include <QIcon>

namespace ui {

// The icon drawn in one colour, keeping its shape.
QIcon tintedIcon(const QIcon& icon, const QColor& colour, int size);

}  // namespace ui
