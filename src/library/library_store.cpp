#include "library/library_store.h"

#include "library/records_json.h"
#include "platform/bookmark.h"
#include "platform/container.h"
#include "platform/files.h"
#include "platform/legacy_defaults.h"
#include "platform/paths.h"

#include <simdjson.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::failure;
using platform::Result;

namespace LibraryStore {

namespace {

Result<std::string> requireFoldersFile() {
    auto path = foldersFileURL();
    if (!path) return failure(LibraryError::containerUnavailableError());
    return *path;
}

// Which file a parsed list came from. A missing file is a value of its own.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    timespec modified{};

    bool operator==(const FileIdentity& other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
    }
};

Result<FileIdentity> identityOf(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        if (error == ENOENT && !platform::entryExists(path)) return FileIdentity{};
        return failure(platform::posixError(error));
    }
    return FileIdentity{info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

struct ParsedFolders {
    std::string path;
    FileIdentity identity;
    std::shared_ptr<const std::vector<Folder>> folders;
};

ParsedFolders& parsedFolders() {
    static ParsedFolders parsed;
    return parsed;
}

Result<std::vector<Folder>> readFoldersFile(const std::string& path) {
    auto bytes = platform::readFile(path, simdjson::SIMDJSON_PADDING);
    if (!bytes) return failure(bytes.error());
    auto folders = decodeFolders(*bytes);
    if (!folders) {
        auto error = folders.error();
        error.message = "The library file “" + std::string(foldersFileName) + "” is damaged. " + error.message;
        return failure(std::move(error));
    }
    return folders;
}

int lockDepth = 0;
int lockDescriptor = -1;

}  // namespace

std::optional<std::string> libraryFileURL() {
    auto container = platform::appGroupContainer();
    if (!container) return std::nullopt;
    return platform::joinPath(*container, libraryFileName);
}

std::optional<std::string> foldersFileURL() {
    auto library = libraryFileURL();
    if (!library) return std::nullopt;
    return platform::joinPath(platform::parentPath(*library), foldersFileName);
}

std::optional<std::string> containerDirectory() {
    auto library = libraryFileURL();
    if (!library) return std::nullopt;
    return platform::parentPath(*library);
}

Result<std::shared_ptr<const std::vector<Folder>>> loadFolderSnapshot() {
    auto path = requireFoldersFile();
    if (!path) return failure(path.error());
    // The identity is taken before the read: a file replaced in between is parsed again next time.
    auto identity = identityOf(*path);
    if (!identity) return failure(identity.error());
    auto& parsed = parsedFolders();
    if (parsed.folders && parsed.path == *path && parsed.identity == *identity) return parsed.folders;

    std::vector<Folder> folders;
    if (identity->size >= 0) {
        auto read = readFoldersFile(*path);
        if (!read) return failure(read.error());
        folders = std::move(*read);
    }
    parsed = {*path, *identity, std::make_shared<const std::vector<Folder>>(std::move(folders))};
    return parsed.folders;
}

Result<std::vector<Folder>> loadFolders() {
    auto snapshot = loadFolderSnapshot();
    if (!snapshot) return failure(snapshot.error());
    return **snapshot;
}

Result<std::shared_ptr<const std::vector<Folder>>> saveFolderSnapshot(std::vector<Folder> folders) {
    auto path = requireFoldersFile();
    if (!path) return failure(path.error());
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    auto& parsed = parsedFolders();
    parsed.folders.reset();
    if (auto written = platform::writeFileAtomically(*path, encodeFolders(folders), 0600,
                                                    platform::ExistingPermissions::replace); !written)
        return failure(written.error());
    auto snapshot = std::make_shared<const std::vector<Folder>>(std::move(folders));
    // Under the lock nobody else replaces the file, so what was written is what is there.
    if (auto identity = identityOf(*path); identity && identity->size >= 0) parsed = {*path, *identity, snapshot};
    return snapshot;
}

Result<void> saveFolders(const std::vector<Folder>& folders) {
    auto saved = saveFolderSnapshot(folders);
    if (!saved) return failure(saved.error());
    return {};
}

LibraryLock::~LibraryLock() {
    if (!held_ || --lockDepth > 0) return;
    ::flock(lockDescriptor, LOCK_UN);
    ::close(lockDescriptor);
    lockDescriptor = -1;
}

Result<LibraryLock> lockLibrary() {
    auto container = containerDirectory();
    if (!container) return failure(LibraryError::containerUnavailableError());
    if (lockDepth > 0) {
        ++lockDepth;
        return LibraryLock();
    }
    const auto path = platform::joinPath(*container, lockFileName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return failure(platform::posixError(errno));
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        return failure(platform::posixError(error));
    }
    lockDescriptor = fd;
    lockDepth = 1;
    return LibraryLock();
}

Result<void> migrateLegacyLibrary() {
    auto libraryPath = libraryFileURL();
    auto foldersPath = foldersFileURL();
    if (!libraryPath || !foldersPath) return failure(LibraryError::containerUnavailableError());
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    if (platform::entryExists(*foldersPath)) return {};

    const auto container = platform::parentPath(*libraryPath);
    const auto bookmarkPath = platform::joinPath(container, legacyBookmarkFileName);
    if (!platform::entryExists(bookmarkPath)) return saveFolders({});

    auto bookmark = platform::readFile(bookmarkPath);
    if (!bookmark) return failure(bookmark.error());

    const auto defaultsPath = platform::legacyDefaultsString(legacyFolderPathKey).value_or("");
    const auto resolved = platform::resolveBookmark(*bookmark);

    Folder folder;
    folder.id = "legacy";
    folder.path = resolved ? resolved->path : defaultsPath;
    folder.name = folder.path.empty() ? "Markdown" : platform::lastPathComponent(folder.path);
    folder.bookmark = std::move(*bookmark);

    if (auto bytes = platform::readFile(*libraryPath, simdjson::SIMDJSON_PADDING)) {
        if (auto items = decodeItems(*bytes)) {
            for (auto& item : *items)
                if (item.id.starts_with("linked:")) folder.items.push_back(std::move(item));
        }
    }
    if (auto bytes = platform::readFile(platform::joinPath(container, legacyExclusionsFileName),
                                        simdjson::SIMDJSON_PADDING)) {
        if (auto exclusions = decodeStringSet(*bytes)) folder.exclusions = std::move(*exclusions);
    }
    const auto order = platform::legacyDefaultsString(legacySortOrderKey);
    folder.sortOrder = order ? sortOrderFromValue(*order).value_or(SortOrder::ascending) : SortOrder::ascending;

    return saveFolders({std::move(folder)});
}

}  // namespace LibraryStore
