/*
 * Builds the user-facing messages that carry a variable part, such as a path, an error description
 * or an identifier, by joining fixed English text around that part. The messages with no variable
 * part live as constants in the header. Each function copies its string_view arguments into a new
 * std::string, so callers may pass views of temporaries. The argument is inserted verbatim, with
 * no escaping or checking of its content.
 */
#include "bridge/texts.h"

namespace bridge::text {

std::string unableToRequestWindow(std::string_view writeErrorDescription) {
    return "Unable to request Quillary window: " + std::string(writeErrorDescription);
}

std::string unableToOpenApp(std::string_view appPath, std::string_view launchErrorDescription) {
    return "Unable to open Quillary at " + std::string(appPath) + ": " + std::string(launchErrorDescription);
}

std::string locationNotUTF8(std::string_view printableLocation) {
    // Lowercase and without a final period, like requestTooLarge in the header, so it reads as a
    // reason and not as a full sentence.
    return "the app's path is not UTF-8 text, which the request cannot carry: " + std::string(printableLocation);
}

std::string cannotReadRegistration(std::string_view readErrorDescription) {
    // Advice follows the read error, so the message ends with a step the user can take.
    return "Cannot read the current Quillary app registration: " + std::string(readErrorDescription) +
           ". Open the current Mac app once and try again.";
}

std::string registrationNotUTF8(std::string_view fileName) {
    // The curly quotes are multibyte UTF-8 characters in the source text, and they reach the
    // result as those bytes.
    return "The file “" + std::string(fileName) + "” is not UTF-8 text";
}

std::string invalidRegisteredAppPath(std::string_view registeredPath) {
    return "Invalid registered Quillary app path: " + std::string(registeredPath);
}

std::string unexpectedBundleIdentifier(std::string_view bundleIdentifier) {
    return "Registered app has an unexpected bundle identifier: " + std::string(bundleIdentifier);
}

std::string untrustedContainer(std::string_view containerPath) {
    return "The Quillary container " + std::string(containerPath) +
           " belongs to another user or others can write to it, so its app registration is not trusted.";
}

std::string helperOutsideApp(std::string_view executablePath) {
    return "Chrome or Firefox is using a native helper outside the current Quillary app: " +
           std::string(executablePath) + ". Re-register the browser against the embedded helper.";
}

std::string hostMissing(std::string_view hostPath) {
    return "The native helper is missing from the Quillary app: " + std::string(hostPath);
}

std::string manifestOfAnotherProgram(std::string_view printableHostPath) {
    // A fragment that starts in lowercase with no subject, like the manifest reasons declared in
    // the header.
    return "left as it is: it starts another program, " + std::string(printableHostPath) +
           "; \"quillary browsers install --force\" replaces it";
}

std::string hostPathNotUTF8(std::string_view printableHostPath) {
    return "The Quillary app at " + std::string(printableHostPath) +
           " cannot be registered because its path is not valid UTF-8 text, which a host manifest (JSON) cannot "
           "hold. Rename its folder and try again.";
}

std::string hostRegistrationFailed(std::string_view reason) {
    return "Unable to register the Quillary native helper with the browsers: " + std::string(reason);
}

}  // namespace bridge::text
