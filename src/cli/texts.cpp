/*
 * Builds the cli::text messages that need a name, option or path placed in them, each by plain
 * concatenation. Nothing here quotes or escapes the inserted text, so callers pass text that is
 * already printable wherever the parameter name says so.
 */
#include "cli/texts.h"

namespace cli::text {

std::string unknownCommand(std::string_view printableName) { return "unknown command " + std::string(printableName); }

std::string unknownOption(std::string_view option) { return "unknown option " + std::string(option); }

std::string optionGivenTwice(std::string_view option) { return std::string(option) + " is given twice"; }

std::string optionNeedsValue(std::string_view option) { return std::string(option) + " needs a value"; }

std::string missingArgument(std::string_view argument) { return "missing " + std::string(argument); }

std::string unexpectedArgument(std::string_view argument) { return "unexpected argument " + std::string(argument); }

// For example, ("ascending|descending", "up") gives "ascending|descending expected, not up".
std::string wordExpected(std::string_view accepted, std::string_view given) {
    return std::string(accepted) + " expected, not " + std::string(given);
}

// Ends with a full stop, unlike the usage problems above, because it is returned as a failure.
std::string noFolderNamed(std::string_view printableName) {
    return "No linked folder has the name or id " + std::string(printableName) + ".";
}

std::string browserRegistered(std::string_view printableHostPath) {
    return "registered (" + std::string(printableHostPath) + ")";
}

std::string browserRegisteredSystemWide(std::string_view printableManifestPath) {
    return "registered system-wide (" + std::string(printableManifestPath) + ")";
}

std::string browserRegisteredElsewhere(std::string_view printableHostPath) {
    // Tells the user how to replace the other registration with this app's own.
    return "registered for another path, " + std::string(printableHostPath) +
           " (moved or another copy of the app); run \"quillary browsers install\" to register this one";
}

std::string browserManifestUnreadable(std::string_view printableManifestPath, std::string_view printableProblem) {
    return "unreadable registration " + std::string(printableManifestPath) + ": " + std::string(printableProblem);
}

std::string manifestRemoved(std::string_view printableManifestPath) {
    return "removed " + std::string(printableManifestPath);
}

std::string manifestLeftAlone(std::string_view printableManifestPath) {
    // Used when uninstall finds a manifest that does not point into a Quillary app, so the file is
    // kept.
    return "left " + std::string(printableManifestPath) + " alone: it does not start the helper of a Quillary app";
}

std::string unknownBrowser(std::string_view printableName) {
    return "unknown browser " + std::string(printableName) + " (see quillary browsers --help)";
}

std::string versionLine(std::string_view version) { return "quillary " + std::string(version); }

// An empty path still yields a readable message: "the version cannot be read from the
// bundle/Contents/Info.json".
std::string unknownVersion(std::string_view bundlePath) {
    return "the version cannot be read from " + std::string(bundlePath.empty() ? "the bundle" : bundlePath) +
           "/Contents/Info.json";
}

}  // namespace cli::text
