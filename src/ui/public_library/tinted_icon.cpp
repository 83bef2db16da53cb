/*
 * Recolours an icon: it renders the icon at `size` and paints `colour` over it, keeping the alpha.
 */
#include "ui/public_library/tinted_icon.h"

#include <QPainter>
#include <QPixmap>

namespace ui {

QIcon tintedIcon(const QIcon& icon, const QColor& colour, int size) {
    QPixmap pixmap = icon.pixmap(size, size);
    if (pixmap.isNull()) return icon;
    QPainter painter(&pixmap);
    // SourceIn keeps each pixel's alpha, so transparent areas stay clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace ui
