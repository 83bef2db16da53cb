#include "library/library_store.h"

#include "library/folder_scanning.h"
#include "library/texts.h"
#include "platform/bookmark.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <set>

using base::failure;
using base::Result;

namespace library {

const LibraryStore::VerifiedFolder* LibraryStore::verificationOf(const FolderList::FolderPointer& record) const {
    const auto found = std::ranges::find(verified_, record, &VerifiedFolder::record);
    return found == verified_.end() ? nullptr : &*found;
}

// Whether a scan now would give back the record exactly as it stands: the bookmark
// still names the same directory and no file there may have changed since it was read.
bool LibraryStore::unchangedOnDisk(const VerifiedFolder& verified) {
    const Folder& folder = *verified.record;
    auto resolved = platform::resolveBookmark(folder.bookmark);
    if (!resolved || resolved->stale || resolved->path != verified.directory) return false;
    if (!platform::startAccessingFolder(resolved->path)) return false;
    const bool unchanged =
        platform::lastPathComponent(resolved->path) == folder.name &&
        platform::standardizedResolvedPath(resolved->path) == folder.path &&
        fileCache_.cachedReadingStillHolds(resolved->path, folder.exclusions, verified.readingVersion);
    platform::stopAccessingFolder(resolved->path);
    return unchanged;
}

std::string LibraryStore::RefreshFailure::warning() const { return text::refreshWarning(folderName, message); }

Result<LibraryStore::Refreshed> LibraryStore::refreshAll() { return refresh(nullptr); }

Result<LibraryStore::Refreshed> LibraryStore::refreshFolders(const std::set<std::string>& folderIDs) {
    return refresh(&folderIDs);
}

Result<LibraryStore::Refreshed> LibraryStore::refresh(const std::set<std::string>* only) {
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    auto snapshot = loadFolderSnapshot();
    if (!snapshot) return failure(snapshot.error());
    const auto& stored = (*snapshot)->pointers();

    std::vector<VerifiedFolder> verified;
    std::optional<std::vector<FolderList::FolderPointer>> refreshed;  // made only once something changed
    std::vector<RefreshFailure> failures;
    std::set<std::string> directoriesRead;

    for (size_t i = 0; i < stored.size(); ++i) {
        const auto& record = stored[i];
        const auto* previous = verificationOf(record);
        if (only && !only->contains(record->id)) {
            if (previous) verified.push_back(*previous);
            continue;
        }
        if (previous && unchangedOnDisk(*previous)) {
            verified.push_back(*previous);
            directoriesRead.insert(previous->directory);
            continue;
        }
        // Every field but the items, which the scan gives anew: copying the stored contents
        // too would double the memory a first refresh fills.
        Folder copy{record->id,        record->name, record->path,       record->bookmark,
                    record->sortOrder, {},           record->exclusions, record->category};
        std::string directory;
        auto scanned = scanFolder(fileCache_, copy, copy.exclusions, record->items, directory);
        if (!directory.empty()) {
            directoriesRead.insert(directory);
            // A save killed half way leaves its temporary beside the user's files.
            platform::removeTemporariesOfDeadWriters(directory);
        }
        if (!scanned) {
            failures.push_back({copy.id, copy.name, scanned.error().message});
            continue;
        }
        copy.items = mergeItems(std::move(*scanned), copy.sortOrder, itemIDs(*record));
        const auto version = fileCache_.cachedDirectory(directory).version;
        if (copy == *record) {
            verified.push_back({record, directory, version});
            continue;
        }
        if (!refreshed) refreshed = stored;
        auto replaced = std::make_shared<const Folder>(std::move(copy));
        verified.push_back({replaced, directory, version});
        (*refreshed)[i] = std::move(replaced);
    }

    // Only a refresh of every folder knows which readings are no longer wanted.
    if (!only) fileCache_.keepCachedDirectories(directoriesRead);
    if (refreshed) {
        auto saved = saveFolderSnapshot(FolderList(std::move(*refreshed)));
        if (!saved) return failure(saved.error());
        snapshot = std::move(*saved);
    }
    verified_ = std::move(verified);
    return Refreshed{std::move(*snapshot), std::move(failures)};
}

}  // namespace library
