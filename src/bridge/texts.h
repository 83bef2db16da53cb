/*
 * Declares the text that the browser-facing ends and the open-request handshake show to people.
 * Messages with no variable part are inline constexpr string_views. Those that embed a value are
 * functions defined in texts.cpp. Being inline constexpr, each constant has a single definition
 * shared by every translation unit and needs no run-time initialization. Each view points at a
 * string literal, so it stays valid for the whole run. The groups follow which side says them:
 * both ends, the extension handler, the native messaging host, and host registration.
 */
#pragma once

#include <string>
#include <string_view>

// What the browser ends and the open-request handshake say to people.
namespace bridge::text {

// Both ends.
inline constexpr std::string_view folderNoLongerAvailable = "Folder no longer available. Reopen the extension.";
std::string unableToRequestWindow(std::string_view writeErrorDescription);
std::string unableToOpenApp(std::string_view appPath, std::string_view launchErrorDescription);
// Why a request for the manager window was not written.
std::string locationNotUTF8(std::string_view printableLocation);
// Lowercase with no period, as is locationNotUTF8, so both give a reason rather than a complete
// message.
inline constexpr std::string_view requestTooLarge = "the request would be larger than the app reads";

// Safari handler.
inline constexpr std::string_view safariContainerUnavailable = "App Group container unavailable.";
inline constexpr std::string_view safariUnsupportedAction = "Unsupported action";
// A longer variant of safariContainerUnavailable that adds what to check.
inline constexpr std::string_view safariOpenContainerUnavailable =
    "Quillary App Group container unavailable. Check Safari extension signing and permissions.";
std::string cannotReadRegistration(std::string_view readErrorDescription);
std::string registrationNotUTF8(std::string_view fileName);
std::string invalidRegisteredAppPath(std::string_view registeredPath);
std::string unexpectedBundleIdentifier(std::string_view bundleIdentifier);
inline constexpr std::string_view registeredAppWithoutIdentifier = "Registered app has no bundle identifier.";
std::string untrustedContainer(std::string_view containerPath);

// Native messaging host.
inline constexpr std::string_view hostContainerUnavailable =
    "Quillary App Group unavailable. Check native helper signing and provisioning.";
inline constexpr std::string_view unreadableFolders = "Unable to read shared Markdown folders. Open the Mac app.";
inline constexpr std::string_view legacyLibraryUnavailable =
    "Shared Markdown library unavailable. Open Corvanti AI Quillary.";
inline constexpr std::string_view unsupportedNativeAction = "Unsupported native action.";
inline constexpr std::string_view invalidNativeMessage = "Invalid native message.";
inline constexpr std::string_view helperPathUnknown = "Unable to determine the native helper executable path.";
std::string helperOutsideApp(std::string_view executablePath);
// A fixed message with no detail of how long was waited.
inline constexpr std::string_view openTimedOut = "Timed out opening Quillary.";
// Browsers drop the connection on a message over 1 MiB, so such a reply is replaced.
inline constexpr std::string_view folderTooLarge =
    "This folder is too large for the browser (more than 1 MB of prompts). Split it into smaller folders.";
// The same 1 MiB browser limit as folderTooLarge, applied to the reply that lists every folder.
inline constexpr std::string_view folderListTooLarge =
    "The folder list is too large for the browser (more than 1 MB). Remove some folders.";

// Host registration with the browsers.
std::string hostMissing(std::string_view hostPath);
// This and manifestPathTooLong are lowercase reasons about an existing manifest file, in the same
// style as manifestOfAnotherProgram.
inline constexpr std::string_view manifestWithoutPath = "not a host manifest with a path";
inline constexpr std::string_view manifestPathTooLong = "its path is longer than any the system can start";
std::string manifestOfAnotherProgram(std::string_view printableHostPath);
std::string hostPathNotUTF8(std::string_view printableHostPath);
// Wraps a reason, which may itself be one of the fragments above, into a full sentence.
std::string hostRegistrationFailed(std::string_view reason);

}  // namespace bridge::text
