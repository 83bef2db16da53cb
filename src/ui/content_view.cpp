/*
 * Holds the state a main window shows and emits a signal as each part changes: the linked folders,
 * whether a folder or the public library is selected, the search text, the error line and which
 * sheet is open. Every read or change of the library is posted to the worker as a job that gets
 * the store, and its result comes back in a callback here. That callback ends in showFolders,
 * which replaces the shared folder list only when it differs and keeps a selection that still
 * exists. start shows a listing without texts, loadTexts then loads the full library and rescans
 * once, and the timer asks for a rescan every three seconds unless a sheet or pending library work
 * holds it back.
 */
#include "ui/content_view.h"

#include "library/category_paths.h"
#include "platform/bookmark.h"
#include "platform/text_ordering.h"

#include <QSslConfiguration>

#include <algorithm>

namespace ui {

using library::categoryText;
using library::inSameGroup;

namespace {

// Each tick may ask the live library for a rescan.
constexpr int refreshIntervalMilliseconds = 3000;
// Drag text is this prefix followed by the folder's id; dropFolderText ignores any text without
// it.
constexpr const char* folderDragPrefix = "com.corvanti.quillary.folder-reorder:";
// Only marked for translation here; detailTitle translates it in this class's context.
constexpr const char* noFolderTitle = QT_TRANSLATE_NOOP("ui::ContentView", "My Prompts");

// Puts a newline between lines and none after the last one; an empty list gives an empty string.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    return text;
}

}  // namespace

// The public library's jobs run on the same worker as the library's own jobs. publicJobs_ counts
// those posted but not yet returned, so timerTick can tell the two kinds of work apart.
ContentView::ContentView(LiveLibrary& library, std::string version, public_library::PublicLibraryConnection connection,
                         QObject* parent)
    : QObject(parent),
      library_(library),
      worker_(library.worker()),
      folders_(std::make_shared<const library::FolderList>()),
      remote_(
          std::move(connection),
          [this](std::function<std::function<void()>()> job) {
              // The count goes up before posting and down before apply runs, so it covers the jobs
              // whose result has not come back yet.
              ++publicJobs_;
              worker_.post(
                  this, [job = std::move(job)](library::LibraryStore&) { return job(); },
                  [this](std::function<void()> apply) {
                      --publicJobs_;
                      apply();
                  });
          },
          &NameSearch::fold),
      version_(std::move(version)) {
    // PreciseTimer keeps the interval to the millisecond; Qt does not coarsen it.
    refreshTimer_.setInterval(refreshIntervalMilliseconds);
    refreshTimer_.setTimerType(Qt::PreciseTimer);
    connect(&refreshTimer_, &QTimer::timeout, this, &ContentView::timerTick);
    library_.addWindowTimer(refreshTimer_);
    connect(&library_, &LiveLibrary::refreshed, this,
            [this](const Snapshot& folders, const LiveLibrary::Scope& scope, const LiveLibrary::Failures& failures) {
                // Refreshes the live library makes on its own are shown without reporting
                // warnings. The scope tells showRefresh which folders' earlier failures to drop.
                showRefresh({folders, failures}, scope, false);
            });
    // When the public library clears its search, the search text here is cleared as well.
    connect(&remote_, &public_library::PublicLibraryState::searchCleared, this, [this] { setSearch({}); });
    connect(&remote_, &public_library::PublicLibraryState::changed, this, &ContentView::selectionChanged);
}

ContentView::~ContentView() = default;

// Looks the id up linearly on each call. Returns null when nothing is selected or when the
// selected id is no longer in the list.
const ContentView::Folder* ContentView::selectedFolder() const {
    if (!selectedFolderID_) return nullptr;
    for (const auto& folder : *folders_)
        if (folder.id == *selectedFolderID_) return &folder;
    return nullptr;
}

// A folder counts as the local selection only while the public library is not selected.
bool ContentView::hasSelectedLocalFolder() const { return !remote_.remoteSelected() && selectedFolder(); }

