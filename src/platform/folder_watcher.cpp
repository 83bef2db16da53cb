/*
 * Follows a set of keyed folders through one non-blocking inotify descriptor and turns their
 * events into debounced reports. watch() brings folders_ in line with the wanted list, and attach
 * and detach keep folders_ and watches_ in step. Several keys share one watch when their
 * directories have the same device and inode, and a watch is removed only when its last key
 * leaves. readEvents turns events into pending times per key, or into an overflow marker.
 * reportDueIn tells the caller when to wake, and takeReport hands out settled keys and reattaches
 * folders marked for recheck.
 */
#include "platform/folder_watcher.h"

#include "platform/texts.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>

namespace platform {

namespace {

// IN_ONLYDIR makes the watch fail on anything but a directory, and IN_EXCL_UNLINK drops events for
// files that are already unlinked but still open.
constexpr std::uint32_t folderEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM |
                                       IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR | IN_EXCL_UNLINK;
// The folder itself went away, moved or lost its watch.
constexpr std::uint32_t selfEvents = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED;

// Identifying a directory by device and inode lets two paths to the same directory share one
// watch, and shows a directory replaced at the same path by its new inode.
struct DirectoryIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool operator==(const DirectoryIdentity&) const = default;
};

// stat follows symbolic links. A missing path or a non-directory gives nothing, which leaves the
// folder unwatched.
std::optional<DirectoryIdentity> directoryIdentity(const std::string& directory) {
    struct stat status {};
    if (::stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) return std::nullopt;
    return DirectoryIdentity{status.st_dev, status.st_ino};
}

// A failed statfs counts as local; directoryIdentity has already found the directory.
bool onNetworkFileSystem(const std::string& directory) {
    struct statfs status {};
    return ::statfs(directory.c_str(), &status) == 0 && isNetworkFileSystem(status.f_type);
}

}  // namespace

bool isNetworkFileSystem(std::int64_t fileSystemType) {
    // statfs's f_type is signed on some architectures: compare the low 32 bits.
    switch (static_cast<std::uint32_t>(fileSystemType)) {
        case 0x6969:      // NFS
        case 0x517B:      // SMB
        case 0xFF534D42:  // CIFS
        case 0xFE534D42:  // SMB2
        case 0x65735546:  // FUSE: sshfs, rclone and the like
        case 0x73757245:  // Coda
        case 0x5346414F:  // AFS
        case 0x6B414653:  // kAFS
        case 0x01021997:  // 9P
        case 0x00C36400:  // Ceph
        case 0x564C:      // NCP
        case 0x0BD00BD0:  // Lustre
        case 0x20030528:  // OrangeFS
        case 0x01161970:  // GFS2
            return true;
        default:
            return false;
    }
}

// The non-blocking descriptor makes readEvents' read fail with EAGAIN once the queue is empty
// instead of waiting.
base::Result<FolderWatcher> FolderWatcher::open(Options options) {
    FileDescriptor inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
    if (!inotify) return base::failure(base::posixError(errno));
    return FolderWatcher(std::move(inotify), options);
}

// The first pass detaches and forgets keys that are no longer wanted, with their pending events.
// The second adds or keeps each wanted folder, reattaching it when it is new, its directory
// changed, it has no watch or it is marked for recheck. Otherwise only its filter is updated.
void FolderWatcher::watch(const std::vector<WatchedFolder>& folders) {
    std::set<std::string> wanted;
    for (const auto& folder : folders) wanted.insert(folder.key);
    for (auto it = folders_.begin(); it != folders_.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        detach(it->second, it->first);
        unwatched_.erase(it->first);
        pending_.erase(it->first);
        it = folders_.erase(it);
    }
    for (const auto& wanted : folders) {
        auto [it, added] = folders_.try_emplace(wanted.key);
        auto& folder = it->second;
        const bool moved = folder.directory != wanted.directory;
        folder.relevant = wanted.relevant;
        if (!added && !moved && folder.descriptor && !folder.recheck) continue;
        folder.directory = wanted.directory;
        attach(wanted.key, folder);
    }
}

// The key starts out detached and unwatched, so every early return leaves it in unwatched_ for the
// caller to poll.
void FolderWatcher::attach(const std::string& key, Folder& folder) {
    detach(folder, key);
    folder.recheck = false;
    unwatched_.insert(key);
    const auto identity = directoryIdentity(folder.directory);
    if (!identity || onNetworkFileSystem(folder.directory)) return;

    const auto shared = std::ranges::find_if(watches_, [&](const auto& entry) {
        return entry.second.device == identity->device && entry.second.inode == identity->inode;
    });
    // The limit counts distinct watches, not keys. A directory already watched under another key
    // passes, since inotify_add_watch returns the existing descriptor for the same inode.
    if (shared == watches_.end() && watches_.size() >= options_.watchLimit) {
        reportWatchLimitOnce();
        return;
    }
    const int descriptor = ::inotify_add_watch(inotify_.get(), folder.directory.c_str(), folderEvents);
    if (descriptor < 0) {
        // ENOSPC is the kernel's limit on watches per user.
        if (errno == ENOSPC) reportWatchLimitOnce();
        return;
    }
    auto& watch = watches_[descriptor];
    // The directory may have been swapped between stat and the watch: what counts is
    // what the watch follows, and a swap shows as an event on the place.
    if (watch.keys.empty()) {
        const auto watched = directoryIdentity(folder.directory);
        watch.device = watched ? watched->device : identity->device;
        watch.inode = watched ? watched->inode : identity->inode;
    }
    watch.keys.insert(key);
    folder.descriptor = descriptor;
    unwatched_.erase(key);
}

