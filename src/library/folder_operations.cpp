/*
 * Implements LibraryStore's folder-level operations: adding, reconnecting, removing,
 * recategorizing and reordering folders, plus the lockFolder and saveFolder pair that several of
 * them share. lockFolder takes the library lock, loads the current snapshot and returns a copy of
 * one folder with its index, carrying the lock along. The caller edits that copy, and saveFolder
 * stores a new list with the slot replaced, so loading and saving happen under one lock. Each
 * change ends in saveFolderSnapshot with a new FolderList derived from the loaded one.
 */
#include "library/library_store.h"

#include "library/folder_scanning.h"
#include "library/texts.h"
#include "platform/bookmark.h"
#include "platform/paths.h"
#include "platform/printable_text.h"

#include <simdjson.h>

#include <algorithm>
#include <map>
#include <random>

using base::failure;
using base::Result;

namespace library {

namespace {

// Sixteen random bytes printed as uppercase hexadecimal in groups of 8-4-4-4-12 characters.
std::string newFolderID() {
    std::random_device entropy;
    unsigned char bytes[16];
    for (auto& byte : bytes) byte = static_cast<unsigned char>(entropy());
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string id;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 produce the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) id += '-';
        id += digits[bytes[i] >> 4];
        id += digits[bytes[i] & 0x0F];
    }
    return id;
}

// The library file is JSON text, which cannot hold a name that is not UTF-8: such a
// record would never equal what a rescan finds, so the folder is refused up front.
Result<void> requireUTF8Location(const std::string& location) {
    if (simdjson::validate_utf8(location.data(), location.size())) return {};
    return failure(
        library_error::make(library_error::locationNotUTF8, text::locationNotUTF8(platform::printable(location))));
}

}  // namespace

// A linear search; with duplicate ids, the first match wins.
Result<size_t> folderIndex(const FolderList& folders, std::string_view folderID) {
    const auto found =
        std::find_if(folders.begin(), folders.end(), [&](const Folder& folder) { return folder.id == folderID; });
    if (found == folders.end())
        return failure(library_error::make(library_error::folderNotFound, text::chooseFolderFirst));
    // The distance from begin is the index, which works because the iterator is random-access.
    return static_cast<size_t>(found - folders.begin());
}

Result<LibraryStore::LockedFolder> LibraryStore::lockFolder(std::string_view folderID) {
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    auto folders = loadFolderSnapshot();
    if (!folders) return failure(folders.error());
    auto index = folderIndex(**folders, folderID);
    if (!index) return failure(index.error());
    // A copy, so edits stay local until saveFolder; the loaded snapshot itself is shared and never
    // changed.
    Folder copy = (**folders)[*index];
    return LockedFolder{std::move(*lock), std::move(*folders), *index, std::move(copy)};
}

Result<FolderSnapshot> LibraryStore::saveFolder(LockedFolder& opened) {
    // The edited folder is moved into the new list, so saveFolder can be called only once per
    // LockedFolder.
    return saveFolderSnapshot(opened.folders->replacing(opened.index, std::move(opened.folder)));
}

