#pragma once

#include "base/error.h"

#include <string>

namespace platform {

// Moves a file to the desktop's Trash (the freedesktop.org Trash layout), so the
// file manager can restore it. Fails with a clear error, leaving the file, when no
// trash can take it.
base::Result<void> moveToTrash(const std::string& path);

}  // namespace platform
