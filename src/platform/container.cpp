/*
 * Finds per-user directories from environment variables, accepting only absolute values, and makes
 * the shared container directory under the data home.
 */
#include "platform/container.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <cstdlib>

namespace platform {

namespace {

std::optional<std::string> absoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // An unset, empty or relative value counts as absent.
    if (!value || value[0] != '/') return std::nullopt;
    return std::string(value);
}

}  // namespace

std::optional<std::string> homeDirectory() { return absoluteEnvironment("HOME"); }

std::optional<std::string> dataHome() {
    if (auto xdg = absoluteEnvironment("XDG_DATA_HOME")) return xdg;
    if (auto home = absoluteEnvironment("HOME")) return joinPath(*home, ".local/share");
    return std::nullopt;
}

std::optional<std::string> configHome() {
    if (auto xdg = absoluteEnvironment("XDG_CONFIG_HOME")) return xdg;
    if (auto home = absoluteEnvironment("HOME")) return joinPath(*home, ".config");
    return std::nullopt;
}

std::optional<std::string> containerDirectory() {
    const auto data = dataHome();
    if (!data) return std::nullopt;
    auto container = joinPath(*data, appGroupIdentifier);
    // The path is returned only once the directory exists; if it cannot be created, there is none.
    if (!makeDirectories(container, 0700)) return std::nullopt;
    return container;
}

}  // namespace platform
