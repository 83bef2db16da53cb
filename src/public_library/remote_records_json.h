#pragma once

#include "base/error.h"
#include "public_library/remote_records.h"

#include <string>

namespace public_library {

// The catalog document "catalog.json" and the category cache files. Reading ignores
// unknown keys and takes a missing or null optional field as absent; a missing
// required key or a value of the wrong type fails the whole document. Writing is
// compact and leaves absent optional fields out.

std::string encodeRemoteCatalog(const RemoteCatalog& catalog);
base::Result<RemoteCatalog> decodeRemoteCatalog(const std::string& json);

std::string encodeRemoteCache(const RemoteCache& cache);
base::Result<RemoteCache> decodeRemoteCache(const std::string& json);

}  // namespace public_library
