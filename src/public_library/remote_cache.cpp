/*
 * Reads and writes the offline copy of the public catalog: one catalog file and one file per
 * category, in a directory inside the shared container. Writes encode the records, create the
 * directory on first use and replace the file atomically. Reads return none when the container,
 * the file, decoding or the match against current data fails, so every read failure looks the same
 * as an empty cache.
 */
#include "public_library/remote_cache.h"

#include "platform/container.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "public_library/catalog_validation.h"
#include "public_library/remote_records_json.h"
#include "public_library/texts.h"

#include <cerrno>
#include <simdjson.h>
#include <sys/stat.h>

namespace public_library {

using base::failure;
using base::Result;

namespace {

constexpr const char* catalogFileName = "catalog.json";

// The category id goes into the file name unchanged; id "abc" gives "category-abc.json", so each
// category has at most one cache file.
std::string categoryFileName(const std::string& categoryID) { return "category-" + categoryID + ".json"; }

Result<void> writeCacheFile(const std::string& name, const std::string& bytes) {
    auto directory = remoteCacheDirectory();
    if (!directory) return failure(public_library_error::make(text::cacheDirectoryUnavailable));
    // The container itself exists once it has been located.
    if (::mkdir(directory->c_str(), 0700) != 0 && !(errno == EEXIST && platform::isDirectory(*directory)))
        return failure(base::posixError(errno));
    return platform::writeFileAtomically(platform::joinPath(*directory, name), bytes);
}

std::optional<std::string> readCacheFile(const std::string& name) {
    auto directory = remoteCacheDirectory();
    if (!directory) return std::nullopt;
    // SIMDJSON_PADDING is the number of extra bytes simdjson's parser may read past the end of its
    // input; it is passed here because these bytes are handed to the simdjson-based decoders.
    auto bytes = platform::readFile(platform::joinPath(*directory, name), simdjson::SIMDJSON_PADDING);
    if (!bytes) return std::nullopt;
    return std::move(*bytes);
}

}  // namespace

std::optional<std::string> remoteCacheDirectory() {
    auto container = platform::containerDirectory();
    if (!container) return std::nullopt;
    return platform::joinPath(*container, remoteCacheDirectoryName);
}

Result<void> writeCachedCatalog(const RemoteCatalog& catalog) {
    return writeCacheFile(catalogFileName, encodeRemoteCatalog(catalog));
}

Result<void> writeCachedCategory(const RemoteCache& cache) {
    return writeCacheFile(categoryFileName(cache.category.id), encodeRemoteCache(cache));
}

std::optional<std::vector<RemoteCategory>> readCachedCatalog() {
    auto bytes = readCacheFile(catalogFileName);
    if (!bytes) return std::nullopt;
    auto catalog = decodeRemoteCatalog(*bytes);
    // A catalog that decodes but fails validateCatalog counts as no cache, not as an error.
    if (!catalog || !validateCatalog(catalog->schemaVersion, catalog->categories)) return std::nullopt;
    return std::move(catalog->categories);
}

std::optional<std::vector<library::MarkdownItem>> readCachedCategory(const RemoteCategory& category) {
    auto bytes = readCacheFile(categoryFileName(category.id));
    if (!bytes) return std::nullopt;
    auto cache = decodeRemoteCache(*bytes);
    // The comparison is the defaulted one, covering id, path and every prompt field including
    // version. A single prompt whose version changes from "1" to "2" makes the whole file stale,
    // and none is returned.
    if (!cache || cache->category != category) return std::nullopt;
    return std::move(cache->items);
}

}  // namespace public_library
