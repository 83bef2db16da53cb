#pragma once

#include "base/error.h"
#include "platform/file_descriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform {

// Tells which of a set of folders changed, through inotify, once their changes settle.
// Only the entries directly inside a folder count, and of those only files (a new
// subfolder changes nothing). Folders it cannot follow (on a network file system, past
// the watch limit, missing) are listed as unwatched for the caller to poll.
//
// It has no thread or event loop of its own: the caller waits for descriptor() to become
// readable, calls readEvents, and takes the report once reportDueIn says it is due.
class FolderWatcher {
public:
    using Clock = std::chrono::steady_clock;
    // Which entry names matter in a folder; none means every file.
    using EntryFilter = bool (*)(const std::string& name);

    struct Options {
        // Quiet time after a folder's last event before it is reported. An editor's save
        // (write, rename, remove the backup) and a checkout of many files leave gaps of at
        // most about 16 ms between their events, even on a busy machine.
        std::chrono::milliseconds settle{50};
        // A folder that never goes quiet is still reported this long after its first event.
        std::chrono::milliseconds longestDelay{500};
        // Fewer watches than the system allows, so that reaching the limit can be tried.
        std::size_t watchLimit = std::numeric_limits<std::size_t>::max();
    };

    struct WatchedFolder {
        std::string key;
        std::string directory;
        EntryFilter relevant = nullptr;
    };

    struct Report {
        // Events were lost (the kernel's queue overflowed): every folder may have changed.
        bool everything = false;
        std::set<std::string> keys;

        bool empty() const { return !everything && keys.empty(); }
    };

    static base::Result<FolderWatcher> open(Options options);
    static base::Result<FolderWatcher> open() { return open(Options{}); }

    // From now on follows exactly these folders. Unchanged ones keep their watch; those
    // not watched so far are tried again.
    void watch(const std::vector<WatchedFolder>& folders);

    // Readable while events wait to be read.
    int descriptor() const { return inotify_.get(); }
    // Reads every waiting event; never blocks.
    void readEvents(Clock::time_point now);
    // How long until the next report is due; none while nothing is pending.
    std::optional<Clock::duration> reportDueIn(Clock::time_point now) const;
    // The folders whose changes have settled by `now`. A folder whose directory was
    // deleted, moved or replaced is watched again at its place when it is there.
    Report takeReport(Clock::time_point now);

    // The keys of the folders that no watch follows.
    const std::set<std::string>& unwatched() const { return unwatched_; }

private:
    struct Pending {
        Clock::time_point first;
        Clock::time_point last;
    };
    struct Watch {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::set<std::string> keys;
    };
    struct Folder {
        std::string directory;
        EntryFilter relevant = nullptr;
        std::optional<int> descriptor;  // of its watch
        bool recheck = false;           // its directory went or moved: watch its place again
    };

    FolderWatcher(FileDescriptor inotify, Options options) : inotify_(std::move(inotify)), options_(options) {}

    void attach(const std::string& key, Folder& folder);
    void detach(Folder& folder, const std::string& key);
    void markPending(const std::string& key, Clock::time_point now);
    Clock::time_point dueAt(const Pending& pending) const;
    void reportWatchLimitOnce();

    FileDescriptor inotify_;
    Options options_;
    std::map<std::string, Folder> folders_;   // by key
    std::unordered_map<int, Watch> watches_;  // by watch descriptor
    std::map<std::string, Pending> pending_;  // by key
    std::optional<Pending> overflow_;
    std::set<std::string> unwatched_;
    bool watchLimitReported_ = false;
};

// Whether a file system of this statfs type is shared over a network, where inotify
// sees only the changes made on this machine.
bool isNetworkFileSystem(std::int64_t fileSystemType);

}  // namespace platform