Result<std::string> LibraryStore::addFolder(const std::string& location, const Category& category) {
    // The UTF-8 check needs no lock, so it runs before the lock is taken.
    if (auto valid = requireUTF8Location(location); !valid) return failure(valid.error());
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    // Migration runs under the lock and before loading, so the snapshot includes any migrated
    // folders.
    if (auto migrated = migrateLegacyLibrary(); !migrated) return failure(migrated.error());
    auto folders = loadFolderSnapshot();
    if (!folders) return failure(folders.error());

    // Paths are compared after standardizing and resolving, so two spellings of the same folder
    // count as one.
    const auto path = platform::standardizedResolvedPath(location);
    if (std::ranges::any_of(**folders, [&](const Folder& folder) { return folder.path == path; }))
        return failure(library_error::make(library_error::folderAlreadyAdded, text::folderAlreadyAdded));
    auto bookmark = platform::createBookmark(location);
    if (!bookmark) return failure(bookmark.error());
    auto items = readMarkdownFiles(fileCache_, location, {});
    if (!items) return failure(items.error());

    Folder folder;
    folder.id = newFolderID();
    folder.name = platform::lastPathComponent(location);
    folder.path = path;
    folder.bookmark = std::move(*bookmark);
    folder.sortOrder = SortOrder::ascending;
    folder.items = mergeItems(std::move(*items), SortOrder::ascending, {});
    folder.category = category;
    // The id is copied before the folder is moved into the new list.
    auto id = folder.id;
    if (auto saved = saveFolderSnapshot((*folders)->appending(std::move(folder))); !saved)
        return failure(saved.error());
    return id;
}

Result<FolderSnapshot> LibraryStore::reconnectFolder(const std::string& folderID, const std::string& location) {
    if (auto valid = requireUTF8Location(location); !valid) return failure(valid.error());
    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    const auto path = platform::standardizedResolvedPath(location);
    // The folder itself is skipped, so reconnecting it to its own path is allowed.
    if (std::ranges::any_of(*opened->folders,
                            [&](const Folder& folder) { return folder.id != folderID && folder.path == path; }))
        return failure(library_error::make(library_error::folderAlreadyAdded, text::folderAlreadyAdded));
    auto bookmark = platform::createBookmark(location);
    if (!bookmark) return failure(bookmark.error());

    Folder& folder = opened->folder;
    folder.bookmark = std::move(*bookmark);
    folder.name = platform::lastPathComponent(location);
    folder.path = path;
    auto items = readMarkdownFiles(fileCache_, location, folder.exclusions);
    if (!items) return failure(items.error());
    // Existing exclusions and item ids are kept, so files found again keep their place.
    folder.items = mergeItems(std::move(*items), folder.sortOrder, itemIDs(folder));
    return saveFolder(*opened);
}

Result<FolderSnapshot> LibraryStore::removeFolder(const std::string& folderID) {
    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    // The folder's slot is dropped directly from the loaded list, and the rest are shared.
    return saveFolderSnapshot(opened->folders->removing(opened->index));
}

Result<FolderSnapshot> LibraryStore::setCategory(const std::string& folderID, const Category& category) {
    auto opened = lockFolder(folderID);
    if (!opened) return failure(opened.error());
    opened->folder.category = category;
    return saveFolder(*opened);
}

Result<FolderSnapshot> LibraryStore::reorderFolders(const std::vector<std::string>& ids) {
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    auto snapshot = loadFolderSnapshot();
    if (!snapshot) return failure(snapshot.error());
    const auto& folders = (*snapshot)->pointers();
    const auto changedList = [] {
        return failure(library_error::make(library_error::folderListChanged, text::folderListChanged));
    };
    // A count mismatch means the list changed since the caller last saw it.
    if (ids.size() != folders.size()) return changedList();

    // Each stored folder is taken once, so a hand-edited file holding one id twice
    // is reordered without losing either record.
    std::map<std::string_view, std::vector<size_t>> positions;
    // Positions are filled from the last index down, so back() is the lowest index not yet taken;
    // for id A at 0 and 3 the vector is [3, 0], and the first A takes 0, the second takes 3.
    for (size_t i = folders.size(); i-- > 0;) positions[folders[i]->id].push_back(i);
    std::vector<FolderList::FolderPointer> reordered;
    reordered.reserve(folders.size());
    for (const auto& id : ids) {
        const auto found = positions.find(id);
        if (found == positions.end() || found->second.empty()) return changedList();
        reordered.push_back(folders[found->second.back()]);
        found->second.pop_back();
    }
    // The existing pointers are reused, so no folder is copied.
    return saveFolderSnapshot(FolderList(std::move(reordered)));
}

}  // namespace library
