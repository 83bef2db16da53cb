#pragma once

#include "library/library_records.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The library lives in one file in the shared container; every operation reads it,
// changes the list and writes the whole list back, so the file is the state.
namespace LibraryStore {

inline constexpr const char* libraryFileName = "markdown-library.json";
inline constexpr const char* foldersFileName = "markdown-folders.json";
inline constexpr const char* legacyBookmarkFileName = "linked-folder.bookmark";
inline constexpr const char* legacyExclusionsFileName = "excluded-linked-files.json";
inline constexpr const char* lockFileName = "markdown-folders.lock";
inline constexpr const char* legacyFolderPathKey = "corvanti.quillary.defaultFolderPath";
inline constexpr const char* legacySortOrderKey = "corvanti.quillary.sortOrder";

// None when the shared container cannot be located.
std::optional<std::string> libraryFileURL();
std::optional<std::string> foldersFileURL();
// The parent of libraryFileURL: the directory every deliverable shares.
std::optional<std::string> containerDirectory();

platform::Result<std::vector<Folder>> loadFolders();
// The list as this process last read or wrote it, shared and never changed; the file
// is parsed again only when it is no longer the same file (device, inode, size,
// modification time). A caller can tell an unchanged list by the pointer.
platform::Result<std::shared_ptr<const std::vector<Folder>>> loadFolderSnapshot();
platform::Result<void> saveFolders(const std::vector<Folder>& folders);
// saveFolders, giving back the list as loadFolderSnapshot will now return it.
platform::Result<std::shared_ptr<const std::vector<Folder>>> saveFolderSnapshot(std::vector<Folder> folders);
// Makes sure "markdown-folders.json" exists, building it from the settings of
// older versions when they are there.
platform::Result<void> migrateLegacyLibrary();

// Held by every operation that reads, changes and writes the library, so that two
// processes (the app and the command-line companion) never interleave those steps:
// an exclusive flock on a file in the container, released when the value goes. A
// second lock taken in the same process while one is held shares the first (store
// operations run one at a time on one thread).
// Readers never lock; atomic replacement keeps them safe.
class LibraryLock {
public:
    LibraryLock(LibraryLock&& other) noexcept : held_(std::exchange(other.held_, false)) {}
    LibraryLock& operator=(LibraryLock&&) = delete;
    ~LibraryLock();

private:
    friend platform::Result<LibraryLock> lockLibrary();
    LibraryLock() : held_(true) {}
    bool held_;
};

// Code 1 when the container is unavailable; waits while another process holds the lock.
platform::Result<LibraryLock> lockLibrary();

}  // namespace LibraryStore
