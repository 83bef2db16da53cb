#pragma once

#include <optional>
#include <string>

namespace app {

// Held by the one running copy of a bundle for the life of its process: an exclusive
// flock on a file in the container named after the bundle's path. The system drops
// it when the process ends, however it ends.
class InstanceLock {
public:
    // None when another process holds the lock for this bundle.
    static std::optional<InstanceLock> acquire(const std::string& containerDirectory, const std::string& bundlePath);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    ~InstanceLock();

private:
    explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

// The lock file's name for a bundle path.
std::string instanceLockFileName(const std::string& bundlePath);

}  // namespace app
