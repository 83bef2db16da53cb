#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

#include <optional>
#include <string_view>

// The window's named symbols ("plus.circle", "folder.fill" …) as pictures. Each comes from
// the desktop's icon theme under its freedesktop name, the one-colour "-symbolic" form first,
// else from our own icons in Resources. One-colour pictures take the colour their place asks
// for; full-colour theme icons keep their own colours, so a coloured trash can never becomes
// a red block. Every picture is rendered once per symbol, size, scale, colour and theme.
namespace ui {

QPixmap symbolPixmap(std::string_view symbol, int size, qreal scale, const QColor& colour);

// The symbol for buttons and menus: in `colour`, else in the palette's button text (highlighted
// text when selected); the palette's disabled form when disabled.
QIcon symbolIcon(std::string_view symbol, std::optional<QColor> colour = std::nullopt);

// The freedesktop icon name a symbol stands for; empty for an unknown symbol.
QString themeIconName(std::string_view symbol);

// Whether a symbol's picture comes from the desktop's theme (else from our own icons).
bool symbolFromTheme(std::string_view symbol);

}  // namespace ui
