#pragma once

#include "base/error.h"
#include "public_library/remote_records.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace public_library {

// Category and prompt ids: 1 to 120 ASCII letters, digits, "_" or "-". Category ids
// become parts of cache file names, so nothing else may pass.
bool isValidRemoteID(std::string_view text);

// Every catalog passes this before it is shown or cached; one bad category or prompt
// rejects the whole catalog.
base::Result<void> validateCatalog(std::int64_t schemaVersion, const std::vector<RemoteCategory>& categories);

}  // namespace public_library
