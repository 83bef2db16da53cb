#pragma once

#include "library/folder_list.h"
#include "library/library_records.h"
#include "platform/files.h"

#include <simdjson.h>

#include <string>
#include <vector>

// The JSON forms of the library records, as the app, the Safari handler and the
// native host all read them. Decoding is strict: one bad folder makes the whole
// list unreadable. Input strings must carry simdjson::SIMDJSON_PADDING spare capacity
// (platform::readFile can leave it); others are copied first.

namespace json {
class JsonWriter;
}

namespace library {

// `textBuffer` takes each decompressed text in turn: one text at a time, never the whole list.
void writeItem(json::JsonWriter& writer, const MarkdownItem& item, std::string& textBuffer);
void writeFolder(json::JsonWriter& writer, const Folder& folder);

// The array form of "markdown-folders.json"; an empty list is "[]".
std::string encodeFolders(const std::vector<Folder>& folders);
// The same for a list of shared folders, handed to `write` piece by piece as it is encoded;
// the first failure of `write` ends it.
base::Result<void> encodeFolderList(const FolderList& folders, const platform::ByteSink& write);
base::Result<std::vector<Folder>> decodeFolders(const std::string& json);
// The same, freeing `json` once it is parsed: the records then take memory it held.
base::Result<std::vector<Folder>> decodeFolders(std::string&& json);

// The array form of the legacy "markdown-library.json".
std::string encodeItems(const std::vector<MarkdownItem>& items);
base::Result<std::vector<MarkdownItem>> decodeItems(const std::string& json);
// Items inside a larger document; `where` names the place for messages ("Category 2, ").
base::Result<std::vector<MarkdownItem>> decodeItemArray(simdjson::dom::array array, const std::string& where);

// A JSON array of strings, read as a set.
base::Result<std::set<std::string>> decodeStringSet(const std::string& json);

}  // namespace library
