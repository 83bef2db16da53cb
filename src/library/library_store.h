#pragma once

#include "library/library_records.h"

#include <optional>
#include <string>
#include <vector>

// The library lives in one file in the shared container; every operation reads it,
// changes the list and writes the whole list back, so the file is the state.
namespace LibraryStore {

inline constexpr const char* libraryFileName = "markdown-library.json";
inline constexpr const char* foldersFileName = "markdown-folders.json";
inline constexpr const char* legacyBookmarkFileName = "linked-folder.bookmark";
inline constexpr const char* legacyExclusionsFileName = "excluded-linked-files.json";
inline constexpr const char* legacyFolderPathKey = "corvanti.quillary.defaultFolderPath";
inline constexpr const char* legacySortOrderKey = "corvanti.quillary.sortOrder";

// None when the shared container cannot be located.
std::optional<std::string> libraryFileURL();
std::optional<std::string> foldersFileURL();
// The parent of libraryFileURL: the directory every deliverable shares.
std::optional<std::string> containerDirectory();

platform::Result<std::vector<Folder>> loadFolders();
platform::Result<void> saveFolders(const std::vector<Folder>& folders);
// Makes sure "markdown-folders.json" exists, building it from the settings of
// older versions when they are there.
platform::Result<void> migrateLegacyLibrary();

}  // namespace LibraryStore
