#pragma once

#include "base/error.h"
#include "public_library/remote_records.h"

#include <optional>
#include <string>
#include <vector>

namespace public_library {

// The offline copy of the public catalog: "remote-prompt-cache" inside the shared
// container, holding "catalog.json" and one "category-{id}.json" per fully downloaded
// category. Files are replaced atomically and never deleted.

inline constexpr const char* remoteCacheDirectoryName = "remote-prompt-cache";

// None when the shared container cannot be located.
std::optional<std::string> remoteCacheDirectory();

base::Result<void> writeCachedCatalog(const RemoteCatalog& catalog);
base::Result<void> writeCachedCategory(const RemoteCache& cache);

// The cached catalog's categories when it still decodes and validates; never fails.
std::optional<std::vector<RemoteCategory>> readCachedCatalog();
// The cached items of `category` when its cache file was written for exactly this
// category record (same prompts, names, paths, descriptions and versions); never fails.
std::optional<std::vector<library::MarkdownItem>> readCachedCategory(const RemoteCategory& category);

}  // namespace public_library
