#pragma once

#include <optional>
#include <string>

namespace platform {

// Where the app kept its per-user defaults in older versions:
// $XDG_CONFIG_HOME/com.corvanti.CorvantiQuillary.CorvantiQuillary/defaults.json
// ($HOME/.config when XDG_CONFIG_HOME is not absolute); none when neither is absolute.
std::optional<std::string> legacyDefaultsFile();

// A string of that file's JSON object. Only read, never written. A missing key, a value
// that is not a string or an unreadable file all mean absent.
std::optional<std::string> legacyDefaultsString(const std::string& file, const std::string& key);

}  // namespace platform
