#include "ui/appearance.h"

#include <QApplication>
#include <QIconEngine>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <QWidget>

#include <array>
#include <utility>

namespace ui {

namespace {

std::string& resourceDirectoryStorage() {
    static std::string directory;
    return directory;
}

constexpr std::array<std::pair<std::string_view, const char*>, 16> themeNames{{
    {"plus.circle", "list-add"},
    {"folder", "folder"},
    {"folder.fill", "folder"},
    {"folder.badge.plus", "folder-new"},
    {"doc.badge.plus", "document-new"},
    {"arrow.up.arrow.down", "view-sort-ascending"},
    {"arrow.clockwise", "view-refresh"},
    {"questionmark.circle", "help-contents"},
    {"books.vertical", "accessories-dictionary"},
    {"arrow.up", "go-up"},
    {"arrow.down", "go-down"},
    {"trash", "user-trash"},
    {"tag", "tag"},
    {"pencil", "document-edit"},
    {"doc.text", "text-x-generic"},
    {"book.closed", "help-contents"},
}};

// One of our SVG icons in the palette's button text colour, so it reads on light and
// dark desktops alike; drawn at the screen's scale, so it stays sharp.
class PaletteIconEngine : public QIconEngine {
public:
    explicit PaletteIconEngine(QString path) : path_(std::move(path)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size(), mode, state, scale));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override {
        QSvgRenderer renderer(path_);
        if (!renderer.isValid() || size.isEmpty()) return {};
        QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        const auto group = mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active;
        const auto role = mode == QIcon::Selected ? QPalette::HighlightedText : QPalette::ButtonText;
        painter.fillRect(image.rect(), QApplication::palette().color(group, role));
        painter.end();
        auto pixmap = QPixmap::fromImage(std::move(image));
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QIconEngine* clone() const override { return new PaletteIconEngine(path_); }
    QString key() const override { return QStringLiteral("quillary-palette-svg"); }

private:
    QString path_;
};

}  // namespace

QFont typeFont(TypeStyle style) {
    QFont result = QApplication::font();
    const qreal base = result.pointSizeF() > 0 ? result.pointSizeF() : 10.0;
    switch (style) {
        case TypeStyle::largeTitle:
            result.setPointSizeF(base * 2.0);
            result.setBold(true);
            break;
        case TypeStyle::title2:
            result.setPointSizeF(base * 1.6);
            result.setBold(true);
            break;
        case TypeStyle::headline:
            result.setBold(true);
            break;
        case TypeStyle::subheadline:
            result.setPointSizeF(base * 0.95);
            result.setWeight(QFont::Medium);
            break;
        case TypeStyle::body:
            break;
        case TypeStyle::caption:
            result.setPointSizeF(base * 0.85);
            break;
    }
    return result;
}

void setResourceDirectory(std::string directory) { resourceDirectoryStorage() = std::move(directory); }

const std::string& resourceDirectory() { return resourceDirectoryStorage(); }

QString resourcePath(std::string_view name) {
    return QString::fromStdString(resourceDirectoryStorage()) + QLatin1Char('/') +
           QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString themeIconName(std::string_view symbol) {
    for (const auto& [name, theme] : themeNames)
        if (name == symbol) return QString::fromLatin1(theme);
    return {};
}

QIcon symbolIcon(std::string_view symbol) {
    const QIcon ours(new PaletteIconEngine(resourcePath("icons/" + std::string(symbol) + ".svg")));
    const QString theme = themeIconName(symbol);
    return theme.isEmpty() ? ours : QIcon::fromTheme(theme, ours);
}

void paintHeaderGradient(QWidget* widget) {
    QPainter painter(widget);
    QLinearGradient gradient(widget->rect().topLeft(), widget->rect().bottomRight());
    gradient.setColorAt(0, deepBlue());
    gradient.setColorAt(0.5, accentBlue());
    gradient.setColorAt(1, navy());
    painter.fillRect(widget->rect(), gradient);
}

void paintBodyGradient(QWidget* widget) {
    // The tint is blended into the window colour, so the gradient stays opaque.
    constexpr float tint = 0.10f;
    const QColor window = widget->palette().color(QPalette::Window);
    const QColor blue = accentBlue();
    const QColor middle = QColor::fromRgbF(window.redF() * (1 - tint) + blue.redF() * tint,
                                           window.greenF() * (1 - tint) + blue.greenF() * tint,
                                           window.blueF() * (1 - tint) + blue.blueF() * tint);
    QPainter painter(widget);
    QLinearGradient gradient(widget->rect().topLeft(), widget->rect().bottomRight());
    gradient.setColorAt(0, window);
    gradient.setColorAt(0.5, middle);
    gradient.setColorAt(1, window);
    painter.fillRect(widget->rect(), gradient);
}

}  // namespace ui
