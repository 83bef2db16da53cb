#include "cli/folder_listing.h"

#include "library/category_paths.h"
#include "library/json_writer.h"

#include <simdjson.h>

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

void appendByte(std::string& shown, unsigned char byte) {
    shown += "\\x";
    shown += hexDigits[byte >> 4];
    shown += hexDigits[byte & 0xf];
}

// Terminals act on C1 controls too, and the bidirectional embeddings, overrides and
// isolates reorder what follows them on the line.
bool isHidden(char32_t c) {
    return (c >= 0x80 && c <= 0x9f) || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xe0) == 0xc0) return 2;
    if ((lead & 0xf0) == 0xe0) return 3;
    if ((lead & 0xf8) == 0xf0) return 4;
    return 0;
}

}  // namespace

std::string printable(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const size_t length = sequenceLength(lead);
        if (length == 0 || i + length > text.size() || !simdjson::validate_utf8(text.data() + i, length)) {
            appendByte(shown, lead);
            ++i;
            continue;
        }
        char32_t c = length == 1 ? lead : lead & (0x7f >> length);
        for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
        if (c < 0x20 || c == 0x7f) {
            appendByte(shown, static_cast<unsigned char>(c));
        } else if (isHidden(c)) {
            shown += "\\u";
            for (int shift = 12; shift >= 0; shift -= 4) shown += hexDigits[(c >> shift) & 0xf];
        } else {
            shown.append(text.substr(i, length));
        }
        i += length;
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
