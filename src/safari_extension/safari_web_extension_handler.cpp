/*
 * Answers one request from the page script. The first input item's message is decoded into a
 * request, and each reply is encoded under the same key as the only item returned through the
 * context. List requests are answered from the shared container's files by a reader that fails a
 * whole file on any bad record. An open-manager request checks the container, the registration
 * file and the app it names before it asks for the manager window, and that reply may come later
 * from a launch completion.
 */
#include "safari_extension/safari_web_extension_handler.h"

#include "bridge/browser_protocol.h"
#include "bridge/open_request.h"
#include "bridge/texts.h"
#include "library/library_store.h"
#include "library/records_json.h"
#include "platform/bundle.h"
#include "platform/container.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "platform/text_ordering.h"

#include <simdjson.h>

namespace safari_extension {

using namespace bridge;

namespace {

// The domain of a registration file that is not text.
constexpr const char* registrationTextDomain = "Text";

// The reply goes back under the key the request came in under, and handing it over ends the
// request.
void sendReply(ExtensionContext& context, const Reply& reply) {
    ExtensionItem item;
    item.userInfo.emplace();
    (*item.userInfo)[extensionMessageKey] = encodeReply(reply);
    std::vector<ExtensionItem> items;
    items.push_back(std::move(item));
    context.completeRequestReturningItems(std::move(items));
}

// The page script's message; an empty request when there is none or it is no dictionary.
Request incomingRequest(const ExtensionContext& context) {
    // Only the first item is read. No items, no userInfo, no message key, or a message that fails
    // to decode each give a default Request.
    const auto& items = context.inputItems();
    if (items.empty() || !items.front().userInfo) return {};
    const auto& userInfo = *items.front().userInfo;
    const auto message = userInfo.find(extensionMessageKey);
    if (message == userInfo.end()) return {};
    return decodeRequest(message->second).value_or(Request{});
}

// The second argument asks for the padding that simdjson's parser needs after the data. A read
// failure is passed on with its own error.
base::Result<std::vector<library::Folder>> readFolders(const std::string& foldersFile) {
    auto bytes = platform::readFile(foldersFile, simdjson::SIMDJSON_PADDING);
    if (!bytes) return base::failure(bytes.error());
    return library::decodeFolders(std::move(*bytes));
}

std::vector<ItemEntry> itemEntries(const std::vector<library::MarkdownItem>& items) {
    std::vector<ItemEntry> entries;
    entries.reserve(items.size());
    for (const auto& item : items) entries.push_back({item.id, item.name, item.content.text()});
    return entries;
}

// The shared files as the app itself decodes them: one bad folder or item makes the
// whole file unreadable, and the failure's own description becomes the warning.
class StrictFilesReader : public SharedFilesReader {
public:
    std::string_view containerUnavailableWarning() const override { return text::safariContainerUnavailable; }

    std::expected<std::vector<FolderEntry>, std::string> folderEntries(const std::string& foldersFile) override {
        auto folders = readFolders(foldersFile);
        // A read or decode failure becomes the error's message text. A folder without a category
        // gets an empty list.
        if (!folders) return std::unexpected(folders.error().message);
        std::vector<FolderEntry> entries;
        entries.reserve(folders->size());
        for (auto& folder : *folders)
            entries.push_back(
                {std::move(folder.id), std::move(folder.name), folder.category.value_or(std::vector<std::string>{})});
        return entries;
    }

    std::expected<std::optional<std::vector<ItemEntry>>, std::string> folderItems(
        const std::string& foldersFile, const std::optional<std::string>& folderID) override {
        // The file is read and decoded again on each call. An absent folderID, or one that no
        // folder has, gives nullopt rather than an error. With duplicate ids the first folder
        // wins.
        auto folders = readFolders(foldersFile);
        if (!folders) return std::unexpected(folders.error().message);
        for (const auto& folder : *folders)
            if (folderID && folder.id == *folderID) return itemEntries(folder.items);
        return std::nullopt;
    }

