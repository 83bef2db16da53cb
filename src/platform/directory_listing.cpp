/*
 * Wraps directory reading and lstat for change detection. It lists visible names and reports an
 * entry's type, identity, size and times in nanoseconds.
 */
#include "platform/directory_listing.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <sys/stat.h>

namespace platform {

namespace {

template <typename Time>
std::int64_t nanoseconds(const Time& time) {
    // For example, 2 s and 5 ns give 2000000005.
    return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

base::Result<std::vector<std::string>> listVisibleEntries(const std::string& directory) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return base::failure(base::posixError(errno));
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on error. Clearing errno first lets the code
        // after the loop tell the two apart.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        // A leading dot skips the name, which also drops "." and "..".
        if (entry->d_name[0] == '.') continue;
        names.emplace_back(entry->d_name);
    }
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) return base::failure(base::posixError(readError));
    return names;
}

base::Result<FileStatus> linkStatus(const std::string& path) {
    struct stat info;
    // lstat describes a symbolic link itself, not its target.
    if (::lstat(path.c_str(), &info) != 0) return base::failure(base::posixError(errno));
    return FileStatus{S_ISREG(info.st_mode),
                      static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::int64_t>(info.st_size),
                      nanoseconds(info.st_mtim),
                      nanoseconds(info.st_ctim)};
}

base::Result<bool> isRegularFile(const std::string& path) {
    auto status = linkStatus(path);
    if (!status) return base::failure(status.error());
    return status->regular;
}

std::int64_t currentFileTime() {
    // The system clock is the realtime clock that stamps files.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace platform
