#include "library/folder_operations.h"

#include "library/folder_scanning.h"
#include "library/library_store.h"
#include "library/markdown_file_cache.h"
#include "platform/bookmark.h"
#include "platform/paths.h"

#include <algorithm>
#include <map>
#include <memory>
#include <random>
#include <set>

using platform::failure;
using platform::Result;

namespace LibraryStore {

namespace {

std::string newFolderID() {
    std::random_device entropy;
    unsigned char bytes[16];
    for (auto& byte : bytes) byte = static_cast<unsigned char>(entropy());
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += digits[bytes[i] >> 4];
        id += digits[bytes[i] & 0x0F];
    }
    return id;
}

std::vector<std::string> itemIDs(const Folder& folder) {
    std::vector<std::string> ids;
    ids.reserve(folder.items.size());
    for (const auto& item : folder.items) ids.push_back(item.id);
    return ids;
}

// A folder whose last refresh matched the library as it now stands, and the cached
// reading of its directory that the match was made with.
struct VerifiedFolder {
    std::string directory;
    std::uint64_t readingVersion = 0;
};

struct LastRefresh {
    std::shared_ptr<const std::vector<Folder>> folders;
    std::vector<std::optional<VerifiedFolder>> verified;  // by position in `folders`
};

LastRefresh& lastRefresh() {
    static LastRefresh refresh;
    return refresh;
}

// Whether a scan now would give back the record exactly as it stands: the bookmark
// still names the same directory and no file there may have changed since it was read.
bool unchangedOnDisk(const Folder& folder, const VerifiedFolder& verified) {
    auto resolved = platform::resolveBookmark(folder.bookmark);
    if (!resolved || resolved->stale || resolved->path != verified.directory) return false;
    if (!platform::startAccessingFolder(resolved->path)) return false;
    const bool unchanged = platform::lastPathComponent(resolved->path) == folder.name &&
                           platform::standardizedResolvedPath(resolved->path) == folder.path &&
                           cachedReadingStillHolds(resolved->path, folder.exclusions, verified.readingVersion);
    platform::stopAccessingFolder(resolved->path);
    return unchanged;
}

}  // namespace

Result<size_t> folderIndex(const std::vector<Folder>& folders, std::string_view folderID) {
    const auto found = std::find_if(folders.begin(), folders.end(),
                                    [&](const Folder& folder) { return folder.id == folderID; });
    if (found == folders.end())
        return failure(LibraryError::make(LibraryError::folderNotFound, "Choose a Markdown folder first."));
    return static_cast<size_t>(found - folders.begin());
}

Result<LockedFolder> lockFolder(std::string_view folderID) {
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    auto folders = loadFolders();
    if (!folders) return failure(folders.error());
    auto index = folderIndex(*folders, folderID);
    if (!index) return failure(index.error());
    return LockedFolder{std::move(*lock), std::move(*folders), *index};
}

Result<std::string> addFolder(const std::string& location, const Category& category) {
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    if (auto migrated = migrateLegacyLibrary(); !migrated) return failure(migrated.error());
    auto folders = loadFolders();
    if (!folders) return failure(folders.error());

    const auto path = platform::standardizedResolvedPath(location);
    if (std::any_of(folders->begin(), folders->end(), [&](const Folder& folder) { return folder.path == path; }))
        return failure(LibraryError::make(LibraryError::folderAlreadyAdded, "This folder is already added."));
    auto bookmark = platform::createBookmark(location);
    if (!bookmark) return failure(bookmark.error());
    auto items = readMarkdownFiles(location, {});
    if (!items) return failure(items.error());

    Folder folder;
    folder.id = newFolderID();
    folder.name = platform::lastPathComponent(location);
    folder.path = path;
    folder.bookmark = std::move(*bookmark);
    folder.sortOrder = SortOrder::ascending;
    folder.items = mergeItems(std::move(*items), SortOrder::ascending, {});
    folder.category = category;
    auto id = folder.id;
    folders->push_back(std::move(folder));
    if (auto saved = saveFolders(*folders); !saved) return failure(saved.error());
    return id;
}

