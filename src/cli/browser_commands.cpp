/*
 * Carries out the browsers subcommand. It picks browsers from the known list, either all of them
 * or the one named by --browser. It then reports on, writes or deletes each one's native-host
 * manifest through the bridge registration calls. Status and install first look up the host of the
 * running bundle and return that lookup's error when it fails, while uninstall does not need it. A
 * failure for one browser is printed on standard error and the loop goes on, so the others are
 * still handled, and the command then fails as a whole with status 1. Paths and messages pass
 * through printable before they are written.
 */
#include "cli/browser_commands.h"

#include "bridge/browser_registration.h"
#include "cli/texts.h"
#include "platform/printable_text.h"

#include <algorithm>
#include <iostream>

namespace cli {

using base::failure;
using base::Result;
using bridge::Browser;
using platform::printable;

namespace {

// Writes one "name: state" line to standard output; per-browser errors go to std::cerr directly
// instead.
void printLine(const Browser& browser, std::string_view state) { std::cout << browser.name << ": " << state << '\n'; }

// One line per chosen browser whatever its state. Only when no --browser was given (allBrowsers)
// does it also list the sandboxed browsers, each with a fixed note rather than a checked state.
Result<void> status(const std::vector<Browser>& browsers, bool allBrowsers) {
    const auto host = bridge::hostOfRunningBundle();
    if (!host) return failure(host.error());
    for (const auto& browser : browsers) {
        const auto status = bridge::registrationStatus(browser, *host);
        // There is no default case, so a Registration value not listed here prints nothing for
        // that browser.
        switch (status.registration) {
            case bridge::Registration::browserAbsent:
                printLine(browser, text::browserAbsent);
                break;
            case bridge::Registration::notRegistered:
                printLine(browser, text::browserNotRegistered);
                break;
            case bridge::Registration::registered:
                printLine(browser, text::browserRegistered(printable(status.registeredPath)));
                break;
            case bridge::Registration::registeredSystemWide:
                printLine(browser, text::browserRegisteredSystemWide(printable(status.systemManifest)));
                break;
            case bridge::Registration::registeredElsewhere:
                printLine(browser, text::browserRegisteredElsewhere(printable(status.registeredPath)));
                break;
            case bridge::Registration::unreadable:
                // Shows which manifest file could not be read, together with the reason.
                printLine(browser, text::browserManifestUnreadable(printable(browser.manifestPath()),
                                                                   printable(status.problem)));
                break;
        }
    }
    if (allBrowsers) {
        for (const auto& sandboxed : bridge::sandboxedBrowsers())
            std::cout << sandboxed.name << ": " << text::sandboxedBrowser << '\n';
    }
    return {};
}

// Every browser set up for this user, or the one named whether it is set up or not.
Result<void> install(const std::vector<Browser>& browsers, bool allBrowsers, bridge::ForeignManifest foreign) {
    const auto host = bridge::hostOfRunningBundle();
    if (!host) return failure(host.error());
    Result<void> outcome;
    bool any = false;
    for (const auto& browser : browsers) {
        // In all-browsers mode a browser that is not installed is skipped silently. A browser
        // named with --browser is attempted even when it is absent.
        if (allBrowsers && !browser.isPresent()) continue;
        any = true;
        if (auto registered = bridge::registerHost(browser, *host, foreign); !registered) {
            std::cerr << browser.name << ": " << printable(registered.error().message) << '\n';
            // The failure is recorded and the loop continues. Every failure sets the same message,
            // so it does not matter which one is kept.
            outcome = failure({commandLineDomain, 1, std::string(text::notAllRegistered)});
            continue;
        }
        // Reports the running bundle's host path, the path that was just registered.
        printLine(browser, text::browserRegistered(printable(*host)));
    }
    // Reached when every browser was skipped as absent. The result is noBrowserFound with status
    // 1, even though no registration failed.
    if (!any) return failure({commandLineDomain, 1, std::string(text::noBrowserFound)});
    return outcome;
}

// Tries every chosen browser whether or not it is installed, and needs no host path.
Result<void> uninstall(const std::vector<Browser>& browsers) {
    Result<void> outcome;
    bool any = false;
    for (const auto& browser : browsers) {
        const auto removed = bridge::unregisterHost(browser);
        if (!removed) {
            std::cerr << browser.name << ": " << printable(removed.error().message) << '\n';
            outcome = failure({commandLineDomain, 1, std::string(text::notAllUnregistered)});
            continue;
        }
        // nothingThere counts as no work done, so it neither prints a line nor sets any.
        if (*removed == bridge::Unregistration::nothingThere) continue;
        any = true;
        // Any result other than removed is reported as a manifest left alone.
        printLine(browser, *removed == bridge::Unregistration::removed
                               ? text::manifestRemoved(printable(browser.manifestPath()))
                               : text::manifestLeftAlone(printable(browser.manifestPath())));
    }
    // The nothing-to-remove note appears only when no browser printed a line and none failed, so
    // it never sits beside an error.
    if (!any && outcome) std::cout << text::nothingToRemove << '\n';
    return outcome;
}

}  // namespace

Result<void> browsers(const Invocation& invocation) {
    auto chosen = bridge::knownBrowsers();
    // An empty known-browser list is reported as an unknown home directory.
    if (chosen.empty()) return failure({commandLineDomain, 1, std::string(text::homeUnknown)});
    const auto name = invocation.value("--browser");
    if (name) {
        // Keeps only the browser whose option equals the --browser value. A name that matches none
        // is a usage error, status 2, in the usage domain so the caller prints the usage line.
        std::erase_if(chosen, [&](const Browser& browser) { return browser.option != *name; });
        if (chosen.empty()) return failure({std::string(usageErrorDomain), 2, text::unknownBrowser(printable(*name))});
    }
    // Relies on the parser having checked arguments[0] against status|install|uninstall; any other
    // word reaching here is handled as uninstall.
    const auto& action = invocation.arguments[0];
    // !name turns "no --browser given" into all-browsers mode.
    if (action == "status") return status(chosen, !name);
    if (action == "install")
        return install(chosen, !name,
                       invocation.has("--force") ? bridge::ForeignManifest::replace : bridge::ForeignManifest::keep);
    return uninstall(chosen);
}

}  // namespace cli
