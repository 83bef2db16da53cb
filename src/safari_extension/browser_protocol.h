#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The one protocol that the Safari handler and the native messaging host both answer:
// request and reply shapes, the list steps they share and every text they send.
namespace BrowserProtocol {

inline constexpr std::string_view listAction = "list";
inline constexpr std::string_view listFolderAction = "listFolder";
inline constexpr std::string_view openManagerAction = "openManager";

namespace Text {
// Both ends.
inline constexpr std::string_view folderNoLongerAvailable = "Folder no longer available. Reopen the extension.";
std::string unableToRequestWindow(std::string_view writeErrorDescription);
std::string unableToOpenApp(std::string_view appPath, std::string_view launchErrorDescription);

// Safari handler.
inline constexpr std::string_view safariContainerUnavailable = "App Group container unavailable.";
inline constexpr std::string_view safariUnsupportedAction = "Unsupported action";
inline constexpr std::string_view safariOpenContainerUnavailable =
    "Quillary App Group container unavailable. Check Safari extension signing and permissions.";
std::string cannotReadRegistration(std::string_view readErrorDescription);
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
inline constexpr std::string_view openTimedOut = "Timed out opening Quillary.";
// Browsers drop the connection on a message over 1 MiB, so such a reply is replaced.
inline constexpr std::string_view folderTooLarge =
    "This folder is too large for the browser (more than 1 MB of prompts). Split it into smaller folders.";
inline constexpr std::string_view folderListTooLarge =
    "The folder list is too large for the browser (more than 1 MB). Remove some folders.";
}  // namespace Text

struct Request {
    std::string action;
    std::optional<std::string> folderID;  // only when the request holds it as a string

    bool operator==(const Request&) const = default;
};

// A JSON object with a string "action"; none for anything else (not JSON, not an
// object, "action" missing or not a string). Other keys are ignored.
std::optional<Request> decodeRequest(std::string_view json);

struct FolderEntry {
    std::string id;
    std::string name;
    std::vector<std::string> category;  // empty for a top-level folder

    bool operator==(const FolderEntry&) const = default;
};

struct ItemEntry {
    std::string id;
    std::string name;
    std::string content;

    bool operator==(const ItemEntry&) const = default;
};

// {"folders": [...]}
struct FolderListReply {
    std::vector<FolderEntry> folders;

    bool operator==(const FolderListReply&) const = default;
};

// {"items": [...]} or, when something went wrong, {"items": [], "warning": ...}.
struct ItemListReply {
    std::vector<ItemEntry> items;
    std::optional<std::string> warning;

    bool operator==(const ItemListReply&) const = default;

    static ItemListReply warn(std::string_view text) { return {{}, std::string(text)}; }
};

// {"ok": true} or {"ok": false, "error": ...}.
struct CommandResult {
    bool ok = true;
    std::optional<std::string> error;

    bool operator==(const CommandResult&) const = default;

    static CommandResult success() { return {true, std::nullopt}; }
    static CommandResult failure(std::string_view text) { return {false, std::string(text)}; }
};

// The Safari handler's answer to an action it does not know: {"error": ...} without "ok".
struct UnsupportedActionReply {
    bool operator==(const UnsupportedActionReply&) const = default;
};

using Reply = std::variant<FolderListReply, ItemListReply, CommandResult, UnsupportedActionReply>;

// Compact JSON.
std::string encodeReply(const Reply& reply);

enum class ListAction { list, listFolder };

// How one end reads the shared files. The steps around these reads are the same for
// both ends (answerListRequest); what counts as readable and which warning a failure
// gives is each end's own.
class SharedFilesReader {
public:
    virtual ~SharedFilesReader() = default;

    virtual std::string_view containerUnavailableWarning() const = 0;
    // Every folder's entry in file order, or the warning for an unreadable file.
    virtual std::expected<std::vector<FolderEntry>, std::string> folderEntries(const std::string& foldersFile) = 0;
    // The items of the first folder whose id is `folderID`; none when no folder
    // matches (an absent id matches none); or the warning for an unreadable file.
    virtual std::expected<std::optional<std::vector<ItemEntry>>, std::string> folderItems(
        const std::string& foldersFile, const std::optional<std::string>& folderID) = 0;
    // The legacy items; when the file is missing or unreadable, the warning this end
    // gives, or none for an empty list without a warning.
    virtual std::expected<std::vector<ItemEntry>, std::optional<std::string>> legacyItems(
        const std::string& libraryFile) = 0;
};

// "list" and "listFolder": the folder list while "markdown-folders.json" exists,
// else the legacy items for both actions. `containerDirectory` is none when the
// container cannot be located.
Reply answerListRequest(ListAction action, const std::optional<std::string>& folderID,
                        const std::optional<std::string>& containerDirectory, SharedFilesReader& reader);

}  // namespace BrowserProtocol
