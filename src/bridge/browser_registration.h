#pragma once

#include "base/error.h"
#include "bridge/host_manifests.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Where each browser looks for our host manifest, per user, and putting it there,
// checking it and taking it away again.
namespace bridge {

struct Browser {
    std::string name;    // as people know it: "Google Chrome"
    std::string option;  // as --browser names it: "google-chrome"
    BrowserFamily family;
    // The browser counts as present when one of these exists.
    std::vector<std::string> configurationDirectories;
    std::string manifestDirectory;
    // Where an installed package puts its manifest for every user of the machine.
    std::vector<std::string> systemManifestDirectories;

    bool isPresent() const;
    std::string manifestPath() const;
};

// Google Chrome (stable, beta, unstable), Chromium, Brave, Vivaldi, Microsoft Edge and
// Firefox, under the user's directories as the browsers find them: CHROME_CONFIG_HOME,
// else XDG_CONFIG_HOME, else ~/.config for the Chromium family (values that are not
// absolute paths count as unset); ~/.mozilla for Firefox, whose newer versions keep their
// profiles in $XDG_CONFIG_HOME/mozilla but still read manifests from ~/.mozilla only.
// Empty when HOME is not an absolute path.
std::vector<Browser> knownBrowsers();

// A browser installed as a Snap or a Flatpak: its sandbox keeps it from starting a
// native helper of the system the normal way.
struct SandboxedBrowser {
    std::string name;       // "Chromium (Snap)"
    std::string directory;  // where it keeps its data
};
std::vector<SandboxedBrowser> sandboxedBrowsers();

enum class Registration {
    browserAbsent,         // neither the browser nor a manifest is there
    notRegistered,         // the browser is there, our manifest is not
    registered,            // the manifest starts the host at `hostPath`
    registeredSystemWide,  // no manifest of the user's, but a system-wide one starts the host at `hostPath`
    registeredElsewhere,   // the manifest starts a host at another path (a moved bundle)
    unreadable,            // a file is there that is not a manifest we can read
};

struct RegistrationStatus {
    Registration registration = Registration::browserAbsent;
    std::string registeredPath;  // for registered and registeredElsewhere
    std::string problem;         // for unreadable
    std::string systemManifest;  // for registeredSystemWide
};

// The browser reads the user's manifest first, so only without one does a system-wide one count.
// Paths are compared with symbolic links resolved.
RegistrationStatus registrationStatus(const Browser& browser, const std::string& hostPath);

// The system-wide manifest, as a package installs it, that starts the host at `hostPath`; none
// when there is no such manifest.
std::optional<std::string> systemWideManifest(const Browser& browser, const std::string& hostPath);

// Writes the manifest for a host at `hostPath` atomically, creating the directories it
// needs; a manifest that is already as it would be written is left untouched, and one that
// starts another program (not the helper of an app bundle of ours) is left with an error naming
// it unless `foreign` is replace. A host path that is not UTF-8 is refused: JSON cannot hold it.
enum class ForeignManifest { keep, replace };
base::Result<void> registerHost(const Browser& browser, const std::string& hostPath,
                                ForeignManifest foreign = ForeignManifest::keep);

// Removes the manifest only when its path points into an app bundle of ours; a manifest
// of anyone else stays.
enum class Unregistration { nothingThere, removed, leftForeign };
base::Result<Unregistration> unregisterHost(const Browser& browser);

// The absolute path of the host in the bundle the running program belongs to, links
// resolved; an error when it is not there.
base::Result<std::string> hostOfRunningBundle();
// The same for the bundle at `bundlePath`.
base::Result<std::string> hostOfBundle(const std::string& bundlePath);

// For a browser present, registers the host at `hostPath` unless a system-wide manifest already
// starts it, so an installed app leaves nothing in the user's home. Where one does, the user's
// manifest of a bundle that no longer exists, which the browser would read instead, is removed.
base::Result<void> refreshRegistration(const Browser& browser, const std::string& hostPath);
// refreshRegistration of the host of `bundlePath` with every known browser; the first failure.
base::Result<void> registerHostWithPresentBrowsers(const std::string& bundlePath);

}  // namespace bridge
