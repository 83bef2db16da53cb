/*
 * Finds where each supported browser reads its per-user native messaging host manifest, and
 * writes, checks and removes the manifest that starts our host. knownBrowsers builds the Browser
 * records from the home and configuration directories. registrationStatus, registerHost and
 * unregisterHost read the user's manifest with a size cap and get its "path" through
 * registeredPath. They then either compare that path with the host path after resolving links, or
 * use isOurHost to test whether it points into one of our app bundles. refreshRegistration
 * combines these: where a system-wide manifest already starts the host it only clears a stale user
 * manifest, and otherwise it writes the user's manifest.
 */
#include "bridge/browser_registration.h"

#include "bridge/texts.h"
#include "json/flat_object.h"
#include "platform/bundle.h"
#include "platform/container.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/printable_text.h"

#include <simdjson.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace bridge {

using base::failure;
using base::Result;

namespace {

// One row of the table below, which knownBrowsers turns into a Browser; the views point at
// literals, so the table can be constexpr.
struct ChromiumBrowser {
    std::string_view name;
    std::string_view option;
    std::string_view directory;        // its user data directory in the configuration home
    std::string_view systemDirectory;  // its system-wide manifests; empty when it has none of ours
};

// Listed in the order knownBrowsers returns them; the three channels share one system directory,
// so a matching manifest there counts for each of them.
constexpr ChromiumBrowser chromiumBrowsers[] = {
    {"Google Chrome", "google-chrome", "google-chrome", "/etc/opt/chrome/native-messaging-hosts"},
    {"Google Chrome Beta", "google-chrome-beta", "google-chrome-beta", "/etc/opt/chrome/native-messaging-hosts"},
    {"Google Chrome Unstable", "google-chrome-unstable", "google-chrome-unstable",
     "/etc/opt/chrome/native-messaging-hosts"},
    {"Chromium", "chromium", "chromium", "/etc/chromium/native-messaging-hosts"},
    {"Brave", "brave", "BraveSoftware/Brave-Browser", {}},
    {"Vivaldi", "vivaldi", "vivaldi", {}},
    {"Microsoft Edge", "microsoft-edge", "microsoft-edge", {}},
};

// Where a Snap or Flatpak browser keeps its data, below the home directory.
constexpr std::pair<std::string_view, std::string_view> sandboxedPlaces[] = {
    {"Chromium (Snap)", "snap/chromium"},
    {"Firefox (Snap)", "snap/firefox"},
    {"Google Chrome (Flatpak)", ".var/app/com.google.Chrome"},
    {"Chromium (Flatpak)", ".var/app/org.chromium.Chromium"},
    {"Brave (Flatpak)", ".var/app/com.brave.Browser"},
    {"Vivaldi (Flatpak)", ".var/app/com.vivaldi.Vivaldi"},
    {"Microsoft Edge (Flatpak)", ".var/app/com.microsoft.Edge"},
    {"Firefox (Flatpak)", ".var/app/org.mozilla.firefox"},
};

// Far above any manifest (a few hundred bytes, a few KB with many extension ids); a larger
// file in its place is not one of ours and is not read whole.
constexpr size_t manifestSizeLimit = 16 * 1024;

// Yields none when the variable is unset, empty or relative, so callers fall back exactly as if it
// were unset.
std::optional<std::string> absoluteEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return std::nullopt;
    return std::string(value);
}

// Chromium's own rule for its configuration home.
std::optional<std::string> chromiumConfigHome() {
    // An absolute CHROME_CONFIG_HOME wins; otherwise configHome, which may also be none and leaves
    // knownBrowsers to use ~/.config.
    if (auto chrome = absoluteEnvironment("CHROME_CONFIG_HOME")) return chrome;
    return platform::configHome();
}

// Tries the path as written and with links resolved, so a link whose own name or whose target has
// the helper layout counts as ours either way.
bool isOurHost(const std::string& path) {
    return appLocationOfHost(platform::standardizedPath(path)) ||
           appLocationOfHost(platform::standardizedResolvedPath(path));
}

// The manifest's "path", or why there is none. A path the system could not start is refused
// before anything resolves it: that costs a lookup per component.
Result<std::string> registeredPath(const std::string& manifest) {
    // Text that is not a flat JSON object and an object without a string "path" both end in the
    // same manifestWithoutPath error.
    const auto object = json::readFlatObject(manifest);
    auto path = object ? object->string("path") : std::nullopt;
    if (!path) return failure({platform::bundleDomain, 1, std::string(text::manifestWithoutPath)});
    // With a PATH_MAX of 4096, for example, a 5000-byte path fails here before any caller resolves
    // it.
    if (path->size() >= PATH_MAX) return failure({platform::bundleDomain, 1, std::string(text::manifestPathTooLong)});
    return std::move(*path);
}

