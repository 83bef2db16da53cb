#pragma once

#include <optional>
#include <string>

namespace platform {

inline constexpr const char* appGroupIdentifier = "group.com.corvanti.quillary";

// $HOME when it is absolute.
std::optional<std::string> homeDirectory();
// $XDG_DATA_HOME when it is absolute, else $HOME/.local/share when HOME is absolute.
std::optional<std::string> dataHome();
// $XDG_CONFIG_HOME when it is absolute, else $HOME/.config when HOME is absolute.
std::optional<std::string> configHome();

// The shared container directory, created with mode 0700 when missing:
// $XDG_DATA_HOME/<group> when XDG_DATA_HOME is absolute, else $HOME/.local/share/<group>
// when HOME is absolute; none when neither applies or the directory cannot be made.
std::optional<std::string> containerDirectory();

}  // namespace platform
