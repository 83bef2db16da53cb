#pragma once

#include <optional>
#include <string>

namespace bridge {

// Held by the one copy of a bundle that serves a container, for the life of its process:
// a write lock on the open file of a file in the container named after the bundle's path.
// The system drops it when the process ends, however it ends.
class InstanceLock {
public:
    // None when another process holds the lock for this bundle and container.
    static std::optional<InstanceLock> acquire(const std::string& containerDirectory, const std::string& bundlePath);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

// Whether a copy of the bundle at `bundlePath` serves this container: asked without
// taking the lock, so that it never keeps an app from starting.
bool instanceRunning(const std::string& containerDirectory, const std::string& bundlePath);

// The lock file's name for a bundle path.
std::string instanceLockFileName(const std::string& bundlePath);

}  // namespace bridge
