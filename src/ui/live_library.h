#pragma once

#include "library/library_store.h"
#include "platform/folder_watcher.h"
#include "ui/store_worker.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QSocketNotifier;

namespace ui {

// The library as the app keeps it for as long as it runs, with or without a window: the
// store on its own thread, and the linked folders and the library file followed on disk.
// A folder whose files changed is refreshed alone once its changes settle, so the library
// file shows what is on disk within a moment. Folders that no watch can follow (network
// file systems, past the watch limit, missing) are left to the 3-second refresh timer: a
// window's own while one runs, this object's otherwise.
class LiveLibrary : public QObject {
    Q_OBJECT

public:
    using Snapshot = library::FolderSnapshot;
    using Refreshed = library::LibraryStore::Refreshed;
    using Failures = std::vector<library::LibraryStore::RefreshFailure>;
    // The folders a refresh covers; none means every folder.
    using Scope = std::optional<std::set<std::string>>;

    // A refresh as a store job: the folders of `scope` rescanned and the list they leave.
    static base::Result<Refreshed> refresh(library::LibraryStore& store, const Scope& scope);

    // Without a watcher nothing is followed and every folder is left to the timer.
    explicit LiveLibrary(library::LibraryStore& store, std::optional<platform::FolderWatcher> watcher = std::nullopt,
                         QObject* parent = nullptr);
    ~LiveLibrary() override;

    StoreWorker& worker() { return worker_; }

    // Follows the library file and the folders it lists from now on; acts once.
    void start();
    // The timer's step: refreshes the folders that no watch follows, and nothing when
    // every folder is followed.
    void refreshUnfollowed();
    // While this timer runs, its ticks call refreshUnfollowed and this object's own rest.
    void addWindowTimer(const QTimer& timer);

    // Runs while some folder is not followed.
    const QTimer& fallbackTimer() const { return fallbackTimer_; }

signals:
    // A refresh of `scope` that ran here left `folders`; failures are those of `scope`.
    void refreshed(const ui::LiveLibrary::Snapshot& folders, const ui::LiveLibrary::Scope& scope,
                   const ui::LiveLibrary::Failures& failures);

private:
    void refreshInBackground(Scope scope);
    void follow(const library::FolderList& folders);
    void followSlice();
    void readEvents();
    void takeReport();
    void scheduleReport();
    Scope unfollowed() const;
    void updateFallbackTimer();

    StoreWorker worker_;
    std::optional<platform::FolderWatcher> watcher_;
    std::string containerDirectory_;
    QSocketNotifier* notifier_ = nullptr;
    QTimer reportTimer_;
    QTimer fallbackTimer_;
    // The folders to follow, those the watcher was given first; the rest wait for followTimer_.
    std::vector<platform::FolderWatcher::WatchedFolder> following_;
    size_t given_ = 0;
    QTimer followTimer_;
    bool started_ = false;
    std::vector<QPointer<const QTimer>> windowTimers_;
};

}  // namespace ui
