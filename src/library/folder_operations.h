#pragma once

#include "library/library_records.h"
#include "library/library_store.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Operations on the folder list. Each one reads the library file, changes the list
// and writes it back; one that fails writes nothing.
namespace LibraryStore {

using Category = std::optional<std::vector<std::string>>;

// Returns the new folder's id.
platform::Result<std::string> addFolder(const std::string& location, const Category& category);
platform::Result<void> reconnectFolder(const std::string& folderID, const std::string& location);
platform::Result<void> removeFolder(const std::string& folderID);
platform::Result<void> setCategory(const std::string& folderID, const Category& category);
platform::Result<void> reorderFolders(const std::vector<std::string>& ids);
// Rescans every folder; returns one warning "{folder name}: {message}" per folder that failed.
platform::Result<std::vector<std::string>> refreshAll();
platform::Result<size_t> folderIndex(const std::vector<Folder>& folders, std::string_view folderID);

// How an operation on one folder begins: the library locked, the list read and the
// folder found in it. Fails with the lock's error, the load's, or code 7.
struct LockedFolder {
    LibraryLock lock;
    std::vector<Folder> folders;
    size_t index;

    Folder& folder() { return folders[index]; }
};
platform::Result<LockedFolder> lockFolder(std::string_view folderID);

}  // namespace LibraryStore
