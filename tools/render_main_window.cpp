// Renders the manager window of the library in $XDG_DATA_HOME into a PNG, in the light
// or the dark palette, for the README and for checking the layout by eye.
#include "library/library_store.h"
#include "platform/container.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QEventLoop>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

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
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_main_window RESOURCE_DIR OUTPUT.png [--dark] [--select-index N]\n");
        return 2;
    }
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    bool dark = false;
    int selectIndex = -1;
    for (int index = 3; index < argc; ++index) {
        if (std::strcmp(argv[index], "--dark") == 0) dark = true;
        else if (std::strcmp(argv[index], "--select-index") == 0 && index + 1 < argc) selectIndex = std::atoi(argv[++index]);
    }
    QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
    ui::setResourceDirectory(argv[1]);

    const auto container = platform::containerDirectory();
    if (!container) {
        std::fprintf(stderr, "render_main_window: no container directory\n");
        return 1;
    }
    library::LibraryStore store(*container);
    ui::ContentView contentView(store, "1.0.0");
    ui::MainWindow window(contentView);
    window.resize(1040, 700);
    QEventLoop started;
    QObject::connect(&window, &ui::MainWindow::started, &started, &QEventLoop::quit);
    window.show();
    QTimer::singleShot(10000, &started, &QEventLoop::quit);
    started.exec();
    if (selectIndex >= 0 && size_t(selectIndex) < contentView.folders().size())
        contentView.selectFolder(contentView.folders()[size_t(selectIndex)].id);
    QApplication::processEvents();
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "render_main_window: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
