#include "platform/legacy_defaults.h"

#include "json/flat_object.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cstdlib>
#include <simdjson.h>

namespace platform {

std::optional<std::string> legacyDefaultsFile() {
    std::string configHome;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/') {
        configHome = xdg;
    } else if (const char* home = std::getenv("HOME"); home && home[0] == '/') {
        configHome = joinPath(home, ".config");
    } else {
        return std::nullopt;
    }
    return joinPath(joinPath(configHome, "com.corvanti.CorvantiQuillary.CorvantiQuillary"), "defaults.json");
}

std::optional<std::string> legacyDefaultsString(const std::string& file, const std::string& key) {
    auto bytes = readFile(file, simdjson::SIMDJSON_PADDING);
    if (!bytes) return std::nullopt;
    const auto object = json::readFlatObject(*bytes);
    if (!object) return std::nullopt;
    return object->string(key);
}

}  // namespace platform
