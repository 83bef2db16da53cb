/*
 * Reads, caches and saves the library's folder list. loadFolderSnapshot reuses the parsed
 * FolderList as long as the folders file's device, inode, size and modification time are
 * unchanged. saveFolderSnapshot writes atomically under the lock and sets that cache to what it
 * wrote, so the next load doesn't parse again. verified_ is cleared whenever the list is parsed
 * anew, and a save prunes it of folders that are no longer in the list.
 */
#include "library/library_store.h"

#include "library/folder_listing_reading.h"
#include "library/records_json.h"
#include "library/texts.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <simdjson.h>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

using base::failure;
using base::Result;

namespace library {

namespace {

// The error keeps its code; its message names the folders file and says whether reading or
// decoding failed.
Result<std::vector<Folder>> readFoldersFile(const std::string& path) {
    auto bytes = platform::readFile(path, simdjson::SIMDJSON_PADDING);
    if (!bytes) {
        auto error = bytes.error();
        error.message = text::unreadableLibraryFile(foldersFileName, error.message);
        return failure(std::move(error));
    }
    auto folders = decodeFolders(std::move(*bytes));
    if (!folders) {
        auto error = folders.error();
        error.message = text::damagedLibraryFile(foldersFileName, error.message);
        return failure(std::move(error));
    }
    return folders;
}

}  // namespace

LibraryStore::LibraryStore(std::string containerDirectory) : container_(std::move(containerDirectory)) {}

LibraryStore::LibraryStore(std::string containerDirectory, std::optional<std::string> legacyDefaultsFile)
    : container_(std::move(containerDirectory)),
      legacyDefaultsFile_(std::move(legacyDefaultsFile)) {}

LibraryStore::~LibraryStore() = default;

std::string LibraryStore::libraryFileURL() const { return platform::joinPath(container_, libraryFileName); }

std::string LibraryStore::foldersFileURL() const { return platform::joinPath(container_, foldersFileName); }

Result<LibraryStore::FileIdentity> LibraryStore::identityOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        // Only an entry that truly doesn't exist gives the default identity; callers tell a
        // present file by size >= 0. Any other failure is passed on.
        if (error == ENOENT && !platform::entryExists(path)) return FileIdentity{};
        return failure(base::posixError(error));
    }
    // Nanoseconds: 2 s and 5 ns give 2000000005.
    return FileIdentity{info.st_dev, info.st_ino, info.st_size,
                        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

Result<FolderSnapshot> LibraryStore::loadFolderSnapshot() {
    const auto path = foldersFileURL();
    // The identity is taken before the read: a file replaced in between is parsed again next time.
    auto identity = identityOf(path);
    if (!identity) return failure(identity.error());
    // A cache hit returns the shared list without copying it.
    if (parsedFolders_ && parsedIdentity_ == *identity) return parsedFolders_;

    std::vector<Folder> folders;
    // An absent file gives an empty list, which is cached like a parsed one.
    if (identity->size >= 0) {
        auto read = readFoldersFile(path);
        if (!read) return failure(read.error());
        folders = std::move(*read);
    }
    parsedIdentity_ = *identity;
    parsedFolders_ = std::make_shared<const FolderList>(std::move(folders));
    // A fresh parse makes new record objects, so every verification is dropped.
    verified_.clear();
    return parsedFolders_;
}

Result<std::vector<Folder>> LibraryStore::loadFolders() {
    auto snapshot = loadFolderSnapshot();
    if (!snapshot) return failure(snapshot.error());
    return (*snapshot)->copies();
}

Result<std::vector<Folder>> LibraryStore::loadFolderListing() {
    const auto path = foldersFileURL();
    auto identity = identityOf(path);
    if (!identity) return failure(identity.error());
    // An absent file gives an empty listing.
    if (identity->size < 0) return std::vector<Folder>{};
    if (auto listing = readFolderListing(path)) return std::move(*listing);
    // A file the streaming reading leaves to the decoder: its verdict, and its message.
    auto folders = readFoldersFile(path);
    if (!folders) return failure(folders.error());
    // Contents are dropped so this fallback returns the same shape of records as the streaming
    // reading.
    for (auto& folder : *folders)
        for (auto& item : folder.items) item.content = PromptText();
    return folders;
}

Result<FolderSnapshot> LibraryStore::saveFolderSnapshot(FolderList folders) {
    const auto path = foldersFileURL();
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    // Cleared before writing, so a failed write leaves no cached list that may not match the file.
    parsedFolders_.reset();
    auto written = platform::writeFileAtomically(
        path, [&](const platform::ByteSink& write) { return encodeFolderList(folders, write); }, 0600,
        platform::ExistingPermissions::replace);
    if (!written) return failure(written.error());
    auto snapshot = std::make_shared<const FolderList>(std::move(folders));
    // Under the lock nobody else replaces the file, so what was written is what is there.
    if (auto identity = identityOf(path); identity && identity->size >= 0) {
        parsedIdentity_ = *identity;
        parsedFolders_ = snapshot;
    }
    // A folder the write kept keeps its verification; a replaced one is scanned anew.
    std::erase_if(verified_, [&](const VerifiedFolder& verified) {
        // Without a cached list every verification goes; otherwise only records still present by
        // pointer in the new list keep theirs.
        return parsedFolders_ != snapshot ||
               std::ranges::find(snapshot->pointers(), verified.record) == snapshot->pointers().end();
    });
    return snapshot;
}

Result<void> LibraryStore::saveFolders(const std::vector<Folder>& folders) {
    // The vector is copied into the FolderList.
    auto saved = saveFolderSnapshot(FolderList(folders));
    if (!saved) return failure(saved.error());
    return {};
}

}  // namespace library
