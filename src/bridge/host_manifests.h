#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The manifests that tell a browser where our native messaging host is and which
// extensions may start it.
namespace bridge {

inline constexpr std::string_view nativeHostName = "com.corvanti.quillary";
// The manifest's file name in every browser's directory of native messaging hosts.
inline constexpr std::string_view hostManifestFileName = "com.corvanti.quillary.json";

// Chromium-based browsers allow extension origins, Firefox extension ids: one manifest
// cannot serve both.
enum class BrowserFamily { chromium, firefox };

// The extension ids the build allows (cache variables chromiumExtensionIds and
// firefoxExtensionIds).
std::vector<std::string> allowedExtensionIds(BrowserFamily family);

// The manifest for a host at the absolute path `hostPath`, allowing `extensionIds`.
std::string hostManifest(BrowserFamily family, std::string_view hostPath, const std::vector<std::string>& extensionIds);
// The same, allowing the build's extension ids.
std::string hostManifest(BrowserFamily family, std::string_view hostPath);

// <bundle>/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay.
std::string hostExecutableInBundle(std::string_view bundlePath);

// The app bundle around a host executable at
// <app>.app/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay; none elsewhere.
std::optional<std::string> appLocationOfHost(const std::string& executablePath);

}  // namespace bridge
