/*
 * Keeps one running copy per bundle path. It holds an exclusive flock on a lock file in the
 * container, named by a hash of the bundle's resolved path. A failure that says nothing about
 * another copy yields a lock holding no descriptor, so the app still runs.
 */
#include "app/single_instance.h"

#include "platform/paths.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace app {

std::string instanceLockFileName(const std::string& bundlePath) {
    // FNV-1a: stable across runs and builds, unlike std::hash.
    std::uint64_t hash = 14695981039346656037ull;
    // The path is resolved first, so two spellings of the same bundle hash to the same lock file.
    for (const unsigned char byte : platform::standardizedResolvedPath(bundlePath)) {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    char name[64];
    // The hash is written as 16 zero-padded hex digits, so each name has the same length.
    std::snprintf(name, sizeof name, "manager-instance-%016" PRIx64 ".lock", hash);
    return name;
}

std::optional<InstanceLock> InstanceLock::acquire(const std::string& containerDirectory,
                                                  const std::string& bundlePath) {
    const auto path = platform::joinPath(containerDirectory, instanceLockFileName(bundlePath));
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without a lock file there is no way to tell; run rather than refuse.
    if (descriptor < 0) return InstanceLock(-1);
    int locked;
    do locked = ::flock(descriptor, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // errno is read before close, which may overwrite it.
        const bool heldElsewhere = errno == EWOULDBLOCK;
        ::close(descriptor);
        if (heldElsewhere) return std::nullopt;
        return InstanceLock(-1);
    }
    return InstanceLock(descriptor);
}

// The moved-from lock is left at -1, so only the new owner closes the descriptor.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

InstanceLock::~InstanceLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace app
