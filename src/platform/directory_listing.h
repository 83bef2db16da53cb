#pragma once

#include "base/error.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The names directly inside `directory`, names beginning with "." left out.
base::Result<std::vector<std::string>> listVisibleEntries(const std::string& directory);
// lstat's S_ISREG: a symbolic link is never a regular file.
base::Result<bool> isRegularFile(const std::string& path);

// What lstat says about an entry, enough to tell whether a file may have changed.
struct FileStatus {
    bool regular = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since the epoch
    std::int64_t changed = 0;   // status change, nanoseconds since the epoch

    bool operator==(const FileStatus&) const = default;
};

base::Result<FileStatus> linkStatus(const std::string& path);
// The wall clock in the nanoseconds that file timestamps use.
std::int64_t currentFileTime();

}  // namespace platform
