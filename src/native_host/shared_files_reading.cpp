#include "native_host/shared_files_reading.h"

#include "bridge/texts.h"
#include "native_host/json_escapes.h"
#include "native_host/json_validation.h"
#include "native_host/mapped_file.h"

#include <simdjson.h>
#include <utility>

namespace native_host {

using bridge::FolderEntry;
using bridge::ItemEntry;
namespace text = bridge::text;
namespace ondemand = simdjson::ondemand;

namespace {

// A string value is taken (decoded); anything else is checked and gives none.
bool takeString(ondemand::value value, std::optional<std::string>& out, int depth) {
    ondemand::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    if (type != ondemand::json_type::string) {
        out.reset();
        return validValue(value, depth);
    }
    std::string_view text;
    if (value.get_string().get(text) != simdjson::SUCCESS) return false;
    out = std::string(text);
    return true;
}

// An array whose every element is a string gives those strings; anything else an empty list.
bool takeCategory(ondemand::value value, std::vector<std::string>& out, int depth) {
    out.clear();
    ondemand::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    if (type != ondemand::json_type::array) return validValue(value, depth);
    ondemand::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) return false;
    bool allStrings = true;
    for (auto element : array) {
        ondemand::value level;
        if (std::move(element).get(level) != simdjson::SUCCESS) return false;
        std::optional<std::string> text;
        if (!takeString(level, text, depth + 1)) return false;
        if (!text) allStrings = false;
        else if (allStrings) out.push_back(std::move(*text));
    }
    if (!allStrings) out.clear();
    return true;
}

// Checks an array of item objects; `shapeOK` says whether it is one.
bool checkItemArray(ondemand::value value, bool& shapeOK, int depth) {
    shapeOK = false;
    ondemand::json_type type;
    if (value.type().get(type) != simdjson::SUCCESS) return false;
    if (type != ondemand::json_type::array) return validValue(value, depth);
    ondemand::array array;
    if (value.get_array().get(array) != simdjson::SUCCESS) return false;
    shapeOK = true;
    for (auto element : array) {
        ondemand::value item;
        if (std::move(element).get(item) != simdjson::SUCCESS) return false;
        ondemand::json_type itemType;
        if (item.type().get(itemType) != simdjson::SUCCESS) return false;
        if (itemType != ondemand::json_type::object) shapeOK = false;
        if (!validValue(item, depth + 1)) return false;
    }
    return true;
}

// The item entries of an array of objects, the array `depth` levels down; an object
// without a string "id", "name" or "content" is left out. Fails on anything else.
bool takeItems(ondemand::array array, std::vector<ItemEntry>& items, int depth) {
    for (auto element : array) {
        ondemand::object object;
        if (element.get_object().get(object) != simdjson::SUCCESS) return false;
        std::optional<std::string> id, name, content;
        for (auto result : object) {
            ondemand::field field;
            std::string_view key;
            if (std::move(result).get(field) != simdjson::SUCCESS ||
                field.unescaped_key().get(key) != simdjson::SUCCESS)
                return false;
            auto* target = key == "id" ? &id : key == "name" ? &name : key == "content" ? &content : nullptr;
            if (target ? !takeString(field.value(), *target, depth + 1) : !validValue(field.value(), depth + 1))
                return false;
        }
        if (id && name && content) items.push_back({std::move(*id), std::move(*name), std::move(*content)});
    }
    return true;
}

bool atEnd(ondemand::document& document) { return document.current_location().error() == simdjson::OUT_OF_BOUNDS; }

struct FolderFields {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::vector<std::string> category;
    // The "items" value as written, and whether it is an array of objects.
    std::string_view itemsText;
    bool itemsShapeOK = false;
};

enum class Take { entry, items };

// One folder object, every value checked; a key given twice counts with its last value.
bool readFolder(ondemand::document& document, ondemand::object object, Take take, FolderFields& fields) {
    constexpr int depth = 2;
    for (auto result : object) {
        ondemand::field field;
        std::string_view key;
        if (std::move(result).get(field) != simdjson::SUCCESS || field.unescaped_key().get(key) != simdjson::SUCCESS)
            return false;
        ondemand::value& value = field.value();
        bool ok;
        if (key == "id") {
            ok = takeString(value, fields.id, depth);
        } else if (take == Take::entry && key == "name") {
            ok = takeString(value, fields.name, depth);
        } else if (take == Take::entry && key == "category") {
            ok = takeCategory(value, fields.category, depth);
        } else if (take == Take::items && key == "items") {
            const char* start = value.raw_json_token().data();
            ok = checkItemArray(value, fields.itemsShapeOK, depth);
            const char* end;
            if (ok && document.current_location().get(end) == simdjson::SUCCESS)
                fields.itemsText = {start, static_cast<size_t>(end - start)};
            else ok = false;
        } else {
            ok = validValue(value, depth);
        }
        if (!ok) return false;
    }
    return true;
}

// Walks "markdown-folders.json": an array of objects, all of it valid JSON. Calls
// `visit` with each folder's fields; false means unreadable.
template <typename Visit>
bool walkFolders(const MappedFile& file, Take take, Visit&& visit) {
    if (!validEscapes(file.bytes())) return false;
    ondemand::parser parser;
    ondemand::document document;
    if (parser.iterate(file.padded()).get(document) != simdjson::SUCCESS) return false;
    ondemand::array folders;
    if (document.get_array().get(folders) != simdjson::SUCCESS) return false;
    for (auto element : folders) {
        ondemand::object object;
        if (element.get_object().get(object) != simdjson::SUCCESS) return false;
        FolderFields fields;
        if (!readFolder(document, object, take, fields)) return false;
        visit(std::move(fields));
    }
    return atEnd(document);
}

std::optional<std::vector<ItemEntry>> itemsFromArrayText(const MappedFile& file, std::string_view text) {
    ondemand::parser parser;
    ondemand::document document;
    const simdjson::padded_string_view padded(text.data(), text.size(), file.capacityFrom(text.data()));
    if (parser.iterate(padded).get(document) != simdjson::SUCCESS) return std::nullopt;
    ondemand::array array;
    if (document.get_array().get(array) != simdjson::SUCCESS) return std::nullopt;
    std::vector<ItemEntry> items;
    if (!takeItems(array, items, 1) || !atEnd(document)) return std::nullopt;
    return items;
}

}  // namespace