// The error with the file it concerns named first.
base::Error aboutFile(const std::string& path, base::Error error) {
    // Only the message changes: "Permission denied" for /a/b.json becomes "/a/b.json: Permission
    // denied", with the domain and code kept.
    error.message = path + ": " + error.message;
    return error;
}

// The user's manifest hides a system-wide one: one left by a bundle that is gone goes, so that
// the browser reaches the helper the system-wide one starts.
Result<void> removeManifestOfMissingBundle(const Browser& browser) {
    const auto path = browser.manifestPath();
    const auto manifest = platform::readFile(path, simdjson::SIMDJSON_PADDING, manifestSizeLimit);
    // Any read failure, a missing file included, leaves things as they are and counts as success.
    if (!manifest) return {};
    const auto hostPath = registeredPath(*manifest);
    // Only a manifest whose host has our bundle layout and no longer exists goes; an unparsable
    // manifest, another program's, or one whose helper is still there stays.
    if (!hostPath || !isOurHost(*hostPath) || ::access(hostPath->c_str(), F_OK) == 0) return {};
    if (::unlink(path.c_str()) != 0) return failure(aboutFile(path, base::posixError(errno)));
    return {};
}

}  // namespace

// For Firefox either the legacy or the XDG directory is enough.
bool Browser::isPresent() const {
    for (const auto& directory : configurationDirectories)
        if (platform::isDirectory(directory)) return true;
    return false;
}

// The single file that every function here reads, writes or removes for this browser.
std::string Browser::manifestPath() const { return platform::joinPath(manifestDirectory, hostManifestFileName); }

std::vector<Browser> knownBrowsers() {
    const auto home = platform::homeDirectory();
    // Without a home directory no browser is returned, so the system-wide directories are not
    // consulted either.
    if (!home) return {};
    std::vector<Browser> browsers;
    const auto configHome = chromiumConfigHome().value_or(platform::joinPath(*home, ".config"));
    for (const auto& chromium : chromiumBrowsers) {
        const auto userData = platform::joinPath(configHome, chromium.directory);
        std::vector<std::string> systemDirectories;
        // An empty systemDirectory gives an empty list, so systemWideManifest never matches and
        // refreshRegistration always writes the user's manifest for that browser.
        if (!chromium.systemDirectory.empty()) systemDirectories.emplace_back(chromium.systemDirectory);
        // The user data directory serves both as the presence test and as the parent of
        // NativeMessagingHosts.
        browsers.push_back({std::string(chromium.name),
                            std::string(chromium.option),
                            BrowserFamily::chromium,
                            {userData},
                            platform::joinPath(userData, "NativeMessagingHosts"),
                            std::move(systemDirectories)});
    }
    // Firefox is present through either directory, but its manifest goes only under ~/.mozilla;
    // the XDG one ignores CHROME_CONFIG_HOME.
    const auto legacyFirefox = platform::joinPath(*home, ".mozilla");
    const auto xdgFirefox =
        platform::joinPath(platform::configHome().value_or(platform::joinPath(*home, ".config")), "mozilla");
    browsers.push_back({"Firefox",
                        "firefox",
                        BrowserFamily::firefox,
                        {legacyFirefox, xdgFirefox},
                        platform::joinPath(legacyFirefox, "native-messaging-hosts"),
                        {"/usr/lib/mozilla/native-messaging-hosts", "/usr/lib64/mozilla/native-messaging-hosts"}});
    return browsers;
}

std::vector<SandboxedBrowser> sandboxedBrowsers() {
    const auto home = platform::homeDirectory();
    if (!home) return {};
    std::vector<SandboxedBrowser> found;
    for (const auto& [name, place] : sandboxedPlaces) {
        auto directory = platform::joinPath(*home, place);
        // Only existing directories are listed, in table order.
        if (platform::isDirectory(directory)) found.push_back({std::string(name), std::move(directory)});
    }
    return found;
}

RegistrationStatus registrationStatus(const Browser& browser, const std::string& hostPath) {
    const auto manifest = platform::readFile(browser.manifestPath(), simdjson::SIMDJSON_PADDING, manifestSizeLimit);
    if (!manifest) {
        // Any failure other than a missing file, such as no permission or a file over the size
        // cap, is reported as unreadable with the read error's message.
        if (manifest.error() != base::posixError(ENOENT))
            return {Registration::unreadable, {}, manifest.error().message, {}};
        if (auto system = systemWideManifest(browser, hostPath))
            return {Registration::registeredSystemWide, {}, {}, std::move(*system)};
        // With no manifest of any kind, presence alone separates notRegistered from browserAbsent.
        return {browser.isPresent() ? Registration::notRegistered : Registration::browserAbsent, {}, {}, {}};
    }
    auto path = registeredPath(*manifest);
    if (!path) return {Registration::unreadable, {}, path.error().message, {}};
    // Both sides are resolved, so a host reached through a link counts as registered; any other
    // path, such as that of a moved bundle, is registeredElsewhere and kept for display.
    const bool here = platform::standardizedResolvedPath(*path) == platform::standardizedResolvedPath(hostPath);
    return {here ? Registration::registered : Registration::registeredElsewhere, std::move(*path), {}, {}};
}

