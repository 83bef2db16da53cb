/*
 * Finds the defaults file that older versions kept under the configuration home and reads single
 * string values from its JSON object. When any step yields nothing, the result is nothing.
 */
#include "platform/legacy_defaults.h"

#include "json/flat_object.h"
#include "platform/bundle.h"
#include "platform/container.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <cstdlib>
#include <simdjson.h>

namespace platform {

std::optional<std::string> legacyDefaultsFile() {
    const auto config = configHome();
    if (!config) return std::nullopt;
    return joinPath(joinPath(*config, appBundleIdentifier), "defaults.json");
}

std::optional<std::string> legacyDefaultsString(const std::string& file, const std::string& key) {
    // The read adds simdjson's padding, so the parser may safely read past the last byte of the
    // file.
    auto bytes = readFile(file, simdjson::SIMDJSON_PADDING);
    if (!bytes) return std::nullopt;
    const auto object = json::readFlatObject(*bytes);
    if (!object) return std::nullopt;
    return object->string(key);
}

}  // namespace platform