bool ContentView::canSort() const { return hasSelectedLocalFolder() && !selectedFolder()->items.empty(); }

// When the public library is selected, the rows come from its items, passed together with their
// pre-folded names. Otherwise they come from the selected folder. With neither, the static empty
// vector is filtered the same way, so `items` always points at a vector that outlives the call.
std::vector<const library::MarkdownItem*> ContentView::visibleItems() const {
    static const std::vector<library::MarkdownItem> none;
    const std::vector<library::MarkdownItem>* items = &none;
    std::optional<NameSearch::Folded> folded;
    if (remote_.remoteSelected()) {
        const auto& remote = remote_.sharedRemoteItems();
        items = &remote->items;
        folded = NameSearch::Folded{remote->foldedLocale, {remote, &remote->foldedNames}};
    } else if (const auto* folder = selectedFolder()) {
        items = &folder->items;
    }

    std::vector<const library::MarkdownItem*> rows;
    const auto& matching = nameSearch_.matching(*items, search_, folded ? &*folded : nullptr);
    rows.reserve(matching.size());
    // matching yields indexes into that same vector, and the pointers built from them stay valid
    // only while that vector lives.
    for (const auto index : matching) rows.push_back(&(*items)[index]);
    return rows;
}

std::string ContentView::breadcrumb() const {
    const auto* folder = selectedFolder();
    if (!folder) return {};
    // The folder's own name becomes the last level after its category path. For example, category
    // {A, B} and name C give the text for {A, B, C}.
    auto levels = folder->category.value_or(std::vector<std::string>{});
    levels.push_back(folder->name);
    return categoryText(levels);
}

std::string ContentView::detailTitle() const {
    const auto* folder = selectedFolder();
    return folder ? folder->name : tr(noFolderTitle).toStdString();
}

namespace {

// A failed legacy migration stops the load, and its error becomes the result.
base::Result<ContentView::Snapshot> migrateAndLoad(library::LibraryStore& store) {
    if (auto migrated = store.migrateLegacyLibrary(); !migrated) return base::failure(migrated.error());
    return store.loadFolderSnapshot();
}

}  // namespace

void ContentView::start() {
    // The listing is read without the texts, a fraction of the work: the window shows names
    // at once. A listing that fails says nothing; the load that follows reports it.
    worker_.post(
        this, [](library::LibraryStore& store) { return store.loadFolderListing(); },
        [this](base::Result<std::vector<Folder>> listing) {
            // A listing that arrives once folders are already shown, for example after the full
            // load, is dropped, so it never replaces texts with a bare listing.
            if (!listing || !folders_->empty()) return;
            // While this is false, showFolders gives the library search no folders.
            textsLoaded_ = false;
            showFolders(std::make_shared<const library::FolderList>(std::move(*listing)));
        });
    refreshTimer_.start();
}

void ContentView::loadTexts() {
    // Only the first call does anything.
    if (std::exchange(textsRequested_, true)) return;
    // The catalog's first request loads the TLS library, a pause the window would feel: the
    // store's thread loads it first.
    worker_.post(
        this, [](library::LibraryStore&) { return !QSslConfiguration::defaultConfiguration().isNull(); },
        [this](bool) { remote_.loadRemoteCatalog(); });
    worker_.post(this, migrateAndLoad, [this](base::Result<Snapshot> loaded) {
        // A listing without its texts is never left standing.
        const bool listed = !std::exchange(textsLoaded_, true);
        // On failure, a listing still standing without texts is replaced by an empty list.
        if (listed && !loaded) showFolders(std::make_shared<const library::FolderList>());
        if (!loaded) {
            setError(loaded.error().message);
            emit started();
            return;
        }
        // `listed` makes showFolders show the snapshot even when it compares equal to the listing.
        showFolders(std::move(*loaded), listed);
        // A failed rescan is not reported: the timer's next step tries again.
        refresh(false, [this] { emit started(); });
    });
}