Result<void> reconnectFolder(const std::string& folderID, const std::string& location) {
    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    auto& folders = opened->folders;

    const auto path = platform::standardizedResolvedPath(location);
    if (std::any_of(folders.begin(), folders.end(),
                    [&](const Folder& folder) { return folder.id != folderID && folder.path == path; }))
        return failure(LibraryError::make(LibraryError::folderAlreadyAdded, "This folder is already added."));
    auto bookmark = platform::createBookmark(location);
    if (!bookmark) return failure(bookmark.error());

    Folder folder = opened->folder();
    folder.bookmark = std::move(*bookmark);
    folder.name = platform::lastPathComponent(location);
    folder.path = path;
    auto items = readMarkdownFiles(location, folder.exclusions);
    if (!items) return failure(items.error());
    folder.items = mergeItems(std::move(*items), folder.sortOrder, itemIDs(folder));
    opened->folder() = std::move(folder);
    return saveFolders(folders);
}

Result<void> removeFolder(const std::string& folderID) {
    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    auto& folders = opened->folders;
    folders.erase(folders.begin() + static_cast<std::ptrdiff_t>(opened->index));
    return saveFolders(folders);
}

Result<void> setCategory(const std::string& folderID, const Category& category) {
    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    opened->folder().category = category;
    return saveFolders(opened->folders);
}

Result<void> reorderFolders(const std::vector<std::string>& ids) {
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    auto folders = loadFolders();
    if (!folders) return failure(folders.error());
    const auto changedList = [] {
        return failure(LibraryError::make(LibraryError::folderListChanged,
                                          "The folder list changed. Refresh and try again."));
    };
    if (ids.size() != folders->size()) return changedList();

    // Each stored folder is taken once, so a hand-edited file holding one id twice
    // is reordered without losing either record.
    std::map<std::string_view, std::vector<size_t>> positions;
    for (size_t i = folders->size(); i-- > 0;) positions[(*folders)[i].id].push_back(i);
    std::vector<Folder> reordered;
    reordered.reserve(folders->size());
    for (const auto& id : ids) {
        const auto found = positions.find(id);
        if (found == positions.end() || found->second.empty()) return changedList();
        reordered.push_back((*folders)[found->second.back()]);
        found->second.pop_back();
    }
    return saveFolders(reordered);
}

Result<std::vector<std::string>> refreshAll() {
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    auto snapshot = loadFolderSnapshot();
    if (!snapshot) return failure(snapshot.error());
    const auto& folders = **snapshot;

    auto& last = lastRefresh();
    const bool lastStillStands = last.folders == *snapshot;
    std::vector<std::optional<VerifiedFolder>> verified(folders.size());
    std::optional<std::vector<Folder>> refreshed;  // made only once something changed
    std::vector<std::string> warnings;
    std::set<std::string> directoriesRead;

    for (size_t i = 0; i < folders.size(); ++i) {
        const auto& stored = folders[i];
        if (lastStillStands && last.verified[i] && unchangedOnDisk(stored, *last.verified[i])) {
            verified[i] = last.verified[i];
            directoriesRead.insert(verified[i]->directory);
            continue;
        }
        Folder copy = stored;
        std::string directory;
        auto scanned = scanFolder(copy, copy.exclusions, directory);
        if (!directory.empty()) directoriesRead.insert(directory);
        if (!scanned) {
            warnings.push_back(copy.name + ": " + scanned.error().message);
            continue;
        }
        copy.items = mergeItems(std::move(*scanned), copy.sortOrder, itemIDs(stored));
        verified[i] = VerifiedFolder{directory, cachedDirectory(directory).version};
        if (copy == stored) continue;
        if (!refreshed) refreshed = folders;
        (*refreshed)[i] = std::move(copy);
    }

    keepCachedDirectories(directoriesRead);
    if (refreshed) {
        last = {};
        auto saved = saveFolderSnapshot(std::move(*refreshed));
        if (!saved) return failure(saved.error());
        snapshot = std::move(*saved);
    }
    last = {*snapshot, std::move(verified)};
    return warnings;
}

}  // namespace LibraryStore
