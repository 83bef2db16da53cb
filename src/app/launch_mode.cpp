/*
 * Decides how the app may start: whether the environment names a display, and which command-line
 * argument is a URL to act on.
 */
#include "app/launch_mode.h"

#include <cstdlib>

namespace app {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to the empty string counts as unset.
    return value && *value;
}

}  // namespace

bool hasDisplay() { return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY") || isSet("QT_QPA_PLATFORM"); }

std::optional<std::string> urlArgument(const std::vector<std::string>& arguments) {
    for (size_t index = 1; index < arguments.size(); ++index)
        if (arguments[index].find(':') != std::string::npos && !arguments[index].starts_with('-'))
            return arguments[index];
    return std::nullopt;
}

}  // namespace app
