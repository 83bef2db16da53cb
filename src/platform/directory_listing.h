#pragma once

#include "platform/error.h"

#include <string>
#include <vector>

namespace platform {

// The names directly inside `directory`, names beginning with "." left out.
Result<std::vector<std::string>> listVisibleEntries(const std::string& directory);
// lstat's S_ISREG: a symbolic link is never a regular file.
Result<bool> isRegularFile(const std::string& path);

}  // namespace platform
