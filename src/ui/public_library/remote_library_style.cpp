#include "ui/public_library/remote_library_style.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include <array>

namespace ui::remote_style {

namespace {

QFont scaled(const QFont& base, double factor, QFont::Weight weight) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

struct Symbol {
    std::string_view name;
    const char* themeName;
    QStyle::StandardPixmap fallback;
};

constexpr std::array symbols{
    Symbol{"cloud", "folder-remote", QStyle::SP_DriveNetIcon},
    Symbol{"arrow.clockwise", "view-refresh", QStyle::SP_BrowserReload},
    Symbol{"questionmark.circle", "help-browser", QStyle::SP_MessageBoxQuestion},
    Symbol{"folder", "folder", QStyle::SP_DirIcon},
    Symbol{"folder.fill", "folder", QStyle::SP_DirIcon},
    Symbol{"doc.text", "text-x-generic", QStyle::SP_FileIcon},
    Symbol{"eye", "document-print-preview", QStyle::SP_FileDialogContentsView},
    Symbol{"doc.on.doc", "edit-copy", QStyle::SP_DialogSaveButton},
};

}  // namespace

QFont caption(const QFont& base) { return scaled(base, 0.85, QFont::Normal); }
QFont subheadline(const QFont& base) { return scaled(base, 0.92, QFont::Normal); }
QFont headline(const QFont& base) { return scaled(base, 1.0, QFont::Bold); }
QFont title2(const QFont& base) { return scaled(base, 1.4, QFont::Bold); }

QColor secondaryText(const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor background = palette.color(QPalette::Window);
    return QColor::fromRgbF((text.redF() * 3 + background.redF() * 2) / 5, (text.greenF() * 3 + background.greenF() * 2) / 5,
                            (text.blueF() * 3 + background.blueF() * 2) / 5);
}

void makeSecondary(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, secondaryText(palette));
    widget->setPalette(palette);
}

QIcon symbol(std::string_view name) {
    for (const auto& known : symbols) {
        if (known.name != name) continue;
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(known.themeName));
        return themed.isNull() ? QApplication::style()->standardIcon(known.fallback) : themed;
    }
    return {};
}

QIcon tinted(const QIcon& icon, const QColor& colour, int size) {
    QPixmap pixmap = icon.pixmap(size, size);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace ui::remote_style
