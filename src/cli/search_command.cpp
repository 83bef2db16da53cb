/*
 * Runs the search command: it checks the query, narrows the linked folders to one when --folder is
 * given, then lets search::searchFolders call back once for each file found and once for each file
 * it skips. Matches are printed either as tab-separated lines, buffered and written in blocks, or
 * as one JSON array built in memory and printed at the end. Usage problems are returned as errors
 * in the usage domain. The returned bool says whether anything matched.
 */
#include "cli/search_command.h"

#include "json/writer.h"
#include "library/library_store.h"
#include "platform/printable_text.h"
#include "search/folder_search.h"

#include <simdjson.h>

#include <iostream>

namespace cli {

using platform::printable;

namespace {

// Code 2 is the status the search help gives for wrong usage.
base::Error usageError(std::string_view problem) { return {std::string(usageErrorDomain), 2, std::string(problem)}; }

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx). For example, "é!" is three
// bytes, C3 A9 21, but counts as two characters.
size_t characterCount(std::string_view text) {
    size_t count = 0;
    for (const char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
    return count;
}

void writeFound(json::JsonWriter& writer, const search::FoundFile& file) {
    writer.beginObject()
        .key("path")
        .string(file.path)
        .key("folderID")
        .string(file.folder->id)
        .key("folder")
        .string(file.folder->name)
        .key("name")
        .string(file.name)
        .key("excerpt")
        .string(file.excerpt.text)
        .key("match");
    // The match is held as byte offsets into the excerpt, but the JSON gives characters, so the
    // bytes before the match and the bytes inside it are counted separately. No match inside the
    // excerpt writes null.
    if (const auto& match = file.excerpt.match) {
        const std::string_view excerpt = file.excerpt.text;
        writer.beginObject()
            .key("start")
            .number(static_cast<std::int64_t>(characterCount(excerpt.substr(0, match->start))))
            .key("length")
            .number(static_cast<std::int64_t>(characterCount(excerpt.substr(match->start, match->length))))
            .endObject();
    } else {
        writer.null();
    }
    writer.endObject();
}

}  // namespace

base::Result<bool> searchLibrary(library::LibraryStore& store, const Invocation& invocation) {
    const auto& text = invocation.arguments[0];
    // This is checked before folding, so bytes that are not UTF-8 are reported as a usage error
    // rather than reaching the search.
    if (!simdjson::validate_utf8(text.data(), text.size())) return base::failure(usageError(text::queryNotUtf8));
    search::CaseFolder folding;
    const search::Query query(text, folding);
    if (query.empty()) return base::failure(usageError(text::emptyQuery));

    auto folders = store.loadFolderListing();
    if (!folders) return base::failure(folders.error());
    // Keeps every folder whose name or id equals the value, so a name shared by several folders
    // keeps all of them.
    if (const auto only = invocation.value("--folder")) {
        std::erase_if(*folders,
                      [&](const library::Folder& folder) { return folder.name != *only && folder.id != *only; });
        // An empty result here is a failure with code 1, not a usage error.
        if (folders->empty()) return base::failure({commandLineDomain, 1, text::noFolderNamed(printable(*only))});
    }

    const bool asJson = invocation.has("--json");
    std::string json;
    // The writer appends to `json`, so all matches stay in memory until the array is closed.
    json::JsonWriter writer(json);
    if (asJson) writer.beginArray();
    bool found = false;
    // Lines go out in blocks of about this many bytes.
    constexpr size_t block = 64 * 1024;
    std::string lines;
    const auto writeLines = [&] {
        std::cout.write(lines.data(), static_cast<std::streamsize>(lines.size()));
        lines.clear();
    };
    search::searchFolders(
        *folders, query, folding,
        [&](const search::FoundFile& file) {
            found = true;
            if (asJson) {
                writeFound(writer, file);
                return;
            }
            lines += printable(file.path);
            lines += '\t';
            lines += printable(file.folder->name);
            lines += '\t';
            lines += printable(file.excerpt.text);
            lines += '\n';
            // Text lines leave in blocks of at least 64 KiB, and the rest is written after the
            // search.
            if (lines.size() >= block) writeLines();
        },
        [&](const std::string& message) {
            // What was found before goes out first.
            writeLines();
            // Flushing puts the buffered matches ahead of the warning when both streams reach the
            // same terminal.
            std::cout.flush();
            std::cerr << message << '\n';
        });
    if (asJson) {
        writer.endArray();
        std::cout << json << '\n';
    } else {
        writeLines();
    }
    // `found` is only set by a match, so a search that only skipped unreadable files returns
    // false.
    return found;
}

}  // namespace cli
