/*
 * Speaks the JSON protocol shared by the browser ends. decodeRequest turns request text into a
 * Request with simdjson. encodeReply visits the Reply variant and writes one compact object.
 * answerListRequest picks between the folders file and the legacy library file, reading through
 * the caller's SharedFilesReader, and turns each read failure into an item list that carries a
 * warning.
 */
#include "bridge/browser_protocol.h"

#include "bridge/texts.h"
#include "json/writer.h"
#include "library/library_store.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <simdjson.h>

namespace bridge {

std::optional<Request> decodeRequest(std::string_view json) {
    simdjson::dom::parser parser;
    // simdjson needs padding past the end of its input, so the text is copied into a padded
    // buffer.
    const simdjson::padded_string padded(json);
    simdjson::dom::object object;
    // Malformed JSON and a top level that is not an object both end in the same none.
    if (parser.parse(padded).get_object().get(object) != simdjson::SUCCESS) return std::nullopt;

    // A repeated key counts with its last value, as in a dictionary built from the text.
    std::optional<simdjson::dom::element> action;
    std::optional<simdjson::dom::element> folderID;
    for (auto field : object) {
        if (field.key == "action") action = field.value;
        else if (field.key == "folderID") folderID = field.value;
    }
    // Only a bad or missing action rejects the request; a folderID that is not a string is
    // dropped.
    if (!action || !action->is_string()) return std::nullopt;

    // value_unsafe is sound here because is_string was checked just above.
    Request request{std::string(action->get_string().value_unsafe()), std::nullopt};
    if (folderID && folderID->is_string()) request.folderID = std::string(folderID->get_string().value_unsafe());
    return request;
}

namespace {

void writeStrings(json::JsonWriter& writer, const std::vector<std::string>& strings) {
    writer.beginArray();
    for (const auto& text : strings) writer.string(text);
    writer.endArray();
}

struct ReplyEncoder {
    json::JsonWriter& writer;

    void operator()(const FolderListReply& reply) const {
        writer.key("folders").beginArray();
        for (const auto& folder : reply.folders) {
            writer.beginObject().key("id").string(folder.id).key("name").string(folder.name).key("category");
            writeStrings(writer, folder.category);
            writer.endObject();
        }
        writer.endArray();
    }

    void operator()(const ItemListReply& reply) const {
        writer.key("items").beginArray();
        for (const auto& item : reply.items) {
            writer.beginObject()
                .key("id")
                .string(item.id)
                .key("name")
                .string(item.name)
                .key("content")
                .string(item.content)
                .endObject();
        }
        writer.endArray();
        if (reply.warning) writer.key("warning").string(*reply.warning);
    }

    void operator()(const CommandResult& reply) const {
        writer.key("ok").boolean(reply.ok);
        if (reply.error) writer.key("error").string(*reply.error);
    }

    // This reply alone carries no "ok" key.
    void operator()(const UnsupportedActionReply&) const { writer.key("error").string(text::safariUnsupportedAction); }
};

}  // namespace

std::string encodeReply(const Reply& reply) {
    std::string json;
    // A folder's prompts can near a megabyte: one allocation instead of doubling up to it.
    if (const auto* items = std::get_if<ItemListReply>(&reply)) {
        size_t size = 64;
        // Each item is estimated at its three strings plus 40 bytes for keys and punctuation. For
        // example, one item with an id of 3, a name of 5 and content of 100 bytes gives 64 + 148 =
        // 212, and reserve asks for 225. Escaping can still exceed this; the string then grows as
        // usual.
        for (const auto& item : items->items) size += 40 + item.id.size() + item.name.size() + item.content.size();
        json.reserve(size + size / 16);
    }
    json::JsonWriter writer(json);
    writer.beginObject();
    // Each alternative writes only its keys; the one enclosing object is opened and closed around
    // it.
    std::visit(ReplyEncoder{writer}, reply);
    writer.endObject();
    return json;
}

Reply answerListRequest(ListAction action, const std::optional<std::string>& folderID,
                        const std::optional<std::string>& containerDirectory, SharedFilesReader& reader) {
    // Even a folder list request gets an item list here, since that shape is the one that carries
    // a warning.
    if (!containerDirectory) return ItemListReply::warn(reader.containerUnavailableWarning());

    const auto foldersFile = platform::joinPath(*containerDirectory, library::foldersFileName);
    // Whether the folders file exists decides the format. An unreadable folders file gives a
    // warning and never falls back to the legacy file.
    if (platform::entryExists(foldersFile)) {
        if (action == ListAction::list) {
            auto folders = reader.folderEntries(foldersFile);
            if (!folders) return ItemListReply::warn(folders.error());
            return FolderListReply{std::move(*folders)};
        }
        auto items = reader.folderItems(foldersFile, folderID);
        if (!items) return ItemListReply::warn(items.error());
        // The outer layer reports a failed read; an empty inner value means no folder had the id.
        if (!*items) return ItemListReply::warn(text::folderNoLongerAvailable);
        return ItemListReply{std::move(**items), std::nullopt};
    }

    auto legacy = reader.legacyItems(platform::joinPath(*containerDirectory, library::libraryFileName));
    // The error here is itself optional. When it is none, the reply is {"items": []} with no
    // warning key.
    if (!legacy) return ItemListReply{{}, legacy.error()};
    return ItemListReply{std::move(*legacy), std::nullopt};
}

}  // namespace bridge
