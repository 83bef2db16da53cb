// Renders the manager window of the library in $XDG_DATA_HOME into a PNG, in the light
// or the dark palette, for the README and for checking the layout by eye.
#include "library/library_store.h"
#include "platform/container.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/main_window.h"
#include "ui/translations.h"

#include <QApplication>
#include <QEventLoop>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

// A fixed dark palette. The disabled button text, window text and text all share one grey, and the
// highlight uses the app's accent colour.
QPalette darkPalette() {
    QPalette palette;
    const QColor window(0x2b, 0x2d, 0x31), base(0x1f, 0x21, 0x24), text(0xe8, 0xea, 0xed);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3d, 0x42));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x9a, 0xa0, 0xa6));
    palette.setColor(QPalette::Link, QColor(0x8a, 0xb4, 0xf8));
    palette.setColor(QPalette::Highlight, ui::accentBlue());
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6b, 0x6f, 0x75));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6b, 0x6f, 0x75));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6b, 0x6f, 0x75));
    return palette;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Two positional arguments are required; options are read from the third argument on.
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: render_main_window RESOURCE_DIR OUTPUT.png [--dark] [--icon-theme NAME] [--select-index N]\n"
            "       [--public-category ID [--preview-index N]] [--library-search QUERY]\n");
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    bool dark = false;
    int selectIndex = -1;
    const char* publicCategory = nullptr;
    int previewIndex = -1;
    const char* librarySearch = nullptr;
    // Without a theme every icon is one of ours, as on a desktop that has none.
    QString iconTheme = QStringLiteral("none");
    // Unknown arguments are skipped, and so is an option given as the last argument without its
    // value, because of the index + 1 < argc checks.
    for (int index = 3; index < argc; ++index) {
        if (std::strcmp(argv[index], "--dark") == 0) dark = true;
        else if (std::strcmp(argv[index], "--icon-theme") == 0 && index + 1 < argc)
            iconTheme = QString::fromLocal8Bit(argv[++index]);
        else if (std::strcmp(argv[index], "--select-index") == 0 && index + 1 < argc)
            selectIndex = std::atoi(argv[++index]);
        else if (std::strcmp(argv[index], "--public-category") == 0 && index + 1 < argc) publicCategory = argv[++index];
        else if (std::strcmp(argv[index], "--preview-index") == 0 && index + 1 < argc)
            previewIndex = std::atoi(argv[++index]);
        else if (std::strcmp(argv[index], "--library-search") == 0 && index + 1 < argc) librarySearch = argv[++index];
    }
    // Set only after parsing, since --dark is not known before.
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    ui::setResourceDirectory(argv[1]);
    // In the language the environment asks for, as the app speaks it.
    ui::installTranslations(QUILLARY_TRANSLATIONS_DIR);
    // Offscreen, Qt knows no desktop and so no place of icon themes: name the usual ones.
    QIcon::setThemeSearchPaths(QIcon::themeSearchPaths()
                               << QStringLiteral("/usr/local/share/icons") << QStringLiteral("/usr/share/icons"));
    // By default the theme is "none", so only the app's own icons are used.
    QIcon::setThemeName(iconTheme);

    const auto container = platform::containerDirectory();
    if (!container) {
        std::fprintf(stderr, "render_main_window: no container directory\n");
        return 1;
    }
    library::LibraryStore store(*container);
    // The public library comes from its offline copy in the container: nothing listens on port 9.
    public_library::PublicLibraryConnection offline;
    offline.host = QStringLiteral("127.0.0.1");
    offline.port = 9;
    ui::LiveLibrary library(store);
    // The offline connection is used only with --public-category; otherwise ContentView gets a
    // default-built connection.
    ui::ContentView contentView(library, "1.0.0", publicCategory ? offline : public_library::PublicLibraryConnection{});
    ui::MainWindow window(contentView);
    window.resize(1040, 700);
    QEventLoop started;
    QObject::connect(&window, &ui::MainWindow::started, &started, &QEventLoop::quit);
    window.show();
    QTimer::singleShot(10000, &started, &QEventLoop::quit);
    // Returns on started or after ten seconds, whichever comes first.
    started.exec();
    // An index outside the folder list is ignored and the default selection stays.
    if (selectIndex >= 0 && size_t(selectIndex) < contentView.folders().size())
        contentView.selectFolder(contentView.folders()[size_t(selectIndex)].id);
    // Polls up to 200 rounds of at most 50 ms each, about ten seconds at worst, and stops as soon
    // as done() is true.
    const auto settle = [&](const std::function<bool()>& done) {
        for (int round = 0; round < 200 && !done(); ++round) QApplication::processEvents(QEventLoop::AllEvents, 50);
    };
    auto& remote = contentView.remote();
    if (publicCategory) {
        // The catalog must finish loading before a category can be chosen, and that category's
        // items before one can be previewed.
        settle([&] { return !remote.remoteCatalogLoading(); });
        remote.selectRemoteCategory(std::string(publicCategory));
        settle([&] { return !remote.remoteItemsLoading(); });
        // An out-of-range preview index is ignored.
        if (previewIndex >= 0 && size_t(previewIndex) < remote.remoteItems().size())
            contentView.setPreview(remote.remoteItems()[size_t(previewIndex)]);
    }
    if (librarySearch) {
        contentView.librarySearch().open();
        contentView.librarySearch().setQuery(QString::fromLocal8Bit(librarySearch));
        // Waits until the library search has finished before grabbing.
        settle([&] { return !contentView.librarySearch().searching(); });
    }
    QApplication::processEvents();
    QImage image = window.grab().toImage();
    // The preview sheet wins over the library search sheet; only one is drawn.
    QWidget* sheet = window.previewSheet();
    if (!sheet) sheet = window.librarySearchSheet();
    if (sheet) {
        // A sheet hangs from the top of its window.
        settle([&] { return sheet->isVisible(); });
        QApplication::processEvents();
        QPainter painter(&image);
        const QPixmap picture = sheet->grab();
        // Darkens the window grab, then centres the sheet 60 pixels from the top: for a 1040-pixel
        // grab and a 600-pixel sheet, x is 220.
        painter.fillRect(image.rect(), QColor(0, 0, 0, 60));
        painter.drawPixmap((image.width() - picture.width()) / 2, 60, picture);
    }
    // QImage picks the file format from the output path's suffix.
    if (!image.save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "render_main_window: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
