#pragma once

#include "base/error.h"

#include <optional>
#include <string>

namespace platform {

inline constexpr const char* bundleDomain = "Bundle";

// The app's bundle identifier: the name its running copies are known by, and the
// folder of its settings of older versions.
inline constexpr const char* appBundleIdentifier = "com.corvanti.CorvantiQuillary.CorvantiQuillary";

// What a bundle says about itself in Contents/Info.json. A key that is missing or
// not a string is absent.
struct BundleInfo {
    std::optional<std::string> identifier;  // CFBundleIdentifier
    std::optional<std::string> version;     // CFBundleShortVersionString
    std::optional<std::string> executable;  // CFBundleExecutable
};

// None when Contents/Info.json cannot be read or does not hold a JSON object.
std::optional<BundleInfo> bundleInfo(const std::string& bundlePath);

// <bundle>/Contents/MacOS/<CFBundleExecutable>; an error when the bundle has no
// readable Info.json or it names no executable.
base::Result<std::string> bundleProgramPath(const std::string& bundlePath);

// The running program's file, symbolic links resolved; none when the system
// cannot tell.
std::optional<std::string> executablePath();

// The bundle the running program belongs to: three levels above its executable
// (<bundle>/Contents/MacOS/<program>).
std::optional<std::string> mainBundlePath();

}  // namespace platform