    std::expected<std::vector<ItemEntry>, std::optional<std::string>> legacyItems(
        const std::string& libraryFile) override {
        // Unlike the folder calls, a missing or unreadable library file and one that fails to
        // decode both give an empty list, so no error leaves here.
        auto bytes = platform::readFile(libraryFile, simdjson::SIMDJSON_PADDING);
        if (!bytes) return std::vector<ItemEntry>{};
        auto items = library::decodeItems(*bytes);
        if (!items) return std::vector<ItemEntry>{};
        return itemEntries(*items);
    }
};

// The app-path file is read with no padding and with largestRegistration as its limit. Bytes that
// are not UTF-8 fail in the Text domain with code 1.
base::Result<std::string> readRegistration(const std::string& containerDirectory) {
    // A path, so far shorter than this.
    constexpr size_t largestRegistration = 64 * 1024;
    auto text =
        platform::readFile(platform::joinPath(containerDirectory, bridge::appPathFileName), 0, largestRegistration);
    if (!text) return text;
    if (!simdjson::validate_utf8(text->data(), text->size()))
        return base::failure({registrationTextDomain, 1, text::registrationNotUTF8(bridge::appPathFileName)});
    return text;
}

// Each check sends a failure and returns, in this order: the container is found, it is private,
// the registration is readable, the trimmed path is absolute, the resolved path ends in .app, and
// an existing app has the app's own bundle identifier.
void openManager(const std::shared_ptr<ExtensionContext>& context) {
    const auto container = platform::containerDirectory();
    if (!container) return sendReply(*context, CommandResult::failure(text::safariOpenContainerUnavailable));
    // Another user who can write there could name a program of theirs to be started as this user.
    if (!platform::isPrivateDirectory(*container))
        return sendReply(*context, CommandResult::failure(text::untrustedContainer(*container)));

    const auto registration = readRegistration(*container);
    if (!registration)
        return sendReply(*context, CommandResult::failure(text::cannotReadRegistration(registration.error().message)));

    // Trimming lets a registration that ends in a newline still start with the slash. A relative
    // path is refused before any resolving.
    const std::string registeredPath(platform::trimWhitespaceAndNewlines(*registration));
    if (!registeredPath.starts_with('/'))
        return sendReply(*context, CommandResult::failure(text::invalidRegisteredAppPath(registeredPath)));
    const auto appLocation = platform::standardizedResolvedPath(registeredPath);
    if (platform::pathExtension(appLocation) != "app")
        return sendReply(*context, CommandResult::failure(text::invalidRegisteredAppPath(registeredPath)));

    // Only the app itself is started. A location where nothing is passes here; the launch reports it.
    if (platform::entryExists(appLocation)) {
        const auto info = platform::bundleInfo(appLocation);
        if (!info || !info->identifier)
            return sendReply(*context, CommandResult::failure(std::string(text::registeredAppWithoutIdentifier)));
        if (*info->identifier != platform::appBundleIdentifier)
            return sendReply(*context, CommandResult::failure(text::unexpectedBundleIdentifier(*info->identifier)));
    }

    // The completion holds a copy of the shared context, which keeps it alive after this call
    // returns, and sends success or the launch error.
    const auto outcome =
        bridge::requestManagerWindow(*container, appLocation, [context, appLocation](base::Result<void> launched) {
            sendReply(*context,
                      launched ? CommandResult::success()
                               : CommandResult::failure(text::unableToOpenApp(appLocation, launched.error().message)));
        });
    // If the request was not written, the failure is sent here. If a running instance was
    // activated, success is sent now. Any other outcome sends nothing here and leaves the reply to
    // the completion.
    if (const auto* notWritten = std::get_if<bridge::RequestNotWritten>(&outcome))
        return sendReply(*context, CommandResult::failure(text::unableToRequestWindow(notWritten->error.message)));
    if (std::holds_alternative<bridge::InstanceActivated>(outcome)) sendReply(*context, CommandResult::success());
}

}  // namespace

void SafariWebExtensionHandler::beginRequestWithExtensionContext(std::shared_ptr<ExtensionContext> context) {
    const auto request = incomingRequest(*context);
    // Both list actions share answerListRequest and a strict reader, and the container directory
    // is passed on as it is returned, found or not. Every other action, including a default
    // request, gets the unsupported-action reply.
    if (request.action == listAction || request.action == listFolderAction) {
        StrictFilesReader reader;
        const auto action = request.action == listAction ? ListAction::list : ListAction::listFolder;
        return sendReply(*context, answerListRequest(action, request.folderID, platform::containerDirectory(), reader));
    }
    if (request.action == openManagerAction) return openManager(context);
    sendReply(*context, UnsupportedActionReply{});
}

}  // namespace safari_extension
