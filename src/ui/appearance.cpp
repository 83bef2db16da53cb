/*
 * Turns the shared colours into fonts and painted backgrounds, and holds the directory that
 * resource paths are built from. typeFont scales the application font from a single base size.
 * Both gradient painters fill the widget's whole rect along its diagonal. The directory lives in
 * one function-local static that setResourceDirectory replaces and resourcePath reads, so it has
 * to be set before any path is built.
 */
#include "ui/appearance.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPalette>
#include <QWidget>

#include <utility>

namespace ui {

namespace {

// A function-local static is built on first use, so it does not depend on the order in which
// globals in different files are initialised.
std::string& resourceDirectoryStorage() {
    static std::string directory;
    return directory;
}

}  // namespace

QFont typeFont(TypeStyle style) {
    QFont result = QApplication::font();
    // A font sized in pixels reports a point size of -1, so 10 points becomes the base instead.
    // For example, a 13-point font makes largeTitle 26 points and caption 11.05 points.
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
    // The name is read as UTF-8 and joined with a forward slash.
    return QString::fromStdString(resourceDirectoryStorage()) + QLatin1Char('/') +
           QString::fromUtf8(name.data(), qsizetype(name.size()));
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
    // Each channel is 90 % window colour and 10 % accent. For example, a white window's red of 1.0
    // and the accent's red of 0.22 give 0.922.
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