std::string_view HostSharedFilesReader::containerUnavailableWarning() const { return text::hostContainerUnavailable; }

std::expected<std::vector<FolderEntry>, std::string> HostSharedFilesReader::folderEntries(
    const std::string& foldersFile) {
    const auto unreadable = std::unexpected(std::string(text::unreadableFolders));
    auto file = MappedFile::open(foldersFile);
    if (!file) return unreadable;
    std::vector<FolderEntry> entries;
    const bool readable = walkFolders(*file, Take::entry, [&](FolderFields&& fields) {
        if (fields.id && fields.name)
            entries.push_back({std::move(*fields.id), std::move(*fields.name), std::move(fields.category)});
    });
    if (!readable) return unreadable;
    return entries;
}

std::expected<std::optional<std::vector<ItemEntry>>, std::string> HostSharedFilesReader::folderItems(
    const std::string& foldersFile, const std::optional<std::string>& folderID) {
    const auto unreadable = std::unexpected(std::string(text::unreadableFolders));
    auto file = MappedFile::open(foldersFile);
    if (!file) return unreadable;
    std::optional<FolderFields> match;
    const bool readable = walkFolders(*file, Take::items, [&](FolderFields&& fields) {
        if (!match && folderID && fields.id == folderID) match = std::move(fields);
    });
    if (!readable) return unreadable;
    if (!match || !match->itemsShapeOK) return std::optional<std::vector<ItemEntry>>();
    // The whole file has been checked; only now are the chosen folder's items decoded.
    auto items = itemsFromArrayText(*file, match->itemsText);
    if (!items) return unreadable;
    return items;
}

std::expected<std::vector<ItemEntry>, std::optional<std::string>> HostSharedFilesReader::legacyItems(
    const std::string& libraryFile) {
    const auto unavailable = std::unexpected(std::optional<std::string>(text::legacyLibraryUnavailable));
    auto file = MappedFile::open(libraryFile);
    if (!file) return unavailable;
    ondemand::parser parser;
    ondemand::document document;
    ondemand::array array;
    std::vector<ItemEntry> items;
    if (!validEscapes(file->bytes()) || parser.iterate(file->padded()).get(document) != simdjson::SUCCESS ||
        document.get_array().get(array) != simdjson::SUCCESS || !takeItems(array, items, 1) || !atEnd(document))
        return unavailable;
    return items;
}

}  // namespace native_host
