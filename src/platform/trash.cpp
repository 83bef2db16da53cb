#include "platform/trash.h"

#include "platform/container.h"
#include "platform/file_descriptor.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/texts.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Where a trashed file goes, and how its .trashinfo names the original place.
struct Trash {
    std::string directory;
    // Empty for the home trash (absolute Path=); else the top directory Path= is relative to.
    std::string topDirectory;
};

base::Error trashError(const std::string& path, int errnoValue) {
    return base::Error{base::posixDomain, errnoValue,
                       text::cannotMoveToTrash(lastPathComponent(path), base::posixError(errnoValue).message)};
}

// A URI path: everything but unreserved characters and '/' as %XX.
std::string percentEncoded(std::string_view path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const unsigned char c : path) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 0xF];
        }
    }
    return encoded;
}

std::string deletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

base::Result<void> makeDirectory(const std::string& path) {
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return base::failure(base::posixError(errno));
    return {};
}

// Only a real directory of the user's own is taken: a symbolic link or another user's
// directory (on a shared volume anyone may plant one) would send the file elsewhere.
base::Result<void> checkOwnDirectory(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) return base::failure(base::posixError(errno));
    if (!S_ISDIR(info.st_mode)) return base::failure(base::posixError(ENOTDIR));
    if (info.st_uid != ::getuid()) return base::failure(base::posixError(EPERM));
    return {};
}

// The trash directory itself must exist; "files" and "info" are created when missing.
base::Result<void> checkTrash(const std::string& trash) {
    if (auto own = checkOwnDirectory(trash); !own) return own;
    for (const char* sub : {"files", "info"}) {
        const auto path = joinPath(trash, sub);
        if (auto made = makeDirectory(path); !made) return made;
        if (auto own = checkOwnDirectory(path); !own) return own;
    }
    return {};
}

// The device of `path`, or of its nearest existing parent.
std::optional<dev_t> deviceOf(std::string path) {
    for (;;) {
        struct stat info;
        if (::stat(path.c_str(), &info) == 0) return info.st_dev;
        const auto parent = parentPath(path);
        if (parent == path) return std::nullopt;
        path = parent;
    }
}

// The nearest existing path at or above `path`, resolved.
std::string existingResolvedPath(std::string path) {
    while (!entryExists(path) && parentPath(path) != path) path = parentPath(path);
    return standardizedResolvedPath(path);
}

struct Mount {
    std::string id;
    std::string point;
};

