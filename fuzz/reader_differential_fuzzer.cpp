// Wayrelay's streaming reader against simdjson's strict DOM parse of the same bytes: the
// same verdict (readable or not) for the folder file and the legacy file, and the same
// folders and items under the lenient rules, read here from the parsed document. And the
// command line's streaming listing against the app's strict decoder of the same bytes.

#include "library/folder_listing_reading.h"
#include "library/records_json.h"
#include "native_host/shared_files_reading.h"

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <simdjson.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace simdjson;
using bridge::FolderEntry;
using bridge::ItemEntry;

// Levels as the reader counts them: every value, scalars too, one more than its container.
size_t depth(dom::element element) {
    size_t deepest = 0;
    if (element.is_array())
        for (auto child : dom::array(element)) deepest = std::max(deepest, depth(child));
    else if (element.is_object())
        for (auto field : dom::object(element)) deepest = std::max(deepest, depth(field.value));
    return deepest + 1;
}

std::optional<dom::element> last(dom::object object, std::string_view key) {
    std::optional<dom::element> found;
    for (auto field : object)
        if (field.key == key) found = field.value;
    return found;
}

std::optional<std::string> lastString(dom::object object, std::string_view key) {
    const auto value = last(object, key);
    if (!value || !value->is_string()) return std::nullopt;
    return std::string(std::string_view(*value));
}

bool arrayOfObjects(dom::element element) {
    if (!element.is_array()) return false;
    for (auto child : dom::array(element))
        if (!child.is_object()) return false;
    return true;
}

std::vector<ItemEntry> items(dom::array array) {
    std::vector<ItemEntry> entries;
    for (auto element : array) {
        const dom::object object(element);
        auto id = lastString(object, "id"), name = lastString(object, "name"), content = lastString(object, "content");
        if (id && name && content) entries.push_back({*id, *name, *content});
    }
    return entries;
}

std::vector<FolderEntry> folders(dom::array array) {
    std::vector<FolderEntry> entries;
    for (auto element : array) {
        const dom::object object(element);
        auto id = lastString(object, "id"), name = lastString(object, "name");
        if (!id || !name) continue;
        std::vector<std::string> category;
        if (auto levels = last(object, "category"); levels && levels->is_array()) {
            for (auto level : dom::array(*levels)) {
                if (!level.is_string()) {
                    category.clear();
                    break;
                }
                category.emplace_back(std::string_view(level));
            }
        }
        entries.push_back({*id, *name, category});
    }
    return entries;
}

void check(bool condition) {
    if (!condition) std::abort();
}

bool keyRepeated(dom::object object, std::initializer_list<std::string_view> keys) {
    for (const auto key : keys) {
        int count = 0;
        for (auto field : object) count += field.key == key;
        if (count > 1) return true;
    }
    return false;
}

// What the listing leaves to the decoder although the decoder reads it: a record key given
// twice, or values nested deep. `root` is a folder list the decoder read.
bool leftToDecoder(dom::element root) {
    if (depth(root) > 400) return true;
    for (auto folder : dom::array(root)) {
        const dom::object object(folder);
        if (keyRepeated(object, {"id", "name", "path", "bookmark", "sortOrder", "items", "exclusions", "category"}))
            return true;
        for (auto item : dom::array(*last(object, "items")))
            if (keyRepeated(dom::object(item), {"id", "name", "content"})) return true;
    }
    return false;
}

// Never a listing where the decoder refuses the file; the decoder's folders, contents left
// out, where both read it.
void checkListing(const std::string& path, std::string_view bytes) {
    const auto listing = library::readFolderListing(path);
    auto decoded = library::decodeFolders(std::string(bytes));
    if (listing) {
        check(decoded.has_value());
        for (auto& folder : *decoded)
            for (auto& item : folder.items) item.content = library::PromptText();
        check(*listing == *decoded);
        return;
    }
    if (!decoded) return;
    dom::parser parser;
    check(leftToDecoder(parser.parse(padded_string(bytes)).value()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const int fd = ::memfd_create("reader-differential", MFD_CLOEXEC);
    check(fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()));
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    checkListing(path, bytes);

    dom::parser parser;
    dom::element root;
    const auto error = parser.parse(padded_string(bytes)).get(root);
    // The reader refuses what is nested deeper than 512 levels, counted its own way.
    if (error == DEPTH_ERROR || (error == SUCCESS && depth(root) > 500)) {
        ::close(fd);
        return 0;
    }
    const bool readable = error == SUCCESS && arrayOfObjects(root);
    native_host::HostSharedFilesReader reader;

    const auto listed = reader.folderEntries(path);
    check(listed.has_value() == readable);
    if (readable) check(*listed == folders(dom::array(root)));

    const auto legacy = reader.legacyItems(path);
    check(legacy.has_value() == readable);
    if (readable) check(*legacy == items(dom::array(root)));

    // The first folder with a string id, read for "listFolder".
    if (readable) {
        for (auto element : dom::array(root)) {
            const auto id = lastString(dom::object(element), "id");
            if (!id) continue;
            const auto chosen = reader.folderItems(path, id);
            check(chosen.has_value());
            const auto value = last(dom::object(element), "items");
            if (value && arrayOfObjects(*value)) check(*chosen && **chosen == items(dom::array(*value)));
            else check(!*chosen);
            break;
        }
    }
    ::close(fd);
    return 0;
}
