#include "native_host/mapped_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace native_host {

using platform::failure;

platform::Result<MappedFile> MappedFile::open(const std::string& path) {
    // Non-blocking, so that a named pipe in the file's place fails instead of hanging.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return failure(platform::posixError(errno));
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        const int error = errno;
        ::close(fd);
        return failure(platform::posixError(error));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(fd);
        return failure(platform::posixError(S_ISDIR(status.st_mode) ? EISDIR : EINVAL));
    }

    const auto size = static_cast<size_t>(status.st_size);
    const auto pageSize = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    const size_t mappedLength = (size + simdjson::SIMDJSON_PADDING + pageSize - 1) / pageSize * pageSize;

    // Zero pages for the whole range first, then the file over their beginning: the
    // bytes after the file's end read as zeros instead of faulting.
    void* base = ::mmap(nullptr, mappedLength, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        const int error = errno;
        ::close(fd);
        return failure(platform::posixError(error));
    }
    if (size > 0 &&
        ::mmap(base, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0) == MAP_FAILED) {
        const int error = errno;
        ::munmap(base, mappedLength);
        ::close(fd);
        return failure(platform::posixError(error));
    }
    ::close(fd);
    return MappedFile(static_cast<const char*>(base), size, mappedLength);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), size_(other.size_), mappedLength_(other.mappedLength_) {}

MappedFile::~MappedFile() {
    if (base_) ::munmap(const_cast<char*>(base_), mappedLength_);
}

}  // namespace native_host