// A mount point as /proc/self/mountinfo writes it: space, tab, newline and backslash as \ooo.
std::string unescapedMountField(std::string_view field) {
    std::string text;
    for (size_t i = 0; i < field.size(); ++i) {
        const bool escaped = field[i] == '\\' && i + 3 < field.size() &&
                             field.substr(i + 1, 3).find_first_not_of("01234567") == std::string_view::npos;
        if (escaped) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

bool isAtOrBelow(std::string_view path, std::string_view directory) {
    if (directory == "/") return true;
    return path.starts_with(directory) && (path.size() == directory.size() || path[directory.size()] == '/');
}

// The mount that holds `path` (absolute, resolved): the one with the longest mount point
// above it, the latest one where several share that point, as the last covers the others.
// Bind mounts of one file system are told apart here, which the device number cannot do.
std::optional<Mount> mountHolding(const std::string& path) {
    auto table = readFile("/proc/self/mountinfo");
    if (!table) return std::nullopt;
    std::optional<Mount> best;
    std::string_view rest = *table;
    while (!rest.empty()) {
        const auto end = rest.find('\n');
        const auto line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        // mount id, parent id, major:minor, root, mount point, ...
        std::string_view fields[5];
        std::string_view remaining = line;
        bool complete = true;
        for (auto& field : fields) {
            const auto space = remaining.find(' ');
            if (space == std::string_view::npos) {
                complete = false;
                break;
            }
            field = remaining.substr(0, space);
            remaining.remove_prefix(space + 1);
        }
        if (!complete) continue;
        auto point = unescapedMountField(fields[4]);
        if (isAtOrBelow(path, point) && (!best || point.size() >= best->point.size()))
            best = Mount{std::string(fields[0]), std::move(point)};
    }
    return best;
}

// The mount point above `directory` (a resolved path on `device`), where the mount table
// cannot be read.
std::string mountPointByDevice(std::string directory, dev_t device) {
    while (directory != "/") {
        const auto parent = parentPath(directory);
        struct stat info;
        if (::stat(parent.c_str(), &info) != 0 || info.st_dev != device) break;
        directory = parent;
    }
    return directory;
}

// $topdir/.Trash/$uid when an administrator prepared .Trash (sticky, no symbolic link) and
// it is sound, else $topdir/.Trash-$uid.
base::Result<std::string> topDirectoryTrash(const std::string& topDirectory) {
    const auto uid = std::to_string(::getuid());
    const auto shared = joinPath(topDirectory, ".Trash");
    struct stat info;
    if (::lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) {
        const auto own = joinPath(shared, uid);
        if (makeDirectory(own) && checkTrash(own)) return own;
    }
    const auto own = joinPath(topDirectory, ".Trash-" + uid);
    if (auto made = makeDirectory(own); !made) return base::failure(made.error());
    if (auto checked = checkTrash(own); !checked) return base::failure(checked.error());
    return own;
}

base::Result<Trash> trashFor(const std::string& directory, dev_t device) {
    const auto data = dataHome();
    const auto home = data ? joinPath(*data, "Trash") : std::string();
    const auto mount = mountHolding(directory);
    bool homeHoldsIt = false;
    if (data && mount) {
        const auto homeMount = mountHolding(existingResolvedPath(home));
        homeHoldsIt = homeMount && homeMount->id == mount->id;
    } else if (data) {
        homeHoldsIt = deviceOf(home) == device;
    }
    if (homeHoldsIt) {
        if (auto made = makeDirectories(home, 0700); !made) return base::failure(made.error());
        if (auto checked = checkTrash(home); !checked) return base::failure(checked.error());
        return Trash{home, {}};
    }
    const auto top = mount ? mount->point : mountPointByDevice(directory, device);
    auto trash = topDirectoryTrash(top);
    if (!trash) return base::failure(trash.error());
    return Trash{*trash, top};
}

// "notes.md", "notes.2.md", "notes.3.md", ...; a long stem is cut (at a character boundary)
// so that the name's .trashinfo still fits in a file name.
std::string candidateName(const std::string& name, int attempt) {
    constexpr size_t longestName = NAME_MAX - std::string_view(".trashinfo").size();
    auto dot = name.rfind('.');
    if (dot == 0 || dot == std::string::npos || name.size() - dot > 16) dot = name.size();
    const auto number = attempt == 1 ? std::string() : '.' + std::to_string(attempt);
    const auto extension = name.substr(dot);
    size_t stemLength = std::min(dot, longestName - number.size() - extension.size());
    while (stemLength > 1 && stemLength < dot && (static_cast<unsigned char>(name[stemLength]) & 0xC0) == 0x80)
        --stemLength;
    return name.substr(0, stemLength) + number + extension;
}

// Moves without ever replacing an entry already in the trash; EEXIST means "try another name".
int moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL) return errno;
    // The file system cannot refuse to replace; the small race is the price of trashing there at all.
    struct stat info;
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

base::Result<void> moveToTrash(const std::string& path) {
    const auto name = lastPathComponent(path);
    // The entry itself is trashed, not what a symbolic link points to.
    const auto directory = standardizedResolvedPath(parentPath(path));
    const auto source = joinPath(directory, name);
    struct stat info;
    if (name.empty() || name == "/" || name == "." || name == "..") return base::failure(trashError(path, EINVAL));
    if (::lstat(source.c_str(), &info) != 0) return base::failure(trashError(path, errno));

    auto trash = trashFor(directory, info.st_dev);
    if (!trash) return base::failure(trashError(path, trash.error().code));

    std::string original = source;
    if (!trash->topDirectory.empty()) {
        original = trash->topDirectory == "/" ? source.substr(1) : source.substr(trash->topDirectory.size() + 1);
    }
    const auto trashInfo = "[Trash Info]\nPath=" + percentEncoded(original) + "\nDeletionDate=" + deletionDate() + "\n";

    const auto infoDirectory = joinPath(trash->directory, "info");
    const auto filesDirectory = joinPath(trash->directory, "files");
    constexpr int maximumAttempts = 10000;
    for (int attempt = 1; attempt <= maximumAttempts; ++attempt) {
        const auto trashedName = candidateName(name, attempt);
        // The .trashinfo comes first and is created exclusively: it reserves the name.
        const auto infoPath = joinPath(infoDirectory, trashedName + ".trashinfo");
        const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return base::failure(trashError(path, errno));
        }
        const auto written = writeAll(fd, trashInfo);
        if (::close(fd) != 0 || !written) {
            const int error = written ? errno : written.error().code;
            ::unlink(infoPath.c_str());
            return base::failure(trashError(path, error));
        }
        const int moved = moveWithoutReplacing(source, joinPath(filesDirectory, trashedName));
        if (moved == 0) return {};
        ::unlink(infoPath.c_str());
        if (moved != EEXIST) return base::failure(trashError(path, moved));
    }
    return base::failure(trashError(path, EEXIST));
}

}  // namespace platform
