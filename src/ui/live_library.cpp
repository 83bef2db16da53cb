#include "ui/live_library.h"

#include "library/markdown_file_cache.h"

#include <QSocketNotifier>

#include <algorithm>
#include <chrono>
#include <string_view>
#include <unordered_map>

namespace ui {

namespace {

constexpr int fallbackIntervalMilliseconds = 3000;
// Folders newly watched in one turn of the event loop: each costs the disk a few calls.
constexpr size_t followSliceSize = 32;
// No folder id looks like this: the ids are UUIDs and "legacy".
constexpr const char* libraryFileKey = "/markdown-folders.json";

bool isLibraryFile(const std::string& name) { return name == library::foldersFileName; }

// What a scan reads: visible Markdown files.
bool isScannedFile(const std::string& name) { return !name.starts_with('.') && library::isMarkdownFileName(name); }

}  // namespace

base::Result<LiveLibrary::Refreshed> LiveLibrary::refresh(library::LibraryStore& store, const Scope& scope) {
    return scope ? store.refreshFolders(*scope) : store.refreshAll();
}

LiveLibrary::LiveLibrary(library::LibraryStore& store, std::optional<platform::FolderWatcher> watcher, QObject* parent)
    : QObject(parent),
      worker_(store),
      watcher_(std::move(watcher)),
      containerDirectory_(store.containerDirectory()) {
    reportTimer_.setSingleShot(true);
    reportTimer_.setTimerType(Qt::PreciseTimer);
    connect(&reportTimer_, &QTimer::timeout, this, &LiveLibrary::takeReport);
    fallbackTimer_.setInterval(fallbackIntervalMilliseconds);
    fallbackTimer_.setTimerType(Qt::PreciseTimer);
    followTimer_.setSingleShot(true);
    followTimer_.setInterval(0);
    connect(&followTimer_, &QTimer::timeout, this, &LiveLibrary::followSlice);
    connect(&fallbackTimer_, &QTimer::timeout, this, [this] {
        const bool windowTicks =
            std::ranges::any_of(windowTimers_, [](const auto& timer) { return timer && timer->isActive(); });
        if (!windowTicks) refreshUnfollowed();
    });
}

LiveLibrary::~LiveLibrary() = default;

void LiveLibrary::start() {
    if (started_) return;
    if (watcher_) {
        notifier_ = new QSocketNotifier(watcher_->descriptor(), QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &LiveLibrary::readEvents);
        watcher_->watch({{libraryFileKey, containerDirectory_, isLibraryFile}});
    }
    started_ = true;
    updateFallbackTimer();
    // Reads the list without rescanning a folder, to follow it.
    refreshInBackground(std::set<std::string>{});
}

void LiveLibrary::addWindowTimer(const QTimer& timer) {
    std::erase_if(windowTimers_, [](const auto& known) { return !known; });
    windowTimers_.emplace_back(&timer);
}

void LiveLibrary::refreshUnfollowed() {
    const auto scope = unfollowed();
    if (scope && scope->empty()) return;
    refreshInBackground(scope);
}

LiveLibrary::Scope LiveLibrary::unfollowed() const {
    // Without the library file followed, a folder linked elsewhere would never be watched.
    if (!watcher_ || watcher_->unwatched().contains(libraryFileKey)) return std::nullopt;
    return watcher_->unwatched();
}

void LiveLibrary::refreshInBackground(Scope scope) {
    worker_.post(
        this, [scope](library::LibraryStore& store) { return refresh(store, scope); },
        [this, scope](base::Result<Refreshed> outcome) {
            // Like the timer, a background refresh says nothing: the next change tries again.
            if (!outcome) return;
            follow(*outcome->folders);
            emit refreshed(outcome->folders, scope, outcome->failures);
        });
}

void LiveLibrary::follow(const library::FolderList& folders) {
    if (!watcher_) return;
    std::unordered_map<std::string_view, std::string_view> given;
    for (size_t i = 0; i < given_; ++i) given.emplace(following_[i].key, following_[i].directory);
    std::vector<platform::FolderWatcher::WatchedFolder> watched{{libraryFileKey, containerDirectory_, isLibraryFile}};
    watched.reserve(folders.size() + 1);
    for (const auto& folder : folders) watched.push_back({folder.id, folder.path, isScannedFile});
    // Folders the watcher was given keep their watch at no cost and come first; a library's
    // hundreds of new folders are then given a slice at a time, between events.
    const auto known = std::stable_partition(watched.begin() + 1, watched.end(), [&](const auto& folder) {
        const auto found = given.find(folder.key);
        return found != given.end() && found->second == folder.directory;
    });
    given_ = static_cast<size_t>(known - watched.begin());
    following_ = std::move(watched);
    followSlice();
}

void LiveLibrary::followSlice() {
    given_ = std::min(following_.size(), given_ + followSliceSize);
    watcher_->watch({following_.begin(), following_.begin() + static_cast<std::ptrdiff_t>(given_)});
    updateFallbackTimer();
    if (given_ < following_.size()) followTimer_.start();
    else followTimer_.stop();
}

void LiveLibrary::readEvents() {
    watcher_->readEvents(platform::FolderWatcher::Clock::now());
    scheduleReport();
}

void LiveLibrary::scheduleReport() {
    const auto due = watcher_->reportDueIn(platform::FolderWatcher::Clock::now());
    if (!due) {
        reportTimer_.stop();
        return;
    }
    reportTimer_.start(std::chrono::ceil<std::chrono::milliseconds>(*due));
}

void LiveLibrary::takeReport() {
    auto report = watcher_->takeReport(platform::FolderWatcher::Clock::now());
    updateFallbackTimer();
    if (report.everything) {
        refreshInBackground(std::nullopt);
    } else if (!report.keys.empty()) {
        // Only the library file changed: the scope is empty and the list is read again.
        report.keys.erase(libraryFileKey);
        refreshInBackground(std::move(report.keys));
    }
    scheduleReport();
}

void LiveLibrary::updateFallbackTimer() {
    if (!started_) return;
    const auto scope = unfollowed();
    const bool needed = !scope || !scope->empty();
    if (needed && !fallbackTimer_.isActive()) fallbackTimer_.start();
    if (!needed) fallbackTimer_.stop();
}

}  // namespace ui
