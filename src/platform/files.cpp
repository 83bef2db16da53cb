#include "platform/files.h"

#include "platform/file_descriptor.h"
#include "platform/file_version.h"
#include "platform/memory.h"
#include "platform/paths.h"
#include "platform/printable_text.h"
#include "platform/texts.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform {

namespace {

// Temporary files are named ".{target}.{pid}.{random}.tmp", so a writer can tell
// the ones left by a process that died (SIGKILL, power cut) and remove them.
constexpr std::string_view temporarySuffix = ".tmp";

// Written bytes are sent to the disk in steps of this size while the rest is still being
// made, so that the fsync at the end has little left to wait for.
constexpr off_t writebackStep = 1 << 20;

// A long target name is cut, so that any name that fits a directory can be written:
// ".", the pid (at most 10 digits), the random token and the dots take 33 bytes.
std::string temporaryPrefix(std::string_view targetName) {
    constexpr size_t longestTarget = NAME_MAX - 33;
    std::string prefix = ".";
    prefix += targetName.substr(0, longestTarget);
    prefix += '.';
    return prefix;
}

struct TemporaryName {
    std::string_view target;  // as cut by temporaryPrefix
    pid_t writer;
};

// What ".{target}.{pid}.{16 hex digits}.tmp" says; nothing for any other name.
std::optional<TemporaryName> parsedTemporaryName(std::string_view name) {
    if (!name.starts_with('.') || !name.ends_with(temporarySuffix)) return std::nullopt;
    name.remove_suffix(temporarySuffix.size());
    const auto tokenDot = name.rfind('.');
    if (tokenDot == std::string_view::npos || name.size() - tokenDot - 1 != 16 ||
        name.find_first_not_of("0123456789abcdef", tokenDot + 1) != std::string_view::npos)
        return std::nullopt;
    name = name.substr(0, tokenDot);
    const auto pidDot = name.rfind('.');
    if (pidDot == std::string_view::npos || pidDot == 0) return std::nullopt;
    const auto digits = name.substr(pidDot + 1);
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    // Anything but a whole pid in range is not a writer's name.
    if (error != std::errc() || end != digits.data() + digits.size() || pid <= 0) return std::nullopt;
    return TemporaryName{name.substr(1, pidDot - 1), pid};
}

// Those of one target only, or all of them.
void removeTemporaries(const std::string& directory, std::optional<std::string_view> targetName) {
    DIR* dir = ::opendir(directory.c_str());
    if (!dir) return;
    const auto prefix = targetName ? temporaryPrefix(*targetName) : std::string();
    while (const dirent* entry = ::readdir(dir)) {
        const auto temporary = parsedTemporaryName(entry->d_name);
        if (!temporary) continue;
        if (targetName && temporary->target != std::string_view(prefix).substr(1, prefix.size() - 2)) continue;
        if (::kill(temporary->writer, 0) == 0 || errno != ESRCH) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

std::string temporaryPath(const std::string& directory, const std::string& name) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char token[17];
    std::snprintf(token, sizeof token, "%016llx", static_cast<unsigned long long>(random()));
    return joinPath(directory,
                    temporaryPrefix(name) + std::to_string(::getpid()) + '.' + token + std::string(temporarySuffix));
}

base::Result<void> syncDirectory(const std::string& directory) {
    FileDescriptor fd(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) return base::failure(base::posixError(errno));
    if (::fsync(fd.get()) != 0 && errno != EINVAL) return base::failure(base::posixError(errno));
    return {};
}

// The content of the regular file open as `fd`, whose status is `info`.
base::Result<std::string> readContent(int fd, const struct stat& info, size_t spareCapacity, size_t sizeLimit) {
    const auto tooLarge = [sizeLimit] {
        return base::failure(base::Error{base::posixDomain, EFBIG, text::fileTooLarge(sizeLimit)});
    };
    if (info.st_size > 0 && static_cast<size_t>(info.st_size) > sizeLimit) return tooLarge();

    try {
        std::string content;
        const size_t expected = info.st_size > 0 ? static_cast<size_t>(info.st_size) : 0;
        // The spare capacity is taken with the rest, so that it costs no second copy, and the
        // bytes that read() fills are not zeroed first: both would touch every page again.
        content.reserve(expected + 1 + spareCapacity);
        preferHugePages(content.data(), content.capacity());
        content.resize_and_overwrite(expected + 1, [](char*, size_t size) { return size; });  // +1 shows growth
        size_t filled = 0;
        for (;;) {
            if (filled > sizeLimit) return tooLarge();
            if (filled == content.size()) content.resize(std::min(content.size() * 2 + 4096, sizeLimit + 1));
            const auto got = ::read(fd, content.data() + filled, content.size() - filled);
            if (got < 0) {
                if (errno == EINTR) continue;
                return base::failure(base::posixError(errno));
            }
            if (got == 0) break;
            filled += static_cast<size_t>(got);
        }
        content.reserve(filled + spareCapacity);
        content.resize(filled);
        return content;
    } catch (const std::bad_alloc&) {
        return base::failure(base::posixError(ENOMEM));
    }
}

}  // namespace

void removeTemporariesOfDeadWriters(const std::string& directory) { removeTemporaries(directory, std::nullopt); }

bool entryExists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

bool isDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isPrivateDirectory(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

base::Result<void> makeDirectories(const std::string& path, unsigned mode) {
    if (isDirectory(path)) return {};
    // Refused before any level is made: no such path can be made whole.
    if (path.size() >= PATH_MAX) return base::failure(base::posixError(ENAMETOOLONG));
    // The missing levels are found going up and made going down, in loops, so that the
    // number of levels does not matter.
    std::vector<std::string> missing{path};
    for (auto parent = parentPath(path); parent != missing.back() && !isDirectory(parent);
         parent = parentPath(missing.back()))
        missing.push_back(parent);
    for (auto level = missing.rbegin(); level != missing.rend(); ++level) {
        if (::mkdir(level->c_str(), std::next(level) == missing.rend() ? mode : 0700) != 0 && errno != EEXIST)
            return base::failure(base::posixError(errno));
        if (!isDirectory(*level)) return base::failure(base::posixError(ENOTDIR));
    }
    return {};
}

base::Result<std::string> readFile(const std::string& path, size_t spareCapacity, size_t sizeLimit) {
    auto read = readOneVersion([&]() -> std::optional<base::Result<std::string>> {
        FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
        if (fd.get() < 0) return base::failure(base::posixError(errno));
        const FileVersion version(fd.get());
        if (!version.valid()) return base::failure(base::posixError(errno));
        const auto& info = version.status();
        if (S_ISDIR(info.st_mode)) return base::failure(base::posixError(EISDIR));
        if (!S_ISREG(info.st_mode))
            return base::failure(base::Error{base::posixDomain, EINVAL, std::string(text::notRegularFile)});
        return readHeld(version, [&]() -> base::Result<std::string> {
            if (::lseek(fd.get(), 0, SEEK_SET) != 0) return base::failure(base::posixError(errno));
            return readContent(fd.get(), info, spareCapacity, sizeLimit);
        });
    });
    if (!read) return base::failure(base::Error{base::posixDomain, EAGAIN, std::string(text::fileKeptChanging)});
    return std::move(*read);
}

namespace {

// A symbolic link stays one: what it points to is replaced instead, so that a file kept
// elsewhere (in a synced folder, say) is written there. A link to nothing is refused.
base::Result<std::string> replacedFile(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    std::unique_ptr<char, decltype(&std::free)> resolved(realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return base::failure(base::Error{base::posixDomain, errno, text::brokenLink(printable(path))});
    return std::string(resolved.get());
}

}  // namespace

base::Result<void> writeFileAtomically(const std::string& path, std::string_view bytes, unsigned mode,
                                       ExistingPermissions existing) {
    return writeFileAtomically(
        path, [&](const ByteSink& write) { return write(bytes); }, mode, existing);
}

base::Result<void> writeFileAtomically(const std::string& linkOrFile,
                                       const std::function<base::Result<void>(const ByteSink&)>& produce, unsigned mode,
                                       ExistingPermissions existingPermissions) {
    const auto replaced = replacedFile(linkOrFile);
    if (!replaced) return base::failure(replaced.error());
    const auto& path = *replaced;
    const auto directory = parentPath(path);
    const auto name = lastPathComponent(path);
    removeTemporaries(directory, name);

    struct stat existing;
    if (existingPermissions == ExistingPermissions::keep && ::lstat(path.c_str(), &existing) == 0 &&
        S_ISREG(existing.st_mode))
        mode = existing.st_mode & 07777;

    std::string temporary;
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temporary = temporaryPath(directory, name);
        rawFd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (rawFd < 0 && errno != EEXIST) return base::failure(base::posixError(errno));
    }
    if (rawFd < 0) return base::failure(base::posixError(EEXIST));
    FileDescriptor fd(rawFd);

    auto removeTemporary = [&](base::Error error) {
        fd.reset();
        ::unlink(temporary.c_str());
        return base::failure(std::move(error));
    };
    // The creation mode went through the umask; an existing file's permissions must carry over exactly.
    if (::fchmod(fd.get(), mode) != 0) return removeTemporary(base::posixError(errno));
    base::Result<void> written;
    try {
        off_t queued = 0;
        off_t length = 0;
        written = produce([&](std::string_view bytes) {
            auto all = writeAll(fd.get(), bytes);
            length += static_cast<off_t>(bytes.size());
            if (all && length - queued >= writebackStep) {
                ::sync_file_range(fd.get(), queued, length - queued, SYNC_FILE_RANGE_WRITE);
                queued = length;
            }
            return all;
        });
    } catch (const std::bad_alloc&) {
        written = base::failure(base::posixError(ENOMEM));
    }
    if (!written) return removeTemporary(written.error());
    if (::fsync(fd.get()) != 0) return removeTemporary(base::posixError(errno));
    if (::close(fd.release()) != 0) return removeTemporary(base::posixError(errno));
    if (::rename(temporary.c_str(), path.c_str()) != 0) return removeTemporary(base::posixError(errno));
    return syncDirectory(directory);
}

base::Result<std::string> moveAside(const std::string& path) {
    const auto directory = parentPath(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto aside = temporaryPath(directory, lastPathComponent(path));
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        // A file system that cannot refuse to replace: the random name is the guard.
        if (errno == EINVAL && ::rename(path.c_str(), aside.c_str()) == 0) return aside;
        if (errno != EEXIST) return base::failure(base::posixError(errno));
    }
    return base::failure(base::posixError(EEXIST));
}

}  // namespace platform
