#include "platform/file_version.h"

#include <chrono>
#include <fcntl.h>

namespace platform {

namespace {

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

using Duration = std::chrono::nanoseconds;

Duration sinceEpoch(const timespec& time) { return std::chrono::seconds(time.tv_sec) + Duration(time.tv_nsec); }

}  // namespace

FileVersion::FileVersion(int fd) : fd_(fd) {
    // The coarse clock is the one file times are taken from.
    ::clock_gettime(CLOCK_REALTIME_COARSE, &began_);
    valid_ = ::fstat(fd_, &before_) == 0;
}

Stability FileVersion::check() const {
    struct stat after {};
    if (!valid_ || ::fstat(fd_, &after) != 0) return Stability::changed;
    // A file replaced by a rename meanwhile loses its last link, which moves its change time;
    // what is read through the open descriptor is still that one version.
    const bool onlyUnlinked = after.st_nlink != before_.st_nlink;
    const bool same = after.st_dev == before_.st_dev && after.st_ino == before_.st_ino &&
                      after.st_size == before_.st_size && after.st_mtim == before_.st_mtim &&
                      (after.st_ctim == before_.st_ctim || onlyUnlinked);
    if (!same) return Stability::changed;
    const auto settling = std::chrono::milliseconds(settlingMilliseconds);
    const auto changed = sinceEpoch(after.st_ctim);
    const auto began = sinceEpoch(began_);
    return changed + settling < began || changed > began + settling ? Stability::settled : Stability::recent;
}

std::optional<OpenedVersion> openRegularFile(const std::string& path, size_t sizeLimit) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd) return std::nullopt;
    FileVersion version(fd.get());
    const auto& status = version.status();
    if (!version.valid() || !S_ISREG(status.st_mode) || status.st_size < 0 ||
        static_cast<uint64_t>(status.st_size) > sizeLimit)
        return std::nullopt;
    const auto size = static_cast<uint64_t>(status.st_size);
    return OpenedVersion{std::move(fd), version, size};
}

}  // namespace platform
