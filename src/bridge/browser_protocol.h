#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The one protocol that the Safari handler and the native messaging host both answer:
// request and reply shapes and the list steps they share; their texts are in bridge/texts.h.
namespace bridge {

inline constexpr std::string_view listAction = "list";
inline constexpr std::string_view listFolderAction = "listFolder";
inline constexpr std::string_view openManagerAction = "openManager";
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

}  // namespace bridge
