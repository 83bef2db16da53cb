#pragma once

#include "app/manager_application_delegate.h"
#include "library/library_store.h"
#include "ui/live_library.h"

#include <QObject>

#include <memory>
#include <string>

class QSystemTrayIcon;

namespace app {

// The running app: its delegate, its manager windows and the tray icon.
class CorvantiQuillaryApp : public QObject {
    Q_OBJECT

public:
    CorvantiQuillaryApp(library::LibraryStore& store, std::string bundlePath, QObject* parent = nullptr);
    ~CorvantiQuillaryApp() override;

    ManagerApplicationDelegate& managerDelegate() { return managerDelegate_; }
    // A new manager window with a state of its own.
    void openManagerWindow();
    // The library file follows the disk from now on, until the app ends, with or without a
    // window. Acts once.
    void followLibrary() { library_.start(); }

private:
    void addTrayIcon();

    ui::LiveLibrary library_;
    std::string bundlePath_;
    std::string version_;
    ManagerApplicationDelegate managerDelegate_;
    QSystemTrayIcon* trayIcon_ = nullptr;
};

}  // namespace app
