#include "ui/line_fit.h"

#include <QFontMetricsF>

namespace ui {

LineFit::LineFit(const QFont& font) : metrics_(font) {
    const QFontMetricsF exact(font);
    for (int code = 0; code < static_cast<int>(advances_.size()); ++code) {
        const QChar character(code);
        // Controls, tabs and the soft hyphen are laid out otherwise than their own advance.
        const bool plain = character.isPrint() && code != 0xAD;
        advances_[static_cast<size_t>(code)] = plain ? exact.horizontalAdvance(character) : -1;
    }
}

bool LineFit::fitsOneLine(const QString& text, int width) const {
    qreal sum = 0;
    for (const QChar character : text) {
        const qreal advance = character.unicode() < advances_.size() ? advances_[character.unicode()] : -1;
        if (advance < 0) return metrics_.horizontalAdvance(text) <= width;
        sum += advance;
    }
    // Kerning and ligatures move a line's width from that sum by a tenth at most, even in
    // a line made of kerned pairs only; a sum clearly off the width needs no shaping.
    const qreal margin = sum * 0.15 + 2;
    if (sum + margin <= width) return true;
    if (sum - margin > width) return false;
    return metrics_.horizontalAdvance(text) <= width;
}

}  // namespace ui
