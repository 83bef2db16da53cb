/*
 * Converts library records to and from JSON. Decoding parses a whole document with a simdjson DOM
 * parser and checks that its root is an array. It then builds folders or items one element at a
 * time, failing on the first bad one with a message that names its place, such as "Folder 2
 * “Notes”, item 3". Encoding goes through json::JsonWriter, either into one string reserved from a
 * size estimate or in 64 KiB chunks handed to a sink. Item texts are decompressed one at a time
 * into a reused buffer.
 */
#include "library/records_json.h"

#include "json/base64.h"
#include "json/reading.h"
#include "json/writer.h"
#include "library/record_keys.h"
#include "platform/memory.h"

#include <algorithm>
#include <cstdint>

using base::failure;
using base::Result;
using simdjson::dom::element_type;

namespace library {

namespace {

// Allocates the parser's document for this input before parsing, so that the huge-page hints reach
// its buffers. When the input exceeds the parser's maximum capacity or allocation fails, the hints
// are skipped and parsing goes ahead.
Result<simdjson::dom::element> parseArray(simdjson::dom::parser& parser, const std::string& json,
                                          std::string_view what) {
    // The parse fills a copy of every string and a tape of every value, both fresh memory:
    // allocated here, so that a large document's may ask for huge pages.
    const size_t capacity = std::max(json.size(), simdjson::dom::MINIMAL_DOCUMENT_CAPACITY);
    if (capacity <= parser.max_capacity() && parser.doc.allocate(capacity) == simdjson::SUCCESS) {
        // For example, a 3,000,000-byte file hints 5,000,000 bytes of strings and 24,000,000 bytes
        // of tape, one 64-bit word per input byte.
        platform::preferHugePages(parser.doc.string_buf.get(), capacity * 5 / 3);
        platform::preferHugePages(parser.doc.tape.get(), capacity * sizeof(std::uint64_t));
    }
    auto root = json::parse(parser, json);
    // A parse error is passed on as it is; a root of another type fails with `what` in its
    // message.
    if (!root) return root;
    return json::expect(*root, element_type::ARRAY, what);
}

Result<MarkdownItem> decodeItem(simdjson::dom::element element, const std::string& where) {
    auto object = json::expect(element, element_type::OBJECT, where);
    if (!object) return failure(object.error());
    MarkdownItem item;
    // The first field that requiredString rejects ends decoding with its error.
    for (auto [key, field] : {std::pair{keys::id, &item.id}, {keys::name, &item.name}}) {
        // value_unsafe is used because expect has already confirmed an object.
        auto text = json::requiredString(object->get_object().value_unsafe(), key, where);
        if (!text) return failure(text.error());
        field->assign(*text);
    }
    auto content = json::requiredString(object->get_object().value_unsafe(), keys::content, where);
    if (!content) return failure(content.error());
    // Whether the content is compressed is decided by PromptText's process-wide switch.
    item.content = PromptText(*content);
    return item;
}

}  // namespace

Result<std::vector<MarkdownItem>> decodeItemArray(simdjson::dom::array array, const std::string& where) {
    std::vector<MarkdownItem> items;
    items.reserve(array.size());
    size_t index = 0;
    for (auto element : array) {
        // Positions count from 1. An empty `where` gives "Item 1"; decodeFolder's gives, for
        // example, "Folder 2 “Notes”, item 1".
        auto item = decodeItem(element, (where.empty() ? "Item " : where + "item ") + std::to_string(++index));
        if (!item) return failure(item.error());
        items.push_back(std::move(*item));
    }
    return items;
}

namespace {

Result<std::vector<std::string>> decodeStrings(simdjson::dom::array array, const std::string& where) {
    std::vector<std::string> strings;
    strings.reserve(array.size());
    size_t index = 0;
    for (auto element : array) {
        ++index;
        auto text = json::expect(element, element_type::STRING, where + " element " + std::to_string(index));
        if (!text) return failure(text.error());
        strings.emplace_back(text->get_string().value_unsafe());
    }
    return strings;
}

Result<Folder> decodeFolder(simdjson::dom::element element, size_t index) {
    std::string where = "Folder " + std::to_string(index);
    auto checked = json::expect(element, element_type::OBJECT, where);
    if (!checked) return failure(checked.error());
    const auto object = checked->get_object().value_unsafe();
    // The name is looked up only to label messages, before it is checked. If it is missing or not
    // a string, the label stays "Folder N".
    if (std::string_view name; json::lastValue(object, keys::name).get(name) == simdjson::SUCCESS) {
        where += " “";
        where += name;
        where += "”";
    }

    Folder folder;
    for (auto [key, field] :
         {std::pair{keys::id, &folder.id}, {keys::name, &folder.name}, {keys::path, &folder.path}}) {
        auto text = json::requiredString(object, key, where);
        if (!text) return failure(text.error());
        field->assign(*text);
    }

    auto bookmark = json::requiredString(object, keys::bookmark, where);
    if (!bookmark) return failure(bookmark.error());
    auto bytes = json::base64Decode(*bookmark);
    // The decoding error is replaced by a message that names the folder.
    if (!bytes) return failure(json::shapeError(where + ": \"bookmark\" is not valid Base64."));
    folder.bookmark = std::move(*bytes);

    auto sortOrder = json::requiredString(object, keys::sortOrder, where);
    if (!sortOrder) return failure(sortOrder.error());
    auto order = sortOrderFromValue(*sortOrder);
    // The message quotes the rejected value.
    if (!order)
        return failure(json::shapeError(where +
                                        ": \"sortOrder\" must be \"ascending\", \"descending\" or \"custom\", not \"" +
                                        std::string(*sortOrder) + "\"."));
    folder.sortOrder = *order;

    auto items = json::required(object, keys::items, element_type::ARRAY, where);
    if (!items) return failure(items.error());
    auto decodedItems = decodeItemArray(items->get_array().value_unsafe(), where + ", ");
    if (!decodedItems) return failure(decodedItems.error());
    folder.items = std::move(*decodedItems);

    auto exclusions = json::required(object, keys::exclusions, element_type::ARRAY, where);
    if (!exclusions) return failure(exclusions.error());
    auto excluded = decodeStrings(exclusions->get_array().value_unsafe(), where + ": \"exclusions\"");
    if (!excluded) return failure(excluded.error());
    folder.exclusions.insert(std::make_move_iterator(excluded->begin()), std::make_move_iterator(excluded->end()));

    simdjson::dom::element category;
    // The category key is optional: a missing or null value leaves folder.category unset, while
    // any value that is not an array fails the folder.
    if (json::lastValue(object, keys::category).get(category) == simdjson::SUCCESS && !category.is_null()) {
        auto array = json::expect(category, element_type::ARRAY, where + ": \"category\"");
        if (!array) return failure(array.error());
        auto levels = decodeStrings(array->get_array().value_unsafe(), where + ": \"category\"");
        if (!levels) return failure(levels.error());
        folder.category = std::move(*levels);
    }
    return folder;
}

// A reserve size, not an exact one: 2 for the brackets, 160 per folder and 40 per item for keys
// and punctuation, bookmarks at 4/3 for Base64, and contents at 11/10 of their uncompressed size.
// For example, a folder with a 1-byte name, a 10-byte path and a 30-byte bookmark, holding one
// item with a 36-byte id, a 10-byte name and 1000 bytes of content, gives 2+160+1+10+40 +
// 40+36+10+1100 = 1399.
size_t estimatedSize(const auto& folders) {
    size_t size = 2;
    for (const auto& folder : folders) {
        size += 160 + folder.name.size() + folder.path.size() + folder.bookmark.size() * 4 / 3;
        for (const auto& item : folder.items)
            size += 40 + item.id.size() + item.name.size() + item.content.size() * 11 / 10;
        for (const auto& excluded : folder.exclusions) size += 4 + excluded.size();
        if (folder.category)
            for (const auto& level : *folder.category) size += 4 + level.size();
    }
    return size;
}

}  // namespace

// textBuffer is overwritten by the next item's text, so the view only has to last until string()
// has taken it.
void writeItem(json::JsonWriter& writer, const MarkdownItem& item, std::string& textBuffer) {
    writer.beginObject()
        .key(keys::id)
        .string(item.id)
        .key(keys::name)
        .string(item.name)
        .key(keys::content)
        .string(item.content.view(textBuffer));
    writer.endObject();
}

void writeFolder(json::JsonWriter& writer, const Folder& folder) {
    writer.beginObject()
        .key(keys::id)
        .string(folder.id)
        .key(keys::name)
        .string(folder.name)
        .key(keys::path)
        .string(folder.path)
        .key(keys::bookmark)
        .string(json::base64Encode(folder.bookmark))
        .key(keys::sortOrder)
        .string(sortOrderValue(folder.sortOrder))
        .key(keys::items)
        .beginArray();
    // One buffer per folder, reused by each of its items.
    std::string textBuffer;
    for (const auto& item : folder.items) writeItem(writer, item, textBuffer);
    writer.endArray().key(keys::exclusions).beginArray();
    for (const auto& excluded : folder.exclusions) writer.string(excluded);
    writer.endArray();
    // The category key is written only when it is set, matching decodeFolder, which reads a
    // missing key as unset.
    if (folder.category) {
        writer.key(keys::category).beginArray();
        for (const auto& level : *folder.category) writer.string(level);
        writer.endArray();
    }
    writer.endObject();
}

namespace {

std::string encodeFolderRange(const auto& folders) {
    std::string out;
    // Reserving the estimate up front spares the string repeated growth while writing.
    out.reserve(estimatedSize(folders));
    json::JsonWriter writer(out);
    writer.beginArray();
    for (const auto& folder : folders) writeFolder(writer, folder);
    writer.endArray();
    return out;
}

}  // namespace

std::string encodeFolders(const std::vector<Folder>& folders) { return encodeFolderRange(folders); }

Result<void> encodeFolderList(const FolderList& folders, const platform::ByteSink& write) {
    // A small buffer, used again and again, stays in memory already mapped; the whole text
    // at once would take fresh pages, whose faults cost more than the encoding itself.
    constexpr size_t chunkBytes = 64 * 1024;
    std::string buffer;
    buffer.reserve(2 * chunkBytes);
    // written starts as a success. After the first failing write, later chunks are dropped but
    // encoding runs to the end, and that first error is returned.
    Result<void> written;
    json::JsonWriter writer(
        buffer,
        [&](std::string_view chunk) {
            if (written) written = write(chunk);
        },
        chunkBytes);
    writer.beginArray();
    for (const auto& folder : folders) writeFolder(writer, folder);
    // flush hands over the last part, which is smaller than a chunk.
    writer.endArray().flush();
    return written;
}

std::string encodeItems(const std::vector<MarkdownItem>& items) {
    std::string out;
    json::JsonWriter writer(out);
    writer.beginArray();
    std::string textBuffer;
    for (const auto& item : items) writeItem(writer, item, textBuffer);
    writer.endArray();
    return out;
}

namespace {

// Takes parseArray's result, which is already known to be an array when it succeeds. Folders are
// numbered from 1 in messages.
Result<std::vector<Folder>> decodeFolderArray(const Result<simdjson::dom::element>& root) {
    if (!root) return failure(root.error());
    const auto array = root->get_array().value_unsafe();
    std::vector<Folder> folders;
    folders.reserve(array.size());
    size_t index = 0;
    for (auto element : array) {
        auto folder = decodeFolder(element, ++index);
        if (!folder) return failure(folder.error());
        folders.push_back(std::move(*folder));
    }
    return folders;
}

}  // namespace

Result<std::vector<Folder>> decodeFolders(const std::string& json) {
    simdjson::dom::parser parser;
    return decodeFolderArray(parseArray(parser, json, "The folder list"));
}

Result<std::vector<Folder>> decodeFolders(std::string&& json) {
    simdjson::dom::parser parser;
    const auto root = parseArray(parser, json, "The folder list");
    // The parsed document holds copies of all it needs.
    std::string().swap(json);
    return decodeFolderArray(root);
}

Result<std::vector<MarkdownItem>> decodeItems(const std::string& json) {
    simdjson::dom::parser parser;
    auto root = parseArray(parser, json, "The item list");
    if (!root) return failure(root.error());
    // Top-level items get messages starting "Item 1".
    return decodeItemArray(root->get_array().value_unsafe(), "");
}

Result<std::set<std::string>> decodeStringSet(const std::string& json) {
    simdjson::dom::parser parser;
    auto root = parseArray(parser, json, "The list");
    if (!root) return failure(root.error());
    auto strings = decodeStrings(root->get_array().value_unsafe(), "The list");
    if (!strings) return failure(strings.error());
    // Duplicate strings collapse into one entry of the set.
    return std::set<std::string>(std::make_move_iterator(strings->begin()), std::make_move_iterator(strings->end()));
}

}  // namespace library