// A failed reload is reported and leaves the shown folders as they are.
void ContentView::loadLibrary() {
    worker_.post(this, migrateAndLoad, [this](base::Result<Snapshot> loaded) {
        if (!loaded) setError(loaded.error().message);
        else showFolders(std::move(*loaded));
    });
}

// Any open editor, pending confirmation, folder picker or category editor holds rescans back.
bool ContentView::refreshPaused() const {
    return editor_ || pendingDeletion_ || pendingFolderRemoval_ || showingFolderPicker_ || categoryEditor_;
}

void ContentView::timerTick() {
    // Ticks do not queue up behind library work still running; the public library's may be.
    if (refreshPaused() || worker_.pendingJobs() > publicJobs_) return;
    library_.refreshUnfollowed();
}

void ContentView::refreshLibrary() { refresh(true); }

// Rescans the whole store. A failure is reported only when `report` is set, and `then` runs after
// either outcome.
void ContentView::refresh(bool report, std::function<void()> then) {
    worker_.post(
        this, [](library::LibraryStore& store) { return LiveLibrary::refresh(store, std::nullopt); },
        [this, report, then = std::move(then)](base::Result<LiveLibrary::Refreshed> refreshed) {
            if (!refreshed) {
                if (report) setError(refreshed.error().message);
            } else {
                // With no scope, every earlier unreadable entry is dropped before the new failures
                // are added.
                showRefresh(*refreshed, std::nullopt, report);
            }
            if (then) then();
        });
}

void ContentView::showRefresh(const LiveLibrary::Refreshed& refreshed, const LiveLibrary::Scope& scope, bool report) {
    showFolders(refreshed.folders);
    // An earlier entry survives only for a folder that lies outside the refresh's scope and is
    // still linked. Each failure from this refresh then sets or overwrites its folder's message.
    auto unreadable = unreadableFolders_;
    std::erase_if(unreadable, [&](const auto& entry) {
        const bool linked = std::ranges::find(*folders_, entry.first, &Folder::id) != folders_->end();
        return !scope || scope->contains(entry.first) || !linked;
    });
    std::vector<std::string> warnings;
    for (const auto& failure : refreshed.failures) {
        unreadable[failure.folderID] = failure.message;
        warnings.push_back(failure.warning());
    }
    // The signal is emitted only when the map really differs.
    if (unreadable != unreadableFolders_) {
        unreadableFolders_ = std::move(unreadable);
        emit unreadableFoldersChanged();
    }
    if (report && !warnings.empty()) setError(joinLines(warnings));
}

// Runs `operation` on the store. A failure is shown as the error, and the folders stay as they
// are. Otherwise beforeShowing sees the snapshot first, so a selection it sets is kept by
// showFolders instead of falling back to the first folder.
void ContentView::change(std::function<base::Result<Snapshot>(library::LibraryStore&)> operation,
                         std::function<void(const Snapshot&)> beforeShowing) {
    worker_.post(this, std::move(operation),
                 [this, beforeShowing = std::move(beforeShowing)](base::Result<Snapshot> snapshot) {
                     if (!snapshot) {
                         setError(snapshot.error().message);
                         return;
                     }
                     if (beforeShowing) beforeShowing(*snapshot);
                     showFolders(std::move(*snapshot));
                 });
}

void ContentView::showFolders(Snapshot snapshot, bool textsArrived) {
    // An unchanged list keeps its pointer; a list read again but equal is not shown again either,
    // unless it brings the texts that the listing before it lacked (empty files compare equal).
    if (textsArrived || (snapshot != folders_ && *snapshot != *folders_)) {
        folders_ = std::move(snapshot);
        emit foldersChanged();
    }
    // The library search receives the folders only once the texts are loaded, and null until then.
    librarySearch_.setFolders(textsLoaded_ ? folders_ : nullptr);
    // A selection that still exists is kept. Otherwise the first folder is selected, or none when
    // the list is empty.
    if (selectedFolderID_ && selectedFolder()) return;
    setSelectedFolderID(folders_->empty() ? std::nullopt : std::optional(folders_->front().id));
}

