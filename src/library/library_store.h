#pragma once

#include "library/file_operations.h"
#include "library/folder_list.h"
#include "library/library_records.h"
#include "library/markdown_file_cache.h"
#include "platform/file_descriptor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace library {

inline constexpr const char* libraryFileName = "markdown-library.json";
inline constexpr const char* foldersFileName = "markdown-folders.json";
inline constexpr const char* legacyBookmarkFileName = "linked-folder.bookmark";
inline constexpr const char* legacyExclusionsFileName = "excluded-linked-files.json";
inline constexpr const char* lockFileName = "markdown-folders.lock";
inline constexpr const char* legacyFolderPathKey = "corvanti.quillary.defaultFolderPath";
inline constexpr const char* legacySortOrderKey = "corvanti.quillary.sortOrder";

// The library of one container directory. It lives in one file there; every operation
// reads it, changes the list and writes the whole list back, so the file is the state.
// The object only keeps what spares work: the list as last read or written, the last
// reading of each folder's files, which folders a refresh verified, and the lock while
// it is held. An operation gives back the list it wrote; it copies only the folders it
// changes and shares the others with the list before.
//
// Store operations run one at a time, on one thread: the object is not synchronised.
// Several processes may share a container; the lock keeps their changes apart.
class LibraryStore {
public:
    using Folder = library::Folder;
    using Category = library::Category;

    explicit LibraryStore(std::string containerDirectory);
    // With the settings file of older versions given instead of looked up in the environment.
    LibraryStore(std::string containerDirectory, std::optional<std::string> legacyDefaultsFile);
    LibraryStore(const LibraryStore&) = delete;
    LibraryStore& operator=(const LibraryStore&) = delete;
    ~LibraryStore();

    const std::string& containerDirectory() const { return container_; }
    std::string libraryFileURL() const;
    std::string foldersFileURL() const;

    base::Result<std::vector<Folder>> loadFolders();
    // The list as this store last read or wrote it; the file is parsed again only when it
    // is no longer the same file (device, inode, size, modification time).
    base::Result<FolderSnapshot> loadFolderSnapshot();
    // The list as loadFolders reads it, checked the same way, but every item's content
    // left empty: for showing the list, at a fraction of the time and memory.
    base::Result<std::vector<Folder>> loadFolderListing();
    base::Result<void> saveFolders(const std::vector<Folder>& folders);
    // saveFolders, giving back the list as loadFolderSnapshot will now return it.
    base::Result<FolderSnapshot> saveFolderSnapshot(FolderList folders);
    // Makes sure "markdown-folders.json" exists, building it from the settings of
    // older versions when they are there.
    base::Result<void> migrateLegacyLibrary();

    // Held by every operation that reads, changes and writes the library, so that two
    // processes (the app and the command-line companion) never interleave those steps:
    // an exclusive flock on a file in the container, released when the value goes. A
    // second lock taken while one is held shares the first. Readers never lock; atomic
    // replacement keeps them safe.
    class Lock {
    public:
        Lock(Lock&& other) noexcept : store_(std::exchange(other.store_, nullptr)) {}
        Lock& operator=(Lock&&) = delete;
        ~Lock();

    private:
        friend class LibraryStore;
        explicit Lock(LibraryStore* store) : store_(store) {}
        LibraryStore* store_;
    };
    // Waits while another process holds the lock.
    base::Result<Lock> lockLibrary();

    // Operations on the folder list; one that fails writes nothing and the others give back
    // the list they wrote, but addFolder, which appends, gives the new folder's id (the list it wrote is
    // what loadFolderSnapshot then returns, without reading the file).
    base::Result<std::string> addFolder(const std::string& location, const Category& category);
    base::Result<FolderSnapshot> reconnectFolder(const std::string& folderID, const std::string& location);
    base::Result<FolderSnapshot> removeFolder(const std::string& folderID);
    base::Result<FolderSnapshot> setCategory(const std::string& folderID, const Category& category);
    base::Result<FolderSnapshot> reorderFolders(const std::vector<std::string>& ids);
    // A folder that a refresh could not read, under the name it has now.
    struct RefreshFailure {
        std::string folderID;
        std::string folderName;
        std::string message;

        // What the refresh command prints: "{folder name}: {message}".
        std::string warning() const;
    };
    struct Refreshed {
        FolderSnapshot folders;
        std::vector<RefreshFailure> failures;  // one per folder that could not be read
    };
    // Rescans every folder.
    base::Result<Refreshed> refreshAll();
    // The same for the folders with these ids only, for a caller told that their directories
    // changed; ids of no folder are passed over.
    base::Result<Refreshed> refreshFolders(const std::set<std::string>& folderIDs);

    // Operations on the files of one folder. saveFile without a previous name creates a
    // new file; with one, saves in place or renames, and with `expected` only while the
    // previous file still holds what was read (see writeFile).
    base::Result<FolderSnapshot> saveFile(const std::string& folderID, const std::optional<std::string>& previousName,
                                          const std::string& name, const std::string& content,
                                          const std::optional<FileFingerprint>& expected = std::nullopt);
    // A file of the folder as it is on disk now, not as the last scan read it.
    base::Result<OpenedFile> openFile(const std::string& folderID, const std::string& fileName);
    base::Result<FolderSnapshot> moveFileToTrash(const std::string& folderID, const std::string& fileName);
    base::Result<FolderSnapshot> setSortOrder(const std::string& folderID, SortOrder order,
                                              const std::optional<std::vector<std::string>>& ids);

    // What this store last read from each folder's files.
    MarkdownFileCache& fileCache() { return fileCache_; }

private:
    // Which file a parsed list came from. A missing file is a value of its own.
    struct FileIdentity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = -1;
        std::int64_t modified = 0;  // nanoseconds

        bool operator==(const FileIdentity&) const = default;
    };
    static base::Result<FileIdentity> identityOf(const std::string& path);

    // A folder record that a refresh found matching its directory, and the cached reading
    // of that directory the match was made with. The record is told by its pointer: a
    // record changed since is another folder object.
    struct VerifiedFolder {
        FolderList::FolderPointer record;
        std::string directory;
        std::uint64_t readingVersion = 0;
    };
    const VerifiedFolder* verificationOf(const FolderList::FolderPointer& record) const;
    bool unchangedOnDisk(const VerifiedFolder& verified);
    // Rescans every folder, or those in `only`.
    base::Result<Refreshed> refresh(const std::set<std::string>* only);

    // How an operation on one folder begins: the library locked, the list read and a copy
    // of the folder found in it. Fails with the lock's error, the load's, or code 7.
    struct LockedFolder {
        Lock lock;
        FolderSnapshot folders;
        size_t index;
        Folder folder;
    };
    base::Result<LockedFolder> lockFolder(std::string_view folderID);
    // The list with the locked folder's copy in its place, written.
    base::Result<FolderSnapshot> saveFolder(LockedFolder& opened);

    std::string container_;
    std::optional<std::optional<std::string>> legacyDefaultsFile_;  // unset: looked up when needed

    FileIdentity parsedIdentity_;
    FolderSnapshot parsedFolders_;

    MarkdownFileCache fileCache_;

    std::vector<VerifiedFolder> verified_;  // only records of parsedFolders_

    int lockDepth_ = 0;
    platform::FileDescriptor lockDescriptor_;
};

base::Result<size_t> folderIndex(const FolderList& folders, std::string_view folderID);

}  // namespace library