// The kernel watch is removed only when no key uses it any more.
void FolderWatcher::detach(Folder& folder, const std::string& key) {
    if (!folder.descriptor) return;
    const int descriptor = *std::exchange(folder.descriptor, std::nullopt);
    const auto watch = watches_.find(descriptor);
    if (watch == watches_.end()) return;
    watch->second.keys.erase(key);
    if (!watch->second.keys.empty()) return;
    watches_.erase(watch);
    // Its IN_IGNORED finds no watch any more and is passed over.
    ::inotify_rm_watch(inotify_.get(), descriptor);
}

void FolderWatcher::markPending(const std::string& key, Clock::time_point now) {
    // first keeps the first event since the last report, while last moves with each event; dueAt
    // uses both.
    auto [it, added] = pending_.try_emplace(key, Pending{now, now});
    it->second.last = now;
}

void FolderWatcher::readEvents(Clock::time_point now) {
    alignas(inotify_event) std::array<char, 64 * 1024> buffer;
    for (;;) {
        const auto length = ::read(inotify_.get(), buffer.data(), buffer.size());
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) return;
        // Each read returns whole events only, so the offset steps by the header size plus the
        // name length.
        for (std::size_t offset = 0; offset < std::size_t(length);) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer.data() + offset);
            offset += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                if (!overflow_) overflow_ = Pending{now, now};
                overflow_->last = now;
                continue;
            }
            const auto watch = watches_.find(event->wd);
            if (watch == watches_.end()) continue;
            if (event->mask & selfEvents) {
                // The keys are copied because IN_IGNORED erases the watch that holds them.
                const auto keys = watch->second.keys;
                // After IN_IGNORED the kernel has dropped the watch and its descriptor may be
                // handed out again.
                if (event->mask & IN_IGNORED) watches_.erase(watch);
                for (const auto& key : keys) {
                    auto& folder = folders_.at(key);
                    if (event->mask & IN_IGNORED) folder.descriptor.reset();
                    folder.recheck = true;
                    markPending(key, now);
                }
                continue;
            }
            // Without a name the event is the folder's own, such as its permissions changing.
            if (event->len == 0) {
                for (const auto& key : watch->second.keys) markPending(key, now);
                continue;
            }
            // Entries that are directories change nothing, as the class promises for subfolders.
            if (event->mask & IN_ISDIR) continue;
            const std::string name(event->name);
            for (const auto& key : watch->second.keys) {
                const auto relevant = folders_.at(key).relevant;
                if (!relevant || relevant(name)) markPending(key, now);
            }
        }
    }
}

// With settle 50 ms and longestDelay 500 ms, events at 0, 40 and 80 ms are due at min(80+50,
// 0+500) = 130 ms. Events every 40 ms without end are due at 500 ms.
FolderWatcher::Clock::time_point FolderWatcher::dueAt(const Pending& pending) const {
    return std::min(pending.last + options_.settle, pending.first + options_.longestDelay);
}

std::optional<FolderWatcher::Clock::duration> FolderWatcher::reportDueIn(Clock::time_point now) const {
    std::optional<Clock::time_point> due;
    if (overflow_) due = dueAt(*overflow_);
    // The earliest due time of all pending keys and of an overflow.
    for (const auto& [key, pending] : pending_) due = std::min(due.value_or(Clock::time_point::max()), dueAt(pending));
    if (!due) return std::nullopt;
    // A report that is already late is due now, never in the past.
    return std::max(Clock::duration::zero(), *due - now);
}

FolderWatcher::Report FolderWatcher::takeReport(Clock::time_point now) {
    Report report;
    // Reporting everything clears all pending keys, so none is reported twice.
    if (overflow_ && dueAt(*overflow_) <= now) {
        overflow_.reset();
        pending_.clear();
        report.everything = true;
        // A lost event may have been a folder's own: look at every place again.
        for (auto& [key, folder] : folders_) folder.recheck = true;
    }
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (dueAt(it->second) > now) {
            ++it;
            continue;
        }
        report.keys.insert(it->first);
        it = pending_.erase(it);
    }
    // Only folders marked for recheck that are in this report are checked. One whose watch still
    // follows the directory now at its path is kept, and any other is reattached, which may leave
    // it unwatched.
    for (auto& [key, folder] : folders_) {
        if (!folder.recheck || !(report.everything || report.keys.contains(key))) continue;
        const auto watched = folder.descriptor ? watches_.find(*folder.descriptor) : watches_.end();
        const auto place = directoryIdentity(folder.directory);
        const bool stillThere = watched != watches_.end() && place &&
                                DirectoryIdentity{watched->second.device, watched->second.inode} == *place;
        if (stillThere) folder.recheck = false;
        else attach(key, folder);
    }
    return report;
}

// Prints at most once for each watcher.
void FolderWatcher::reportWatchLimitOnce() {
    if (std::exchange(watchLimitReported_, true)) return;
    std::cerr << text::watchLimitReached << '\n';
}

}  // namespace platform