void ContentView::setSelectedFolderID(std::optional<std::string> id) {
    // Setting the same id again emits nothing.
    if (id == selectedFolderID_) return;
    selectedFolderID_ = std::move(id);
    emit selectionChanged();
}

void ContentView::setError(std::string message) {
    error_ = std::move(message);
    emit errorChanged();
}

void ContentView::dismissError() {
    // The signal is emitted only when there was an error to clear.
    if (!error_) return;
    error_.reset();
    emit errorChanged();
}

void ContentView::addFolder() {
    // With no reconnect id, the picker's result adds a folder.
    reconnectingFolderID_.reset();
    const auto* folder = remote_.remoteSelected() ? nullptr : selectedFolder();
    // A new folder goes into the selected local folder's category, or to the top level when the
    // public library or nothing is selected.
    addCategory_ = folder ? folder->category.value_or(std::vector<std::string>{}) : std::vector<std::string>{};
    showingFolderPicker_ = true;
    emit presentationChanged();
}

void ContentView::reconnectFolder() {
    if (!canUseFolderCommands()) return;
    reconnectingFolderID_ = selectedFolderID_;
    showingFolderPicker_ = true;
    emit presentationChanged();
}

void ContentView::folderPickerFinished(const FolderPickerResult& result) {
    // The reconnect id is taken and cleared first, so a failed or cancelled pick leaves nothing
    // for the next picker.
    const auto reconnecting = std::exchange(reconnectingFolderID_, std::nullopt);
    showingFolderPicker_ = false;
    emit presentationChanged();
    if (!result) {
        setError(result.error().message);
        return;
    }
    // An empty result is a cancelled pick and changes nothing.
    if (result->empty()) return;
    const auto location = result->front();
    // Wraps a store operation so access to the chosen location is started before it runs. Access
    // is stopped afterwards only if starting it succeeded.
    const auto withAccess = [location](auto operation) {
        return [location, operation](library::LibraryStore& store) -> base::Result<Snapshot> {
            const bool accessing = platform::startAccessingFolder(location);
            auto done = operation(store);
            if (accessing) platform::stopAccessingFolder(location);
            return done;
        };
    };

    if (reconnecting) {
        change(withAccess([id = *reconnecting, location](library::LibraryStore& store) {
                   return store.reconnectFolder(id, location);
               }),
               [this, id = *reconnecting](const Snapshot&) { setSelectedFolderID(id); });
        return;
    }
    change(withAccess([location, category = addCategory_](library::LibraryStore& store) -> base::Result<Snapshot> {
               if (auto added = store.addFolder(location, category); !added) return base::failure(added.error());
               return store.loadFolderSnapshot();
           }),
           [this](const Snapshot& folders) {
               // The store appends the new folder.
               setSelectedFolderID(folders->back().id);
               // Switches away from the public library and clears the search, so the new folder
               // shows in full.
               remote_.showLinkedFolder();
               setSearch({});
           });
}

void ContentView::selectFolder(const std::string& folderID) {
    // Picking a local folder leaves the public library and clears the search.
    remote_.showLinkedFolder();
    setSelectedFolderID(folderID);
    setSearch({});
}

void ContentView::setSearch(const QString& text) {
    if (text == search_) return;
    search_ = text;
    emit searchChanged();
}

QString ContentView::folderDragText(const std::string& folderID) {
    return QString::fromLatin1(folderDragPrefix) + QString::fromStdString(folderID);
}

