#include "platform/container.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>

namespace platform {

namespace {

std::optional<std::string> absoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return std::string(value);
}

// mkdir -p, the last level with `mode`.
bool makeDirectories(const std::string& path, mode_t mode) {
    if (isDirectory(path)) return true;
    const auto parent = parentPath(path);
    if (parent != path && !makeDirectories(parent, 0700)) return false;
    return (::mkdir(path.c_str(), mode) == 0 || errno == EEXIST) && isDirectory(path);
}

}  // namespace

std::optional<std::string> appGroupContainer() {
    std::string dataHome;
    if (auto xdg = absoluteEnvironment("XDG_DATA_HOME")) {
        dataHome = *xdg;
    } else if (auto home = absoluteEnvironment("HOME")) {
        dataHome = joinPath(*home, ".local/share");
    } else {
        return std::nullopt;
    }
    auto container = joinPath(dataHome, appGroupIdentifier);
    if (!makeDirectories(container, 0700)) return std::nullopt;
    return container;
}

}  // namespace platform
