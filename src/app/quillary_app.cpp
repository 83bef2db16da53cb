#include "app/quillary_app.h"

#include "app/texts.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/main_window.h"
#include "ui/web_links.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QSessionManager>
#include <QSystemTrayIcon>

#include <iostream>

namespace app {

namespace {

// Without inotify (every instance in use) the timer refreshes every folder, as it always did.
std::optional<platform::FolderWatcher> watcherOrNone() {
    auto watcher = platform::FolderWatcher::open();
    if (watcher) return std::move(*watcher);
    std::cerr << text::watchingUnavailable << watcher.error().message << '\n';
    return std::nullopt;
}

}  // namespace

CorvantiQuillaryApp::CorvantiQuillaryApp(library::LibraryStore& store, std::string bundlePath, QObject* parent)
    : QObject(parent),
      library_(store, watcherOrNone()),
      bundlePath_(std::move(bundlePath)),
      version_(ui::bundleVersion(bundlePath_)),
      managerDelegate_(store.containerDirectory(), bundlePath_) {
    // The desktop session ends: no editor may lose typed text to it.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [](QSessionManager& session) {
        const bool mayAsk = session.allowsInteraction();
        if (!ui::closeEditorsForSessionEnd(mayAsk)) session.cancel();
        else if (mayAsk) session.release();
    });
}

CorvantiQuillaryApp::~CorvantiQuillaryApp() {
    // Windows hold references to their states; close them while both exist.
    for (auto* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<ui::MainWindow*>(widget)) delete window;
}

void CorvantiQuillaryApp::openManagerWindow() {
    auto* contentView = new ui::ContentView(library_, version_);
    auto* window = new ui::MainWindow(*contentView);
    contentView->setParent(window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &ui::MainWindow::contentShown, this,
            [this] { managerDelegate_.setReopenManagerWindow([this] { openManagerWindow(); }); });
    connect(window, &ui::MainWindow::openURL, this, [](const QUrl& url) { QDesktopServices::openUrl(url); });
    // Following the library reads it, with its texts; the window icon is drawn at four sizes;
    // asking the desktop for its tray can wait on the session bus: none before the window shows.
    connect(window, &ui::MainWindow::firstFrameShown, this, [this] {
        followLibrary();
        if (QApplication::windowIcon().isNull())
            QApplication::setWindowIcon(QIcon(ui::resourcePath("CorvantiLogo.svg")));
        addTrayIcon();
    });
    window->show();
}

void CorvantiQuillaryApp::addTrayIcon() {
    if (trayIcon_ || !QSystemTrayIcon::isSystemTrayAvailable()) return;
    trayIcon_ = new QSystemTrayIcon(QIcon(ui::resourcePath("CorvantiLogo.svg")), this);
    trayIcon_->setToolTip(QString::fromUtf8(text::displayName));
    auto* menu = new QMenu;
    menu->addAction(tr(text::openQuillary), this, [this] { managerDelegate_.bringManagerWindowForward(); });
    menu->addSeparator();
    menu->addAction(tr(text::quit), this, [] { ui::quitAfterClosingEditors(); });
    trayIcon_->setContextMenu(menu);
    connect(trayIcon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) managerDelegate_.bringManagerWindowForward();
    });
    connect(trayIcon_, &QObject::destroyed, menu, &QObject::deleteLater);
    trayIcon_->show();
}

}  // namespace app
