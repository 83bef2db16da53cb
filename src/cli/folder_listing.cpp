/*
 * Renders the linked folders for the list command, either as indented text for people or as a JSON
 * array for programs. The text form passes each folder's name, id, category, path and item names
 * through printable. The JSON form hands raw values to the JSON writer. Both forms end in a
 * newline.
 */
#include "cli/folder_listing.h"

#include "json/writer.h"
#include "library/category_paths.h"
#include "library/record_keys.h"
#include "platform/printable_text.h"

namespace cli {

using platform::printable;

std::string foldersText(const std::vector<library::Folder>& folders) {
    // An empty list gets a hint in the text form; the JSON form then writes an array with no
    // elements.
    if (folders.empty()) return "No folders are linked yet. Link one with: quillary add PATH\n";
    std::string out;
    for (const auto& folder : folders) {
        // Folders are separated by a blank line, with none before the first.
        if (!out.empty()) out += '\n';
        const auto category =
            folder.category && !folder.category->empty() ? library::categoryText(*folder.category) : "";
        out += printable(folder.name) + '\n';
        out += "  id: " + printable(folder.id) + '\n';
        out += "  category: " + (category.empty() ? std::string("(top level)") : printable(category)) + '\n';
        out += "  path: " + printable(folder.path) + '\n';
        out += "  sort order: " + std::string(library::sortOrderValue(folder.sortOrder)) + '\n';
        // A folder without items says (none) on the items line itself.
        out += "  items:" + std::string(folder.items.empty() ? " (none)" : "") + '\n';
        for (const auto& item : folder.items) out += "    " + printable(item.name) + '\n';
    }
    return out;
}

std::string foldersJson(const std::vector<library::Folder>& folders) {
    std::string out;
    json::JsonWriter writer(out);
    writer.beginArray();
    for (const auto& folder : folders) {
        writer.beginObject()
            .key(library::keys::id)
            .string(folder.id)
            .key(library::keys::name)
            .string(folder.name)
            .key(library::keys::path)
            .string(folder.path)
            .key(library::keys::sortOrder)
            .string(library::sortOrderValue(folder.sortOrder));
        // Absent and empty differ in the library; the listing keeps the difference.
        if (folder.category) {
            writer.key(library::keys::category).beginArray();
            for (const auto& level : *folder.category) writer.string(level);
            writer.endArray();
        }
        writer.key(library::keys::items).beginArray();
        // In JSON each item carries its id and name, while the text form shows only names.
        for (const auto& item : folder.items)
            writer.beginObject()
                .key(library::keys::id)
                .string(item.id)
                .key(library::keys::name)
                .string(item.name)
                .endObject();
        writer.endArray().endObject();
    }
    writer.endArray();
    out += '\n';
    return out;
}

}  // namespace cli
