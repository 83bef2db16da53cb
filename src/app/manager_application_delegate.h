#pragma once

#include "bridge/open_request.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace app {

// The application's side of the open-request handshake: twice a second it looks for
// a request from a browser and brings a manager window forward, opening one when
// every window was closed.
class ManagerApplicationDelegate : public QObject, public bridge::ManagerWindowDelegate {
    Q_OBJECT

public:
    ManagerApplicationDelegate(std::string containerDirectory, std::string bundlePath, QObject* parent = nullptr);

    // Starts the request timer; it runs until the application ends, with or without windows.
    void applicationDidFinishLaunching();

    void setReopenManagerWindow(std::function<void()> reopen) { reopenManagerWindow_ = std::move(reopen); }
    bool canReopenManagerWindow() const override { return static_cast<bool>(reopenManagerWindow_); }
    // With the desktop's activation of a second start, when it handed one over.
    void bringManagerWindowForward(const bridge::Activation& activation = {}) override;

    const QTimer* requestTimer() const { return requestTimer_; }
    const std::string& bundlePath() const { return bundlePath_; }

signals:
    // A manager window was brought forward or opened.
    void managerWindowBroughtForward();

private:
    std::string containerDirectory_;
    std::string bundlePath_;
    QTimer* requestTimer_ = nullptr;
    std::function<void()> reopenManagerWindow_;
};

}  // namespace app
