/*
 * Closes owned descriptors and writes whole buffers, retrying interruptions and continuing after
 * short writes.
 */
#include "platform/file_descriptor.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

void FileDescriptor::reset(int fd) {
    // The old descriptor is closed before the new one is taken; a negative value owns nothing.
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

base::Result<void> writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return base::failure(base::posixError(errno));
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return {};
}

}  // namespace platform
