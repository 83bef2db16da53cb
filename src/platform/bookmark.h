#pragma once

#include "base/error.h"

#include <string>

namespace platform {

inline constexpr const char* bookmarkDomain = "Bookmark";

// A bookmark finds a folder again after it was renamed or moved nearby. It is
// opaque bytes recording the folder's absolute path and its device and inode.
base::Result<std::string> createBookmark(const std::string& folderPath);

struct ResolvedBookmark {
    std::string path;
    bool stale = false;  // the bookmark should be made again from `path`
};

// The recorded path while it still names the same directory; else that directory
// found by a bounded search near its old place (stale); else the recorded path if it
// names some directory (stale); else an error saying the folder could not be found.
base::Result<ResolvedBookmark> resolveBookmark(const std::string& bookmark);

// Security-scoped access: granted when the directory can be opened for reading.
bool startAccessingFolder(const std::string& folderPath);
void stopAccessingFolder(const std::string& folderPath);

}  // namespace platform
