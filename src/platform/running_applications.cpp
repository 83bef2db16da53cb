/*
 * Scans /proc for processes whose resolved executable lies directly in a bundle's Contents/MacOS
 * folder. The bundle's info must match the identifier and name that same executable. Each numeric
 * /proc entry is examined through its exe link and its stat file. Entries that cannot be read are
 * skipped. The result is sorted by pid because readdir returns entries in no set order.
 */
#include "platform/running_applications.h"

#include "platform/bundle.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <charconv>
#include <dirent.h>
#include <unistd.h>

namespace platform {

namespace {

std::optional<pid_t> processId(std::string_view name) {
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // Trailing characters and non-positive values are rejected, so entries like "self" or "0" are
    // not taken for processes.
    if (error != std::errc() || end != name.data() + name.size() || pid <= 0) return std::nullopt;
    return pid;
}

std::optional<std::string> processExecutable(const std::string& processDirectory) {
    char buffer[4096];
    const auto length = ::readlink(joinPath(processDirectory, "exe").c_str(), buffer, sizeof buffer);
    // readlink adds no terminator, and a length that fills the buffer may be cut short, so it is
    // refused. Targets that do not start with '/' are refused as well.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof buffer || buffer[0] != '/') return std::nullopt;
    return standardizedResolvedPath(std::string_view(buffer, static_cast<size_t>(length)));
}

// The state letter follows the command name in parentheses, which may itself hold
// spaces and parentheses, so look after the last ')'.
bool isTerminated(const std::string& processDirectory) {
    const auto stat = readFile(joinPath(processDirectory, "stat"));
    // A process that ended between the listing and this read has no readable stat, so it counts as
    // terminated.
    if (!stat) return true;
    const auto close = stat->rfind(')');
    // `close + 2` skips the ')' and the single space after it to reach the state letter.
    if (close == std::string::npos || close + 2 >= stat->size()) return true;
    const char state = (*stat)[close + 2];
    return state == 'Z' || state == 'X' || state == 'x';
}

}  // namespace

std::vector<RunningApplication> runningApplications(const std::string& bundleIdentifier) {
    std::vector<RunningApplication> found;
    DIR* proc = ::opendir("/proc");
    if (!proc) return found;
    while (const dirent* entry = ::readdir(proc)) {
        const auto pid = processId(entry->d_name);
        if (!pid) continue;
        const auto directory = joinPath("/proc", entry->d_name);
        const auto executable = processExecutable(directory);
        if (!executable) continue;
        const auto macOS = parentPath(*executable);
        const auto contents = parentPath(macOS);
        // Only executables exactly two levels below Contents/MacOS pass; for example,
        // /Apps/X.app/Contents/MacOS/x gives the bundle /Apps/X.app.
        if (lastPathComponent(macOS) != "MacOS" || lastPathComponent(contents) != "Contents") continue;
        const auto bundle = parentPath(contents);
        const auto info = bundleInfo(bundle);
        // Comparing with the bundle's named executable leaves out other binaries in the same MacOS
        // folder.
        if (!info || info->identifier != bundleIdentifier || info->executable != lastPathComponent(*executable))
            continue;
        found.push_back({*pid, isTerminated(directory), bundle});
    }
    ::closedir(proc);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.pid < b.pid; });
    return found;
}

}  // namespace platform
