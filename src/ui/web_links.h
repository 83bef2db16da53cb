#pragma once

#include <QUrl>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The footer's links to the maker's web site. Both tell the site which app, version
// and system the visitor comes from.
namespace ui {

inline constexpr const char* unknownVersion = "Unknown";

using QueryItems = std::vector<std::pair<std::string, std::string>>;

struct WebLinkContext {
    std::string appType;
    std::string version;
};

// https://<makerWebHost><path>?app_type=…&app_version=…&<extra items>
QUrl makerURL(const WebLinkContext& context, const std::string& path, const QueryItems& extraItems = {});
QUrl updatesURL(const WebLinkContext& context);
QUrl trialURL(const WebLinkContext& context, const std::string& operatingSystemVersion);

// "major.minor.patch" from a kernel release such as "6.1.0-18-amd64"; missing numbers are 0.
std::string versionNumbers(std::string_view release);
// The running kernel's version as versionNumbers gives it.
std::string operatingSystemVersion();

// The bundle's CFBundleShortVersionString, or "Unknown".
std::string bundleVersion(const std::optional<std::string>& bundlePath);

}  // namespace ui
