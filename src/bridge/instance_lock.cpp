#include "bridge/instance_lock.h"

#include "platform/file_descriptor.h"
#include "platform/paths.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace bridge {

namespace {

// The whole file, locked as an open file: unlike flock, such a lock can be asked about
// without taking it, and unlike a process's record lock, closing another descriptor of
// the file does not drop it.
struct flock wholeFile(short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

std::string lockPath(const std::string& containerDirectory, const std::string& bundlePath) {
    return platform::joinPath(containerDirectory, instanceLockFileName(bundlePath));
}

}  // namespace

std::string instanceLockFileName(const std::string& bundlePath) {
    // FNV-1a: stable across runs and builds, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : platform::standardizedResolvedPath(bundlePath)) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof name, "manager-instance-%016" PRIx64 ".lock", hash);
    return name;
}

std::optional<InstanceLock> InstanceLock::acquire(const std::string& containerDirectory,
                                                  const std::string& bundlePath) {
    const int descriptor = ::open(lockPath(containerDirectory, bundlePath).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file there is no way to tell; run rather than refuse.
    if (descriptor < 0) return InstanceLock(-1);
    auto lock = wholeFile(F_WRLCK);
    int locked;
    do locked = ::fcntl(descriptor, F_OFD_SETLK, &lock);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        const bool heldElsewhere = errno == EAGAIN || errno == EACCES;
        ::close(descriptor);
        if (heldElsewhere) return std::nullopt;
        return InstanceLock(-1);
    }
    return InstanceLock(descriptor);
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

InstanceLock::~InstanceLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

bool instanceRunning(const std::string& containerDirectory, const std::string& bundlePath) {
    const platform::FileDescriptor file(::open(lockPath(containerDirectory, bundlePath).c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) return false;
    auto lock = wholeFile(F_WRLCK);
    return ::fcntl(file.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

}  // namespace bridge