void ContentView::dropFolderText(const QString& text, const std::string& targetFolderID) {
    if (!text.startsWith(QLatin1String(folderDragPrefix))) return;
    // What follows the prefix is the dragged folder's id.
    const auto draggedID = text.mid(qsizetype(std::char_traits<char>::length(folderDragPrefix))).toStdString();
    const auto& list = *folders_;
    const auto indexOf = [&](const std::string& id) { return std::ranges::find(list, id, &Folder::id) - list.begin(); };
    const auto from = size_t(indexOf(draggedID));
    const auto to = size_t(indexOf(targetFolderID));
    // indexOf returns the list's size for an unknown id. So text naming no listed folder, an
    // unknown target, or a drop onto itself does nothing.
    if (from == list.size() || to == list.size() || from == to) return;
    // Folders move only within their own group.
    if (!inSameGroup(list[from], list[to])) return;
    moveFolder(from, to);
}

// `step` moves the folder within its group. For example, with group indexes {1, 4, 6}, the
// selection at 4 and a step of -1 move it to index 1. A step past either end does nothing.
void ContentView::moveSelectedFolder(int step) {
    const auto* selected = selectedFolder();
    if (!selected || remote_.remoteSelected()) return;
    const auto& list = *folders_;
    const auto selectedIndex =
        size_t(std::ranges::find_if(list, [&](const Folder& folder) { return &folder == selected; }) - list.begin());
    std::vector<size_t> group;
    for (size_t index = 0; index < list.size(); ++index)
        if (inSameGroup(list[index], *selected)) group.push_back(index);
    const auto position = std::ranges::find(group, selectedIndex) - group.begin();
    const auto target = position + step;
    if (target < 0 || target >= std::ssize(group)) return;
    moveFolder(selectedIndex, group[size_t(target)]);
}

// Builds the full id order with `from` taken out and reinserted at `to`, and hands it to the
// store. For example, ids {a, b, c} moved from 0 to 2 give {b, c, a}.
void ContentView::moveFolder(size_t from, size_t to) {
    std::vector<std::string> ids;
    ids.reserve(folders_->size());
    for (const auto& folder : *folders_) ids.push_back(folder.id);
    auto moved = std::move(ids[from]);
    ids.erase(ids.begin() + std::ptrdiff_t(from));
    ids.insert(ids.begin() + std::ptrdiff_t(to), std::move(moved));
    change([ids = std::move(ids)](library::LibraryStore& store) { return store.reorderFolders(ids); });
}

void ContentView::requestFolderRemoval() {
    if (!canUseFolderCommands()) return;
    // The pending id also holds rescans back until the removal is settled.
    pendingFolderRemoval_ = selectedFolderID_;
    emit presentationChanged();
}

void ContentView::beginCategoryEdit(const std::string& folderID) {
    // An id not in the list opens the editor with an empty draft.
    const auto found = std::ranges::find(*folders_, folderID, &Folder::id);
    categoryFolderID_ = folderID;
    categoryDraft_ =
        found == folders_->end() ? std::string() : categoryText(found->category.value_or(std::vector<std::string>{}));
    categoryEditor_ = true;
    emit presentationChanged();
}

void ContentView::beginCategoryEditForSelection() {
    // Runs only when folder commands are allowed, and edits the selected folder.
    if (canUseFolderCommands()) beginCategoryEdit(*selectedFolderID_);
}

void ContentView::sortSelectedFolder(library::SortOrder order) {
    // Sorting needs a selected local folder with at least one item.
    if (!canSort()) return;
    change([id = *selectedFolderID_, order](library::LibraryStore& store) {
        return store.setSortOrder(id, order, std::nullopt);
    });
}

void ContentView::showInstructions(bool shown) {
    if (showingInstructions_ == shown) return;
    showingInstructions_ = shown;
    emit presentationChanged();
}

void ContentView::setPreview(std::optional<library::MarkdownItem> item) {
    // The whole item is compared, so the same item with changed contents still emits.
    if (preview_ == item) return;
    preview_ = std::move(item);
    emit presentationChanged();
}

void ContentView::setHublineLinkHovered(bool hovered) {
    if (hublineLinkHovered_ == hovered) return;
    hublineLinkHovered_ = hovered;
    emit hublineLinkHoveredChanged();
}

}  // namespace ui
