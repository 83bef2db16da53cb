/*
 * Supplies the public library views' type scales, a receding text colour and named symbols. symbol
 * resolves each name once through the symbols table and keeps the result for the rest of the
 * process. The desktop theme's icon comes first, then a drawn 32-pixel outline where one exists,
 * otherwise a standard icon of the application style. tinted recolours any icon to a single colour
 * through its alpha.
 */
#include "ui/public_library/remote_library_style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStyle>
#include <QWidget>

#include <array>
#include <map>
#include <string>

namespace ui::remote_style {

namespace {

QFont scaled(const QFont& base, double factor, QFont::Weight weight) {
    QFont font = base;
    font.setPointSizeF(base.pointSizeF() * factor);
    font.setWeight(weight);
    return font;
}

using Drawing = void (*)(QPainter&);

// Outlines on a 32-point grid, for symbols that the built-in style has no picture of.
void drawCloud(QPainter& painter) {
    QPainterPath cloud;
    cloud.addEllipse(QRectF(4, 13, 12, 12));
    cloud.addEllipse(QRectF(10, 7, 14, 14));
    cloud.addEllipse(QRectF(17, 12, 11, 11));
    cloud.addRect(QRectF(10, 17, 12, 8));
    // The overlapping shapes merge into one outline, filled in the pen colour so it matches the
    // stroked symbols.
    painter.fillPath(cloud.simplified(), painter.pen().color());
}

void drawEye(QPainter& painter) {
    QPainterPath outline;
    outline.moveTo(3, 16);
    outline.quadTo(16, 2, 29, 16);
    outline.quadTo(16, 30, 3, 16);
    painter.drawPath(outline);
    painter.setBrush(painter.pen().color());
    painter.drawEllipse(QPointF(16, 16), 4.5, 4.5);
}

void drawPage(QPainter& painter, const QRectF& page) {
    painter.drawRoundedRect(page, 2.5, 2.5);
}

void drawTwoPages(QPainter& painter) {
    drawPage(painter, QRectF(11, 3, 16, 20));
    // The front page is filled with a much lighter pen colour, so it covers the back page's
    // outline where they overlap.
    painter.setBrush(painter.pen().color().lighter(250));
    drawPage(painter, QRectF(5, 9, 16, 20));
}

void drawTextPage(QPainter& painter) {
    painter.setBrush(painter.pen().color());
    drawPage(painter, QRectF(7, 3, 18, 26));
    // Cut out, so that the lines stay visible in a tinted copy.
    painter.setCompositionMode(QPainter::CompositionMode_Clear);
    painter.setPen(QPen(Qt::black, 2));
    for (int y : {11, 16, 21}) painter.drawLine(11, y, 21, y);
}

QIcon drawnIcon(Drawing draw) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // A grey 2.2-wide round pen; the drawings take their colour from this pen.
    painter.setPen(QPen(QColor(0x55, 0x5b, 0x66), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    draw(painter);
    painter.end();
    return QIcon(pixmap);
}

struct Symbol {
    std::string_view name;
    const char* themeName;
    QStyle::StandardPixmap fallback;
    Drawing drawing = nullptr;  // preferred to `fallback` when set
};

// Names are matched in this order; a name not listed gives a null icon.
constexpr std::array symbols{
    Symbol{"cloud", "weather-overcast", QStyle::SP_DriveNetIcon, drawCloud},
    Symbol{"arrow.clockwise", "view-refresh", QStyle::SP_BrowserReload},
    Symbol{"questionmark.circle", "help-browser", QStyle::SP_MessageBoxQuestion},
    Symbol{"folder", "folder", QStyle::SP_DirIcon},
    Symbol{"folder.fill", "folder", QStyle::SP_DirIcon},
    Symbol{"doc.text", "text-x-generic", QStyle::SP_FileIcon, drawTextPage},
    Symbol{"eye", "view-reveal-symbolic", QStyle::SP_FileDialogContentsView, drawEye},
    Symbol{"doc.on.doc", "edit-copy", QStyle::SP_FileIcon, drawTwoPages},
};

QIcon findSymbol(std::string_view name) {
    for (const auto& known : symbols) {
        if (known.name != name) continue;
        // A non-null theme icon wins, even over a drawing.
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(known.themeName));
        if (!themed.isNull()) return themed;
        return known.drawing ? drawnIcon(known.drawing) : QApplication::style()->standardIcon(known.fallback);
    }
    return {};
}

}  // namespace

QFont caption(const QFont& base) { return scaled(base, 0.85, QFont::Normal); }
QFont subheadline(const QFont& base) { return scaled(base, 0.92, QFont::Normal); }
QFont headline(const QFont& base) { return scaled(base, 1.0, QFont::Bold); }
QFont title2(const QFont& base) { return scaled(base, 1.4, QFont::Bold); }

QColor secondaryText(const QPalette& palette) {
    const QColor text = palette.color(QPalette::WindowText);
    const QColor background = palette.color(QPalette::Window);
    // Each channel is three parts text to two parts background. Example: black text on white gives
    // (0·3 + 1·2) / 5 = 0.4 grey.
    return QColor::fromRgbF((text.redF() * 3 + background.redF() * 2) / 5, (text.greenF() * 3 + background.greenF() * 2) / 5,
                            (text.blueF() * 3 + background.blueF() * 2) / 5);
}

// Replaces WindowText in the widget's own palette, so text drawn in that role recedes.
void makeSecondary(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, secondaryText(palette));
    widget->setPalette(palette);
}

QIcon symbol(std::string_view name) {
    // Rows draw their symbols on every paint. Kept until exit: pixmaps must not outlive the application.
    static auto* made = new std::map<std::string, QIcon, std::less<>>;
    if (const auto found = made->find(name); found != made->end()) return found->second;
    // Misses, including unknown names, are stored as well, so each name is resolved only once.
    return (*made)[std::string(name)] = findSymbol(name);
}

QIcon tinted(const QIcon& icon, const QColor& colour, int size) {
    // SourceIn keeps the pixmap's alpha and replaces its colours. Example: a grey outline becomes
    // a solid blue one of the same shape.
    QPixmap pixmap = icon.pixmap(size, size);
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), colour);
    painter.end();
    return QIcon(pixmap);
}

}  // namespace ui::remote_style
