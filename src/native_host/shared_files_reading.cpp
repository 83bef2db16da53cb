#include "native_host/shared_files_reading.h"

#include "bridge/texts.h"
#include "json/json_stream.h"
#include "library/record_keys.h"
#include "platform/file_version.h"
#include "platform/files.h"

#include <utility>

namespace native_host {

using bridge::FolderEntry;
using bridge::ItemEntry;
using json::JsonStream;
namespace text = bridge::text;
namespace keys = library::keys;

namespace {

using platform::OpenedVersion;

// A string value is taken (decoded); anything else is checked and gives none.
bool takeString(JsonStream& stream, std::optional<std::string>& out, int level) {
    if (stream.peek() != '"') {
        out.reset();
        return stream.skipValue(level);
    }
    if (!out) out.emplace();
    return stream.string(&*out);
}

// An array whose every element is a string gives those strings; anything else an empty list.
bool takeCategory(JsonStream& stream, std::vector<std::string>& out, int level) {
    out.clear();
    if (stream.peek() != '[') return stream.skipValue(level);
    bool allStrings = true;
    const bool valid = stream.array(level, [&] {
        if (stream.peek() != '"') {
            allStrings = false;
            return stream.skipValue(level + 1);
        }
        if (!allStrings) return stream.string(nullptr);
        return stream.string(&out.emplace_back());
    });
    if (!allStrings) out.clear();
    return valid;
}

// An array of item objects `level` down; an object without a string "id", "name" or
// "content" is left out. Fails on anything else.
bool takeItems(JsonStream& stream, std::vector<ItemEntry>& items, int level) {
    return stream.array(level, [&] {
        std::optional<std::string> id, name, content;
        if (stream.peek() != '{') return false;
        const bool valid = stream.object(level + 1, [&](std::string_view key) {
            auto* target = key == keys::id        ? &id
                           : key == keys::name    ? &name
                           : key == keys::content ? &content
                                                  : nullptr;
            return target ? takeString(stream, *target, level + 2) : stream.skipValue(level + 2);
        });
        if (valid && id && name && content) items.push_back({std::move(*id), std::move(*name), std::move(*content)});
        return valid;
    });
}

// Checks a value; `shapeOK` says whether it is an array of objects.
bool checkItemArray(JsonStream& stream, bool& shapeOK, int level) {
    shapeOK = stream.peek() == '[';
    if (!shapeOK) return stream.skipValue(level);
    return stream.array(level, [&] {
        if (stream.peek() != '{') shapeOK = false;
        return stream.skipValue(level + 1);
    });
}

struct FolderFields {
    std::optional<std::string> id;
    std::optional<std::string> name;
    std::vector<std::string> category;
    // Where the "items" value lies in the file, and whether it is an array of objects.
    uint64_t itemsStart = 0;
    uint64_t itemsEnd = 0;
    bool itemsShapeOK = false;
};

enum class Take { entry, items };

// One folder object, every value checked; a key given twice counts with its last value.
bool readFolder(JsonStream& stream, Take take, FolderFields& fields) {
    constexpr int level = 2;
    if (stream.peek() != '{') return false;
    return stream.object(level, [&](std::string_view key) {
        if (key == keys::id) return takeString(stream, fields.id, level + 1);
        if (take == Take::entry && key == keys::name) return takeString(stream, fields.name, level + 1);
        if (take == Take::entry && key == keys::category) return takeCategory(stream, fields.category, level + 1);
        if (take == Take::items && key == keys::items) {
            stream.peek();
            fields.itemsStart = stream.offset();
            const bool valid = checkItemArray(stream, fields.itemsShapeOK, level + 1);
            fields.itemsEnd = stream.offset();
            return valid;
        }
        return stream.skipValue(level + 1);
    });
}

// Reads "markdown-folders.json" in one pass: an array of objects, all of it valid JSON.
// Calls `visit` with each folder's fields; false means unreadable.
template <typename Visit>
bool walkFolders(const OpenedVersion& file, Take take, Visit&& visit) {
    JsonStream stream(file.fd.get(), 0, file.size, true);
    const bool valid = stream.array(1, [&] {
        FolderFields fields;
        if (!readFolder(stream, take, fields)) return false;
        visit(std::move(fields));
        return true;
    });
    return valid && stream.atEnd();
}

}  // namespace

std::string_view HostSharedFilesReader::containerUnavailableWarning() const { return text::hostContainerUnavailable; }

std::expected<std::vector<FolderEntry>, std::string> HostSharedFilesReader::folderEntries(
    const std::string& foldersFile) {
    auto entries = platform::readRegularFile(
        foldersFile, platform::largestSharedFile,
        [](const OpenedVersion& file) -> std::optional<std::vector<FolderEntry>> {
            std::vector<FolderEntry> entries;
            const bool readable = walkFolders(file, Take::entry, [&](FolderFields&& fields) {
                if (fields.id && fields.name)
                    entries.push_back({std::move(*fields.id), std::move(*fields.name), std::move(fields.category)});
            });
            if (!readable) return std::nullopt;
            return entries;
        });
    if (!entries) return std::unexpected(std::string(text::unreadableFolders));
    return std::move(*entries);
}

std::expected<std::optional<std::vector<ItemEntry>>, std::string> HostSharedFilesReader::folderItems(
    const std::string& foldersFile, const std::optional<std::string>& folderID) {
    using Items = std::optional<std::vector<ItemEntry>>;
    auto items = platform::readRegularFile(
        foldersFile, platform::largestSharedFile, [&](const OpenedVersion& file) -> std::optional<Items> {
            std::optional<FolderFields> match;
            const bool readable = walkFolders(file, Take::items, [&](FolderFields&& fields) {
                if (!match && folderID && fields.id == folderID) match = std::move(fields);
            });
            if (!readable) return std::nullopt;
            if (!match || !match->itemsShapeOK) return Items();
            // The whole file has been checked; only now are the chosen folder's items read again and decoded.
            JsonStream stream(file.fd.get(), match->itemsStart, match->itemsEnd - match->itemsStart, false);
            std::vector<ItemEntry> items;
            if (!takeItems(stream, items, 1) || !stream.atEnd()) return std::nullopt;
            return Items(std::move(items));
        });
    if (!items) return std::unexpected(std::string(text::unreadableFolders));
    return std::move(*items);
}

std::expected<std::vector<ItemEntry>, std::optional<std::string>> HostSharedFilesReader::legacyItems(
    const std::string& libraryFile) {
    auto items = platform::readRegularFile(libraryFile, platform::largestSharedFile,
                                           [](const OpenedVersion& file) -> std::optional<std::vector<ItemEntry>> {
                                               JsonStream stream(file.fd.get(), 0, file.size, true);
                                               std::vector<ItemEntry> items;
                                               if (!takeItems(stream, items, 1) || !stream.atEnd()) return std::nullopt;
                                               return items;
                                           });
    if (!items) return std::unexpected(std::optional<std::string>(text::legacyLibraryUnavailable));
    return std::move(*items);
}

}  // namespace native_host
