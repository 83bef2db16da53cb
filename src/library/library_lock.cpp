#include "library/library_store.h"

#include "platform/paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using platform::failure;
using platform::Result;

namespace library {

LibraryStore::Lock::~Lock() {
    if (!store_ || --store_->lockDepth_ > 0) return;
    ::flock(store_->lockDescriptor_, LOCK_UN);
    ::close(store_->lockDescriptor_);
    store_->lockDescriptor_ = -1;
}

Result<LibraryStore::Lock> LibraryStore::lockLibrary() {
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return Lock(this);
    }
    const auto path = platform::joinPath(container_, lockFileName);
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return failure(platform::posixError(errno));
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        const int error = errno;
        ::close(fd);
        return failure(platform::posixError(error));
    }
    lockDescriptor_ = fd;
    lockDepth_ = 1;
    return Lock(this);
}

}  // namespace library
