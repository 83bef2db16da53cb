/*
 * Turns named symbols into pixmaps and icons. A symbol's theme name comes from a fixed table. It
 * is drawn from the desktop theme when the theme has it, else from a bundled SVG, and tinted when
 * the result proves to be one colour. symbolPixmap keeps every result in a process-wide hash. The
 * icon engine calls it on each paint and picks the colour from the palette for each mode unless a
 * fixed colour was given.
 */
#include "ui/icon_service.h"

#include "ui/appearance.h"

#include <QApplication>
#include <QFile>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>

#include <array>
#include <optional>
#include <utility>

namespace ui {

namespace {

// themeIconName searches this table in order. A symbol missing here has no theme name and is only
// taken from the bundled SVGs.
constexpr std::array<std::pair<std::string_view, const char*>, 21> themeNames{{
    {"plus.circle", "list-add"},
    {"folder", "folder-open"},  // a category: it holds folders
    {"folder.fill", "folder"},
    {"folder.badge.plus", "folder-new"},
    {"doc.badge.plus", "document-new"},
    {"arrow.up.arrow.down", "view-sort-ascending"},
    {"arrow.clockwise", "view-refresh"},
    {"questionmark.circle", "dialog-question"},
    {"books.vertical", "accessories-dictionary"},
    {"arrow.up", "go-up"},
    {"arrow.down", "go-down"},
    {"trash", "user-trash"},
    {"tag", "tag"},
    {"pencil", "document-edit"},
    {"doc.text", "text-x-generic"},
    {"doc.on.doc", "edit-copy"},
    {"eye", "view-reveal"},
    {"cloud", "weather-overcast"},
    {"book.closed", "help-contents"},
    {"exclamationmark.triangle", "dialog-warning"},
    {"magnifyingglass", "edit-find"},
}};

// The theme's icon for a symbol: its one-colour form when the theme has one.
QIcon themeIcon(std::string_view symbol) {
    const QString name = themeIconName(symbol);
    if (name.isEmpty()) return {};
    // The symbolic form is tried first. For example, "trash" maps to user-trash, so
    // user-trash-symbolic wins when the theme has both.
    for (const QString& candidate : {name + QStringLiteral("-symbolic"), name})
        if (QIcon::hasThemeIcon(candidate)) return QIcon::fromTheme(candidate);
    return {};
}

// One colour with any opacity: a shape that can take another colour without losing detail.
// Faint edge pixels are passed over: their colour is mostly rounding.
bool isOneColour(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Unpremultiplying first tests the pixel's own colour rather than its blend with
            // transparency.
            const QColor pixel = QColor::fromRgba(qUnpremultiply(line[x]));
            // A pixel counts as coloured when its alpha is at least 160 and its saturation is
            // above 80, both on 0–255. An opaque pure red (saturation 255) rejects the image; an
            // opaque grey (saturation 0) does not.
            if (pixel.alpha() >= 160 && pixel.hsvSaturation() > 80) return false;
        }
    }
    return true;
}

QImage render(std::string_view symbol, const QSize& pixels) {
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (const QIcon icon = themeIcon(symbol); !icon.isNull()) {
        icon.paint(&painter, image.rect());
    } else if (const QString ours = resourcePath("icons/" + std::string(symbol) + ".svg"); QFile::exists(ours)) {
        QSvgRenderer renderer(ours);
        renderer.render(&painter);
    }
    return image;
}

class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(std::string symbol, std::optional<QColor> colour)
        : symbol_(std::move(symbol)),
          colour_(std::move(colour)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // The painter's device pixel ratio sets the rendered resolution, so icons stay sharp on
        // HiDPI screens. With no device, 1.0 is assumed.
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        const auto group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        const auto role = mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::ButtonText;
        return symbolPixmap(symbol_, std::min(size.width(), size.height()), scale,
                            colour_ && mode != QIcon::Disabled ? *colour_ : QApplication::palette().color(group, role));
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new SymbolIconEngine(symbol_, colour_); }
    QString key() const override { return QStringLiteral("quillary-symbol"); }

private:
    std::string symbol_;
    std::optional<QColor> colour_;
};

}  // namespace

QString themeIconName(std::string_view symbol) {
    for (const auto& [name, theme] : themeNames)
        if (name == symbol) return QString::fromLatin1(theme);
    return {};
}

bool symbolFromTheme(std::string_view symbol) { return !themeIcon(symbol).isNull(); }

QPixmap symbolPixmap(std::string_view symbol, int size, qreal scale, const QColor& colour) {
    if (size <= 0) return {};
    // The hash is static and never pruned, so each distinct key stays cached for the life of the
    // process.
    static QHash<QString, QPixmap> rendered;
    const QString key = QString::fromUtf8(symbol.data(), qsizetype(symbol.size())) + QLatin1Char('|') +
                        QString::number(size) + QLatin1Char('|') + QString::number(scale) + QLatin1Char('|') +
                        QString::number(colour.rgba(), 16) + QLatin1Char('|') + QIcon::themeName();
    if (const auto found = rendered.constFind(key); found != rendered.cend()) return *found;

    // Rendering is in device pixels. For example, size 16 at scale 2 renders 32×32, and the
    // pixmap's ratio of 2 makes it paint as 16 logical pixels.
    QImage image = render(symbol, QSize(size, size) * scale);
    if (isOneColour(image)) {
        QPainter tint(&image);
        // SourceIn keeps each pixel's alpha and replaces its colour, so the shape and its
        // antialiased edges survive the tint.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(image.rect(), colour);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    pixmap.setDevicePixelRatio(scale);
    rendered.insert(key, pixmap);
    return pixmap;
}

QIcon symbolIcon(std::string_view symbol, std::optional<QColor> colour) {
    return QIcon(new SymbolIconEngine(std::string(symbol), std::move(colour)));
}

}  // namespace ui
