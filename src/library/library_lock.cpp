/*
 * Gives LibraryStore a reentrant exclusive lock: flock on a lock file in the container. Nested
 * lockLibrary calls on the same store only raise a depth count, and the outermost Lock's
 * destruction unlocks and closes the file.
 */
#include "library/library_store.h"

#include "platform/paths.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>

using base::failure;
using base::Result;

namespace library {

LibraryStore::Lock::~Lock() {
    // A Lock without a store does nothing; an inner Lock only lowers the depth.
    if (!store_ || --store_->lockDepth_ > 0) return;
    ::flock(store_->lockDescriptor_.get(), LOCK_UN);
    store_->lockDescriptor_.reset();
}

Result<LibraryStore::Lock> LibraryStore::lockLibrary() {
    if (lockDepth_ > 0) {
        ++lockDepth_;
        return Lock(this);
    }
    const auto path = platform::joinPath(container_, lockFileName);
    platform::FileDescriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!fd) return failure(base::posixError(errno));
    // A wait broken by a signal is retried; any other failure returns the errno.
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) return failure(base::posixError(errno));
    }
    // The descriptor stays open while the lock is held, since closing it would release the flock.
    lockDescriptor_ = std::move(fd);
    lockDepth_ = 1;
    return Lock(this);
}

}  // namespace library
