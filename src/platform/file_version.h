#pragma once

#include "platform/file_descriptor.h"

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace platform {

// How many times a reader reads a file that changes while it is read, before it gives up.
inline constexpr int readAttempts = 5;

// A file whose last change lies this close to a read may still be being written: a write
// takes its time when it begins, so one still running leaves the times as they were.
inline constexpr long settlingMilliseconds = 1000;

enum class Stability {
    changed,  // another version after the read than before it
    recent,   // the same version, changed too recently to be sure of
    settled,  // the same version, settled before the read began
};

// Another program may rewrite a shared file in place (the same inode, often the same size)
// while it is read; a reader must give the old version or the new one, never a mix. This
// notes an open file's version (inode, size, modification and change time) before the read
// and compares after it.
class FileVersion {
public:
    // `valid()` is false (errno set) when the file's status cannot be had.
    explicit FileVersion(int fd);

    bool valid() const { return valid_; }
    const struct stat& status() const { return before_; }
    Stability check() const;

private:
    int fd_;
    bool valid_;
    timespec began_{};
    struct stat before_ {};
};

// `read()` of an open file whose version is `version`, for one version of it: given when the
// file settled before the read, or when it was recent and a second read of the same file gives
// the same; none when it changed.
template <typename Read>
auto readHeld(const FileVersion& version, Read&& read) -> std::optional<decltype(read())> {
    auto first = read();
    switch (version.check()) {
        case Stability::settled:
            return first;
        case Stability::changed:
            return std::nullopt;
        case Stability::recent:
            break;
    }
    // A file replaced meanwhile does not matter: this one is read again through the same
    // descriptor, after a pause that lets a writer held up in the middle of a write go on.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto second = read();
    if (version.check() == Stability::changed || !(second == first)) return std::nullopt;
    return first;
}

// Runs `attempt()` until it gives a value, at most readAttempts times; none when the file kept
// changing.
template <typename Attempt>
auto readOneVersion(Attempt&& attempt) -> decltype(attempt()) {
    for (int tried = 0; tried < readAttempts; ++tried)
        if (auto result = attempt()) return result;
    return {};
}

// A regular file open for reading, with its version when opened.
struct OpenedVersion {
    FileDescriptor fd;
    FileVersion version;
    uint64_t size;
};

// `path` opened as a regular file of at most `sizeLimit` bytes, without blocking on a pipe
// or device in its place; none when it is not one or cannot be opened.
std::optional<OpenedVersion> openRegularFile(const std::string& path, size_t sizeLimit);

// `read(file)` (a std::optional) for one version of the regular file at `path`, opened afresh
// for each attempt; none when the file cannot be opened as one, `read` gives none, or the file
// kept changing.
template <typename Read>
auto readRegularFile(const std::string& path, size_t sizeLimit, Read&& read)
    -> decltype(read(std::declval<const OpenedVersion&>())) {
    using Result = decltype(read(std::declval<const OpenedVersion&>()));
    auto held = readOneVersion([&]() -> std::optional<Result> {
        const auto file = openRegularFile(path, sizeLimit);
        if (!file) return Result();
        return readHeld(file->version, [&] { return read(*file); });
    });
    return held ? std::move(*held) : Result();
}

}  // namespace platform
