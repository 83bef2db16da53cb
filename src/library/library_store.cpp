#include "library/library_store.h"

#include "library/records_json.h"
#include "platform/bookmark.h"
#include "platform/container.h"
#include "platform/files.h"
#include "platform/legacy_defaults.h"
#include "platform/paths.h"

#include <simdjson.h>

using platform::failure;
using platform::Result;

namespace LibraryStore {

namespace {

Result<std::string> requireFoldersFile() {
    auto path = foldersFileURL();
    if (!path) return failure(LibraryError::containerUnavailableError());
    return *path;
}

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

Result<std::vector<Folder>> loadFolders() {
    auto path = requireFoldersFile();
    if (!path) return failure(path.error());
    if (!platform::entryExists(*path)) return std::vector<Folder>{};
    auto bytes = platform::readFile(*path, simdjson::SIMDJSON_PADDING);
    if (!bytes) return failure(bytes.error());
    auto folders = decodeFolders(*bytes);
    if (!folders) {
        auto error = folders.error();
        error.message = "The library file “" + std::string(foldersFileName) + "” is damaged. " + error.message;
        return failure(std::move(error));
    }
    return folders;
}

Result<void> saveFolders(const std::vector<Folder>& folders) {
    auto path = requireFoldersFile();
    if (!path) return failure(path.error());
    return platform::writeFileAtomically(*path, encodeFolders(folders), 0600);
}

Result<void> migrateLegacyLibrary() {
    auto libraryPath = libraryFileURL();
    auto foldersPath = foldersFileURL();
    if (!libraryPath || !foldersPath) return failure(LibraryError::containerUnavailableError());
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
