/*
 * Answers open requests from browsers by polling the container on a timer and raising a manager
 * window. When no window is left, it opens one through the reopen callback. That callback is the
 * only way to open a window from here, so until it is set a request finds nothing to raise.
 */
#include "app/manager_application_delegate.h"

#include "app/startup_notification.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QPointer>

namespace app {

namespace {

// The longest a written request waits before the app sees it.
constexpr int requestIntervalMilliseconds = 500;

}  // namespace

ManagerApplicationDelegate::ManagerApplicationDelegate(std::string containerDirectory, std::string bundlePath,
                                                       QObject* parent)
    : QObject(parent),
      containerDirectory_(std::move(containerDirectory)),
      bundlePath_(std::move(bundlePath)) {}

void ManagerApplicationDelegate::applicationDidFinishLaunching() {
    // Deleting any earlier timer means a second call restarts polling instead of running two
    // timers.
    delete requestTimer_;
    requestTimer_ = new QTimer(this);
    requestTimer_->setInterval(requestIntervalMilliseconds);
    // The guard skips the check once the delegate is gone, should a timeout still be queued.
    connect(requestTimer_, &QTimer::timeout, this, [self = QPointer(this)] {
        if (self) bridge::checkOpenRequest(self->containerDirectory_, self->bundlePath_, *self);
    });
    requestTimer_->start();
}

void ManagerApplicationDelegate::bringManagerWindowForward(const bridge::Activation& activation) {
    bool found = false;
    for (auto* widget : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<ui::MainWindow*>(widget);
        // Hidden windows are passed over, but minimized ones still count as open.
        if (!window || !(window->isVisible() || window->isMinimized())) continue;
        if (window->isMinimized())
            window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window->show();
        // The activation is taken before raising, because on Wayland the token must be in place
        // before the window asks for focus.
        takeActivation(activation, window->windowHandle());
        window->raise();
        window->activateWindow();
        found = true;
        break;
    }
    if (!found && reopenManagerWindow_) {
        // A window opened here is shown at once, so the loop below can find it and give it the
        // activation.
        reopenManagerWindow_();
        for (auto* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<ui::MainWindow*>(widget); window && window->isVisible()) {
                takeActivation(activation, window->windowHandle());
                window->activateWindow();
                break;
            }
    }
    emit managerWindowBroughtForward();
}

}  // namespace app
