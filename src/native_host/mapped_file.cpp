#include "native_host/mapped_file.h"

#include "platform/files.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace native_host {

using platform::failure;

namespace {

// A read lease keeps every writer out while the file is mapped: opening it for writing
// or truncating it waits until the lease is given back, so the mapping can never lose
// pages under the parser (a bus error). The notice of a waiting writer is not needed,
// the lease goes back when the reading ends.
bool takeReadLease(int fd) {
    static const bool noticeIgnored = [] {
        struct sigaction current {};
        if (::sigaction(SIGIO, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) ::signal(SIGIO, SIG_IGN);
        return true;
    }();
    (void)noticeIgnored;
    return ::fcntl(fd, F_SETLEASE, F_RDLCK) == 0;
}

// 0, or the errno value; a file that ended early was cut while it was read.
int readInto(int fd, char* buffer, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        const auto got = ::pread(fd, buffer + filled, size - filled, static_cast<off_t>(filled));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return errno;
        if (got == 0) return EIO;
        filled += static_cast<size_t>(got);
    }
    return 0;
}

}  // namespace

platform::Result<MappedFile> MappedFile::open(const std::string& path) {
    // Non-blocking, so that a named pipe in the file's place fails instead of hanging.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failure(platform::posixError(errno));
    const auto fail = [fd](int error) {
        ::close(fd);
        return failure(platform::posixError(error));
    };
    struct stat status {};
    if (::fstat(fd, &status) != 0) return fail(errno);
    if (!S_ISREG(status.st_mode)) return fail(S_ISDIR(status.st_mode) ? EISDIR : EINVAL);
    const bool leased = takeReadLease(fd);
    // Under the lease the size cannot change any more.
    if (leased && ::fstat(fd, &status) != 0) return fail(errno);
    if (status.st_size > static_cast<off_t>(platform::largestSharedFile)) return fail(EFBIG);

    const auto size = static_cast<size_t>(status.st_size);
    const auto pageSize = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t mappedLength = (size + simdjson::SIMDJSON_PADDING + pageSize - 1) / pageSize * pageSize;

    // Zero pages for the whole range first, then the file over their beginning: the
    // bytes after the file's end read as zeros instead of faulting.
    void* base =
        ::mmap(nullptr, mappedLength, PROT_READ | (leased ? 0 : PROT_WRITE), MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) return fail(errno);
    // Without a lease (another process holds the file open for writing, or the file system
    // has none) the file is copied: it may then be read half written, but never faults.
    int error = 0;
    if (size > 0 && leased) {
        if (::mmap(base, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0) == MAP_FAILED) error = errno;
    } else if (size > 0) {
        error = readInto(fd, static_cast<char*>(base), size);
    }
    if (error != 0) {
        ::munmap(base, mappedLength);
        return fail(error);
    }
    return MappedFile(fd, static_cast<const char*>(base), size, mappedLength);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      base_(std::exchange(other.base_, nullptr)),
      size_(other.size_),
      mappedLength_(other.mappedLength_) {}

MappedFile::~MappedFile() {
    if (base_) ::munmap(const_cast<char*>(base_), mappedLength_);
    // Gives the lease back.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace native_host
