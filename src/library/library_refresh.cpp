#include "library/library_store.h"

#include "library/folder_scanning.h"
#include "library/texts.h"
#include "platform/bookmark.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <set>

using base::failure;
using base::Result;

namespace library {

// Whether a scan now would give back the record exactly as it stands: the bookmark
// still names the same directory and no file there may have changed since it was read.
bool LibraryStore::unchangedOnDisk(const Folder& folder, const VerifiedFolder& verified) {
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

Result<std::vector<LibraryStore::RefreshFailure>> LibraryStore::refreshAll() { return refresh(nullptr); }

Result<std::vector<LibraryStore::RefreshFailure>> LibraryStore::refreshFolders(const std::set<std::string>& folderIDs) {
    return refresh(&folderIDs);
}

Result<std::vector<LibraryStore::RefreshFailure>> LibraryStore::refresh(const std::set<std::string>* only) {
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    auto snapshot = loadFolderSnapshot();
    if (!snapshot) return failure(snapshot.error());
    const auto& folders = **snapshot;

    const bool lastStillStands = lastRefreshFolders_ == *snapshot;
    std::vector<std::optional<VerifiedFolder>> verified(folders.size());
    std::optional<std::vector<Folder>> refreshed;  // made only once something changed
    std::vector<RefreshFailure> failures;
    std::set<std::string> directoriesRead;

    for (size_t i = 0; i < folders.size(); ++i) {
        const auto& stored = folders[i];
        if (only && !only->contains(stored.id)) {
            if (lastStillStands) verified[i] = lastRefreshVerified_[i];
            continue;
        }
        if (lastStillStands && lastRefreshVerified_[i] && unchangedOnDisk(stored, *lastRefreshVerified_[i])) {
            verified[i] = lastRefreshVerified_[i];
            directoriesRead.insert(verified[i]->directory);
            continue;
        }
        // Every field but the items, which the scan gives anew: copying the stored contents
        // too would double the memory a first refresh fills.
        Folder copy{stored.id,        stored.name, stored.path,       stored.bookmark,
                    stored.sortOrder, {},          stored.exclusions, stored.category};
        std::string directory;
        auto scanned = scanFolder(fileCache_, copy, copy.exclusions, stored.items, directory);
        if (!directory.empty()) {
            directoriesRead.insert(directory);
            // A save killed half way leaves its temporary beside the user's files.
            platform::removeTemporariesOfDeadWriters(directory);
        }
        if (!scanned) {
            failures.push_back({copy.id, copy.name, scanned.error().message});
            continue;
        }
        copy.items = mergeItems(std::move(*scanned), copy.sortOrder, itemIDs(stored));
        verified[i] = VerifiedFolder{directory, fileCache_.cachedDirectory(directory).version};
        if (copy == stored) continue;
        if (!refreshed) refreshed = folders;
        (*refreshed)[i] = std::move(copy);
    }

    // Only a refresh of every folder knows which readings are no longer wanted.
    if (!only) fileCache_.keepCachedDirectories(directoriesRead);
    if (refreshed) {
        lastRefreshFolders_.reset();
        lastRefreshVerified_.clear();
        auto saved = saveFolderSnapshot(std::move(*refreshed));
        if (!saved) return failure(saved.error());
        snapshot = std::move(*saved);
    }
    lastRefreshFolders_ = *snapshot;
    lastRefreshVerified_ = std::move(verified);
    return failures;
}

}  // namespace library
