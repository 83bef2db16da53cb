#include "library/folder_listing_reading.h"

#include "json/base64.h"
#include "json/json_stream.h"
#include "library/record_keys.h"
#include "platform/file_version.h"
#include "platform/files.h"

namespace library {

using json::JsonStream;

namespace {

// Values the listing does not keep are skipped as if they lay this many levels deeper, so
// that one nested close to the limit is refused here and left to the decoder, which counts
// levels its own way.
constexpr int depthMargin = 8;

// The keys of a record met so far. The decoder takes a repeated key's last value; such a
// file is left to it.
class KeysMet {
public:
    bool first(unsigned key) {
        const unsigned bit = 1u << key;
        if (met_ & bit) return false;
        met_ |= bit;
        return true;
    }
    // Whether keys 0 to `count` - 1 were all met.
    bool allBelow(unsigned count) const {
        const unsigned mask = (1u << count) - 1;
        return (met_ & mask) == mask;
    }

private:
    unsigned met_ = 0;
};

// An array of strings `level` down, each passed to `take`.
template <typename Take>
bool readStrings(JsonStream& stream, int level, Take&& take) {
    return stream.array(level, [&] {
        std::string text;
        if (!stream.string(&text)) return false;
        take(std::move(text));
        return true;
    });
}

// An item object `level` down: a string id, name and content, the content checked only.
bool readItem(JsonStream& stream, MarkdownItem& item, int level) {
    enum Key : unsigned { id, name, content, count };
    KeysMet met;
    const bool valid = stream.object(level, [&](std::string_view key) {
        if (key == keys::id) return met.first(id) && stream.string(&item.id);
        if (key == keys::name) return met.first(name) && stream.string(&item.name);
        if (key == keys::content) return met.first(content) && stream.string(nullptr);
        return stream.skipValue(level + 1 + depthMargin);
    });
    return valid && met.allBelow(count);
}

// One folder object, at the second level.
bool readFolder(JsonStream& stream, Folder& folder) {
    constexpr int level = 2;
    // Every key before `required` must be there.
    enum Key : unsigned { id, name, path, bookmark, sortOrder, items, exclusions, required, category = required };
    KeysMet met;
    std::string bookmarkText, sortOrderText;
    const bool valid = stream.object(level, [&](std::string_view key) {
        if (key == keys::id) return met.first(id) && stream.string(&folder.id);
        if (key == keys::name) return met.first(name) && stream.string(&folder.name);
        if (key == keys::path) return met.first(path) && stream.string(&folder.path);
        if (key == keys::bookmark) return met.first(bookmark) && stream.string(&bookmarkText);
        if (key == keys::sortOrder) return met.first(sortOrder) && stream.string(&sortOrderText);
        if (key == keys::items)
            return met.first(items) &&
                   stream.array(level + 1, [&] { return readItem(stream, folder.items.emplace_back(), level + 2); });
        if (key == keys::exclusions)
            return met.first(exclusions) && readStrings(stream, level + 1, [&](std::string&& excluded) {
                       folder.exclusions.insert(std::move(excluded));
                   });
        if (key == keys::category) {
            if (!met.first(category)) return false;
            // Null is the top level, as an absent category.
            if (stream.peek() == 'n') return stream.skipValue(level + 1);
            auto& levels = folder.category.emplace();
            return readStrings(stream, level + 1, [&](std::string&& text) { levels.push_back(std::move(text)); });
        }
        return stream.skipValue(level + 1 + depthMargin);
    });
    if (!valid || !met.allBelow(required)) return false;
    auto bytes = json::base64Decode(bookmarkText);
    auto order = sortOrderFromValue(sortOrderText);
    if (!bytes || !order) return false;
    folder.bookmark = std::move(*bytes);
    folder.sortOrder = *order;
    return true;
}

}  // namespace

std::optional<std::vector<Folder>> readFolderListing(const std::string& path) {
    return platform::readRegularFile(path, platform::largestSharedFile,
                                     [](const platform::OpenedVersion& file) -> std::optional<std::vector<Folder>> {
                                         JsonStream stream(file.fd.get(), 0, file.size, true);
                                         std::vector<Folder> folders;
                                         const bool valid = stream.array(
                                             1, [&] { return readFolder(stream, folders.emplace_back()); });
                                         if (!valid || !stream.atEnd()) return std::nullopt;
                                         return folders;
                                     });
}

}  // namespace library