// Tries the directories in order, skipping files it cannot read, and returns the first whose path
// resolves to the host; for Firefox, /usr/lib comes before /usr/lib64.
std::optional<std::string> systemWideManifest(const Browser& browser, const std::string& hostPath) {
    for (const auto& directory : browser.systemManifestDirectories) {
        auto manifestPath = platform::joinPath(directory, hostManifestFileName);
        const auto manifest = platform::readFile(manifestPath, simdjson::SIMDJSON_PADDING, manifestSizeLimit);
        if (!manifest) continue;
        const auto path = registeredPath(*manifest);
        if (path && platform::standardizedResolvedPath(*path) == platform::standardizedResolvedPath(hostPath))
            return manifestPath;
    }
    return std::nullopt;
}

Result<void> registerHost(const Browser& browser, const std::string& hostPath, ForeignManifest foreign) {
    if (!simdjson::validate_utf8(hostPath.data(), hostPath.size()))
        return failure({platform::bundleDomain, 1, text::hostPathNotUTF8(platform::printable(hostPath))});
    const auto manifest = hostManifest(browser.family, hostPath);
    if (const auto existing =
            platform::readFile(browser.manifestPath(), simdjson::SIMDJSON_PADDING, manifestSizeLimit)) {
        // A byte-identical manifest is not rewritten, so its time and permissions stay.
        if (*existing == manifest) return {};
        const auto path = registeredPath(*existing);
        // Only a readable path outside our bundles, with keep, refuses; a manifest without a
        // usable path, or one of another bundle of ours, is overwritten.
        if (path && !isOurHost(*path) && foreign == ForeignManifest::keep)
            return failure(
                aboutFile(browser.manifestPath(),
                          {platform::bundleDomain, 1, text::manifestOfAnotherProgram(platform::printable(*path))}));
    }
    // Writing is tried only when the directories exist; either error is returned with the manifest
    // path in front.
    auto written = platform::makeDirectories(browser.manifestDirectory, 0755);
    if (written)
        written = platform::writeFileAtomically(browser.manifestPath(), manifest, 0644,
                                                platform::ExistingPermissions::replace);
    return written ? written : failure(aboutFile(browser.manifestPath(), written.error()));
}

Result<Unregistration> unregisterHost(const Browser& browser) {
    const auto path = browser.manifestPath();
    const auto manifest = platform::readFile(path, simdjson::SIMDJSON_PADDING, manifestSizeLimit);
    if (!manifest) {
        // A missing manifest is not an error: there is nothing to undo.
        if (manifest.error() == base::posixError(ENOENT)) return Unregistration::nothingThere;
        return failure(aboutFile(path, manifest.error()));
    }
    const auto hostPath = registeredPath(*manifest);
    // An unparsable manifest and another program's are both reported as leftForeign and kept.
    if (!hostPath || !isOurHost(*hostPath)) return Unregistration::leftForeign;
    if (::unlink(path.c_str()) != 0) return failure(aboutFile(path, base::posixError(errno)));
    return Unregistration::removed;
}

Result<std::string> hostOfBundle(const std::string& bundlePath) {
    // The bundle path is resolved before the helper path is built from it, and the helper is
    // resolved again because it may itself be a link.
    const auto host = hostExecutableInBundle(platform::standardizedResolvedPath(bundlePath));
    // A helper that is missing or not executable gives hostMissing with the unresolved path.
    if (::access(host.c_str(), X_OK) != 0) return failure({platform::bundleDomain, 1, text::hostMissing(host)});
    return platform::standardizedResolvedPath(host);
}

Result<std::string> hostOfRunningBundle() {
    const auto bundle = platform::mainBundlePath();
    if (!bundle) return failure({platform::bundleDomain, 1, std::string(text::helperPathUnknown)});
    return hostOfBundle(*bundle);
}

Result<void> refreshRegistration(const Browser& browser, const std::string& hostPath) {
    // An absent browser is skipped as a success, so no directories are created for it.
    if (!browser.isPresent()) return {};
    // When a system-wide manifest starts the host, nothing is written; only a user manifest that
    // would hide it is cleared.
    if (systemWideManifest(browser, hostPath)) return removeManifestOfMissingBundle(browser);
    return registerHost(browser, hostPath);
}

Result<void> registerHostWithPresentBrowsers(const std::string& bundlePath) {
    const auto host = hostOfBundle(bundlePath);
    if (!host) return failure(host.error());
    Result<void> outcome;
    for (const auto& browser : knownBrowsers()) {
        // Every browser is tried, even after a failure; outcome only takes a failure while it
        // still holds success, so if the second and fifth fail, the second's error is returned.
        if (auto refreshed = refreshRegistration(browser, *host); !refreshed && outcome) outcome = refreshed;
    }
    return outcome;
}

}  // namespace bridge
