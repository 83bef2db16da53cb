#include "ui/appearance.h"

#include <QApplication>

#include <array>
#include <utility>

namespace ui {

namespace {

std::string& resourceDirectoryStorage() {
    static std::string directory;
    return directory;
}

constexpr std::array<std::pair<std::string_view, const char*>, 13> themeNames{{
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
}};

}  // namespace

QFont font(TypeStyle style) {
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
    return QString::fromStdString(resourceDirectoryStorage()) + QLatin1Char('/') + QString::fromUtf8(name.data(), qsizetype(name.size()));
}

QString themeIconName(std::string_view symbol) {
    for (const auto& [name, theme] : themeNames)
        if (name == symbol) return QString::fromLatin1(theme);
    return {};
}

QIcon symbolIcon(std::string_view symbol) {
    const QIcon ours(resourcePath("icons/" + std::string(symbol) + ".svg"));
    const QString theme = themeIconName(symbol);
    return theme.isEmpty() ? ours : QIcon::fromTheme(theme, ours);
}

}  // namespace ui
