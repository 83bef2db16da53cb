#pragma once

#include <optional>
#include <string>

namespace platform {

// The app's per-user defaults of older versions: a JSON object in
// $XDG_CONFIG_HOME/com.corvanti.CorvantiQuillary.CorvantiQuillary/defaults.json
// ($HOME/.config when XDG_CONFIG_HOME is not absolute). Only read, never written.
// A missing key, a value that is not a string or an unreadable file all mean absent.
std::optional<std::string> legacyDefaultsString(const std::string& key);

std::optional<std::string> legacyDefaultsFile();

}  // namespace platform
