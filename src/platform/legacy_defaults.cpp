#include "platform/legacy_defaults.h"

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
    simdjson::dom::parser parser;
    simdjson::dom::object object;
    if (parser.parse(bytes->data(), bytes->size(), false).get(object)) return std::nullopt;
    std::string_view value;
    if (object[key].get(value)) return std::nullopt;
    return std::string(value);
}

}  // namespace platform
