/*
 * Records a directory as a small text bookmark and finds it again later. createBookmark writes a
 * header line, then the directory's device, inode and birth time as decimal lines, then its
 * resolved absolute path; parse reads that layout back. resolveBookmark tries the recorded path
 * first, then a breadth-first search under the old parent and grandparent that share one budget of
 * directories, and last accepts any directory still at the old path.
 */
#include "platform/bookmark.h"

#include "platform/paths.h"
#include "platform/texts.h"

#include <cerrno>
#include <charconv>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view magic = "quillary-bookmark 1\n";
// The search for a moved folder runs on every refresh while the folder is missing,
// so it stays small: the old parent and grandparent, two levels deep, 512 directories.
constexpr size_t searchBudget = 512;
// The search starts one level above the old parent as well (its grandparent) and looks for matches
// up to two levels below each start.
constexpr int searchLevelsUp = 1;
constexpr int searchDepth = 2;

// Device and inode name a directory only while it exists: a new directory may get a
// deleted one's inode. The birth time, where the filesystem keeps one, tells them apart.
struct Identity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    unsigned long long birthNanoseconds = 0;  // 0 where the filesystem has no birth time

    // Birth times are compared only when both sides have one; a zero on either side leaves device
    // and inode to decide.
    bool matches(const Identity& other) const {
        return device == other.device && inode == other.inode &&
               (birthNanoseconds == 0 || other.birthNanoseconds == 0 || birthNanoseconds == other.birthNanoseconds);
    }
};

// The identity of a directory, or none for anything else. `flags` as for statx.
std::optional<Identity> directoryIdentity(int directoryFd, const char* path, int flags) {
    struct statx info;
    // A failed statx or any file type other than a directory gives no identity.
    if (::statx(directoryFd, path, flags, STATX_TYPE | STATX_INO | STATX_BTIME, &info) != 0 || !S_ISDIR(info.stx_mode))
        return std::nullopt;
    Identity identity{makedev(info.stx_dev_major, info.stx_dev_minor), info.stx_ino, 0};
    // stx_mask says whether the filesystem filled in the birth time; 5 s and 7 ns become
    // 5000000007.
    if (info.stx_mask & STATX_BTIME)
        identity.birthNanoseconds =
            static_cast<unsigned long long>(info.stx_btime.tv_sec) * 1000000000ULL + info.stx_btime.tv_nsec;
    return identity;
}

struct Recorded {
    Identity identity;
    std::string path;
};

// Takes one decimal line off the front of `text`. An empty line, a sign or any trailing character
// fails. "12\n/a" gives 12 and leaves "/a".
bool parseNumber(std::string_view& text, unsigned long long& value) {
    const auto newline = text.find('\n');
    if (newline == std::string_view::npos) return false;
    const auto number = text.substr(0, newline);
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc() || end != number.data() + number.size()) return false;
    text.remove_prefix(newline + 1);
    return true;
}

// After the three numbers, the rest of the bytes is the path, and it must be absolute.
std::optional<Recorded> parse(std::string_view bytes) {
    if (!bytes.starts_with(magic)) return std::nullopt;
    bytes.remove_prefix(magic.size());
    Identity identity;
    if (!parseNumber(bytes, identity.device) || !parseNumber(bytes, identity.inode) ||
        !parseNumber(bytes, identity.birthNanoseconds) || bytes.empty() || bytes.front() != '/')
        return std::nullopt;
    return Recorded{identity, std::string(bytes)};
}

bool isDirectoryWith(const std::string& path, const Identity& identity) {
    const auto found = directoryIdentity(AT_FDCWD, path.c_str(), 0);
    return found && found->matches(identity);
}

// Breadth-first search below `start` for the directory with `identity`, without
// following symbolic links.
std::optional<std::string> searchBelow(const std::string& start, const Identity& identity, size_t& budget) {
    // The start is depth 0, and only its subdirectories (depth 1) are queued. Their entries are
    // still examined, so a match two levels below the start is found.
    std::deque<std::pair<std::string, int>> queue{{start, 0}};
    while (!queue.empty() && budget > 0) {
        auto [directory, depth] = std::move(queue.front());
        queue.pop_front();
        // Each directory taken from the queue costs one unit, even one that fails to open.
        --budget;
        DIR* dir = ::opendir(directory.c_str());
        if (!dir) continue;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..") continue;
            // With AT_SYMLINK_NOFOLLOW, a link to a directory gives no identity, so links are
            // neither matched nor searched.
            const auto found = directoryIdentity(::dirfd(dir), entry->d_name, AT_SYMLINK_NOFOLLOW);
            if (!found) continue;
            auto path = joinPath(directory, name);
            if (found->matches(identity)) {
                ::closedir(dir);
                return path;
            }
            if (depth + 1 < searchDepth) queue.emplace_back(std::move(path), depth + 1);
        }
        ::closedir(dir);
    }
    return std::nullopt;
}

std::optional<std::string> searchNear(const std::string& oldPath, const Identity& identity) {
    size_t budget = searchBudget;
    // The second round starts one level up, so the old parent's subtree is walked again, within
    // whatever budget is left.
    std::string start = parentPath(oldPath);
    for (int level = 0; level <= searchLevelsUp; ++level) {
        struct stat info;
        if (::stat(start.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            if (auto found = searchBelow(start, identity, budget)) return found;
        }
        const auto up = parentPath(start);
        // When going up gives back the same path, there is nothing higher to search.
        if (up == start) break;
        start = up;
    }
    return std::nullopt;
}

}  // namespace

base::Result<std::string> createBookmark(const std::string& folderPath) {
    const auto path = standardizedResolvedPath(folderPath);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return base::failure(base::posixError(errno));
    if (!S_ISDIR(info.st_mode)) return base::failure(base::posixError(ENOTDIR));
    const auto identity = directoryIdentity(AT_FDCWD, path.c_str(), 0);
    // errno can still be 0 here, so the error falls back to ENOTDIR.
    if (!identity) return base::failure(base::posixError(errno ? errno : ENOTDIR));
    std::string bytes(magic);
    // Device, inode and birth time each go on their own line. The path follows with no trailing
    // newline, as parse expects.
    for (auto number : {identity->device, identity->inode, identity->birthNanoseconds})
        bytes += std::to_string(number) + '\n';
    bytes += path;
    return bytes;
}

base::Result<ResolvedBookmark> resolveBookmark(const std::string& bookmark) {
    const auto recorded = parse(bookmark);
    if (!recorded) return base::failure(base::Error{bookmarkDomain, 259, std::string(text::bookmarkDataInvalid)});
    if (isDirectoryWith(recorded->path, recorded->identity)) return ResolvedBookmark{recorded->path, false};
    if (auto moved = searchNear(recorded->path, recorded->identity)) return ResolvedBookmark{*moved, true};
    struct stat info;
    // Some other directory sits at the old path. It is returned as stale so that the bookmark is
    // remade from it.
    if (::stat(recorded->path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return ResolvedBookmark{recorded->path, true};
    return base::failure(base::Error{bookmarkDomain, 4, text::folderNotFound(lastPathComponent(recorded->path))});
}

bool startAccessingFolder(const std::string& folderPath) {
    // Opening the directory only tests access. The descriptor is closed at once, so
    // stopAccessingFolder has nothing to release.
    const int fd = ::open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void stopAccessingFolder(const std::string&) {}

}  // namespace platform
