#include "ui/icon_service.h"

#include <QIcon>
#include <QImage>

#include <set>

#include <gtest/gtest.h>

namespace {

// The colours a picture is drawn in, ignoring transparent pixels.
std::set<QRgb> opaqueColours(const QPixmap& pixmap) {
    std::set<QRgb> colours;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y) | 0xff000000u);
    return colours;
}

class ThemeScope {
public:
    // Offscreen, Qt knows no place of icon themes: the desktop's usual one is named here.
    explicit ThemeScope(const QString& theme) : before_(QIcon::themeName()), paths_(QIcon::themeSearchPaths()) {
        QIcon::setThemeSearchPaths(paths_ + QStringList{QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(theme);
    }
    ~ThemeScope() {
        QIcon::setThemeName(before_);
        QIcon::setThemeSearchPaths(paths_);
    }

private:
    QString before_;
    QStringList paths_;
};

TEST(IconService, OurIconsTakeTheColourAskedForAndAreRenderedOnce) {
    const ThemeScope none(QStringLiteral("no-such-theme"));
    EXPECT_FALSE(ui::symbolFromTheme("trash"));
    const QPixmap red = ui::symbolPixmap("trash", 16, 2.0, Qt::red);
    EXPECT_EQ(red.deviceIndependentSize(), QSizeF(16, 16));
    EXPECT_EQ(opaqueColours(red), std::set<QRgb>{qRgb(255, 0, 0)});
    EXPECT_EQ(ui::symbolPixmap("trash", 16, 2.0, Qt::red).cacheKey(), red.cacheKey());
    EXPECT_NE(ui::symbolPixmap("trash", 16, 2.0, Qt::blue).cacheKey(), red.cacheKey());
    EXPECT_TRUE(opaqueColours(ui::symbolPixmap("no.such.symbol", 16, 1.0, Qt::red)).empty());
}

TEST(IconService, TheDesktopThemeComesFirstAndKeepsFoldersApartFromCategories) {
    const ThemeScope adwaita(QStringLiteral("Adwaita"));
    if (!QIcon::hasThemeIcon(QStringLiteral("user-trash-symbolic"))) GTEST_SKIP() << "no Adwaita icon theme";
    // One-colour theme icons take the colour of their place: white on a dark palette stays white.
    for (const char* symbol :
         {"trash", "folder", "folder.fill", "arrow.clockwise", "pencil", "doc.text", "questionmark.circle",
          "arrow.up.arrow.down", "plus.circle", "exclamationmark.triangle"}) {
        EXPECT_TRUE(ui::symbolFromTheme(symbol)) << symbol;
        EXPECT_EQ(opaqueColours(ui::symbolPixmap(symbol, 16, 1.0, Qt::white)), std::set<QRgb>{qRgb(255, 255, 255)})
            << symbol;
    }
    EXPECT_NE(ui::themeIconName("folder"), ui::themeIconName("folder.fill"));
    // The theme's one-colour trash can takes the red; it is a can, not a filled square.
    const QPixmap trash = ui::symbolPixmap("trash", 16, 1.0, Qt::red);
    EXPECT_EQ(opaqueColours(trash), std::set<QRgb>{qRgb(255, 0, 0)});
    const QImage image = trash.toImage();
    int transparent = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) transparent += qAlpha(image.pixel(x, y)) == 0;
    EXPECT_GT(transparent, 16 * 16 / 4);
}

}  // namespace
