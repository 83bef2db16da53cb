#include "cli/folder_listing.h"

#include "library/category_paths.h"
#include "library/json_writer.h"

std::string printable(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) {
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 0xf];
        } else {
            shown += static_cast<char>(c);
        }
    }
    return shown;
}

std::string foldersText(const std::vector<LibraryStore::Folder>& folders) {
    if (folders.empty()) return "No folders are linked yet. Link one with: quillary add PATH\n";
    std::string out;
    for (const auto& folder : folders) {
        if (!out.empty()) out += '\n';
        const auto category = folder.category && !folder.category->empty() ? categoryText(*folder.category) : "";
        out += printable(folder.name) + '\n';
        out += "  id: " + printable(folder.id) + '\n';
        out += "  category: " + (category.empty() ? std::string("(top level)") : printable(category)) + '\n';
        out += "  path: " + printable(folder.path) + '\n';
        out += "  sort order: " + std::string(LibraryStore::sortOrderValue(folder.sortOrder)) + '\n';
        out += "  items:" + std::string(folder.items.empty() ? " (none)" : "") + '\n';
        for (const auto& item : folder.items) out += "    " + printable(item.name) + '\n';
    }
    return out;
}

std::string foldersJson(const std::vector<LibraryStore::Folder>& folders) {
    std::string out;
    JsonWriter writer(out);
    writer.beginArray();
    for (const auto& folder : folders) {
        writer.beginObject()
            .key("id").string(folder.id)
            .key("name").string(folder.name)
            .key("path").string(folder.path)
            .key("sortOrder").string(LibraryStore::sortOrderValue(folder.sortOrder));
        // Absent and empty differ in the library; the listing keeps the difference.
        if (folder.category) {
            writer.key("category").beginArray();
            for (const auto& level : *folder.category) writer.string(level);
            writer.endArray();
        }
        writer.key("items").beginArray();
        for (const auto& item : folder.items) writer.beginObject().key("id").string(item.id).key("name").string(item.name).endObject();
        writer.endArray().endObject();
    }
    writer.endArray();
    out += '\n';
    return out;
}
