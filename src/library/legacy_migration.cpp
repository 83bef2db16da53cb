/*
 * Creates the folders file once from the older single-folder layout, under the library lock. When
 * the folders file already exists nothing happens, and without a legacy bookmark file an empty
 * list is saved. Otherwise one folder with id "legacy" is built from the bookmark, the legacy
 * defaults, the linked items of the old library file, the old exclusions file and the stored sort
 * order.
 */
#include "library/library_store.h"

#include "library/records_json.h"
#include "platform/bookmark.h"
#include "platform/files.h"
#include "platform/legacy_defaults.h"
#include "platform/paths.h"

#include <simdjson.h>

using base::failure;
using base::Result;

namespace library {

Result<void> LibraryStore::migrateLegacyLibrary() {
    auto lock = lockLibrary();
    if (!lock) return failure(lock.error());
    // An existing folders file means migration has run, so calling this again changes nothing.
    if (platform::entryExists(foldersFileURL())) return {};

    const auto bookmarkPath = platform::joinPath(container_, legacyBookmarkFileName);
    // Saving an empty list makes the next call return at the check above.
    if (!platform::entryExists(bookmarkPath)) return saveFolders({});

    auto bookmark = platform::readFile(bookmarkPath);
    if (!bookmark) return failure(bookmark.error());

    const auto defaultsFile = legacyDefaultsFile_ ? *legacyDefaultsFile_ : platform::legacyDefaultsFile();
    const auto defaultsString = [&](const std::string& key) -> std::optional<std::string> {
        if (!defaultsFile) return std::nullopt;
        return platform::legacyDefaultsString(*defaultsFile, key);
    };
    const auto defaultsPath = defaultsString(legacyFolderPathKey).value_or("");
    const auto resolved = platform::resolveBookmark(*bookmark);

    Folder folder;
    folder.id = "legacy";
    // An unresolvable bookmark falls back to the path kept in the defaults; with neither, the path
    // is empty and the name is "Markdown".
    folder.path = resolved ? resolved->path : defaultsPath;
    folder.name = folder.path.empty() ? "Markdown" : platform::lastPathComponent(folder.path);
    folder.bookmark = std::move(*bookmark);

    // The old library and exclusions files are optional: a failed read or decode leaves the folder
    // without items or exclusions.
    if (auto bytes = platform::readFile(libraryFileURL(), simdjson::SIMDJSON_PADDING)) {
        if (auto items = decodeItems(*bytes)) {
            for (auto& item : *items)
                if (item.id.starts_with(linkedItemPrefix)) folder.items.push_back(std::move(item));
        }
    }
    if (auto bytes =
            platform::readFile(platform::joinPath(container_, legacyExclusionsFileName), simdjson::SIMDJSON_PADDING)) {
        if (auto exclusions = decodeStringSet(*bytes)) folder.exclusions = std::move(*exclusions);
    }
    const auto order = defaultsString(legacySortOrderKey);
    // A missing or unknown sort order becomes ascending.
    folder.sortOrder = order ? sortOrderFromValue(*order).value_or(SortOrder::ascending) : SortOrder::ascending;

    return saveFolders({std::move(folder)});
}

}  // namespace library
