#pragma once

#include "base/error.h"
#include "library/prompt_text.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace library {

struct MarkdownItem {
    std::string id;
    std::string name;
    PromptText content;

    bool operator==(const MarkdownItem&) const = default;
};

// A linked file's item id is this prefix and its file name.
inline constexpr std::string_view linkedItemPrefix = "linked:";
std::string itemID(std::string_view fileName);
// Whether the name ends in ".md" or ".markdown", in any letter case.
bool hasMarkdownExtension(std::string_view name);

enum class SortOrder { ascending, descending, custom };

std::string_view sortOrderValue(SortOrder order);
// Exactly "ascending", "descending" or "custom".
std::optional<SortOrder> sortOrderFromValue(std::string_view value);

struct Folder {
    std::string id;
    std::string name;
    std::string path;
    std::string bookmark;  // opaque bytes
    SortOrder sortOrder = SortOrder::ascending;
    std::vector<MarkdownItem> items;
    std::set<std::string> exclusions;
    std::optional<std::vector<std::string>> category;  // absent differs from empty

    bool operator==(const Folder&) const = default;
};

// A folder's category levels; absent is the top level, and differs from an empty list.
using Category = std::optional<std::vector<std::string>>;

// A Markdown file larger than this is refused. A browser takes replies of at most 1 MiB,
// so no prompt it can insert comes near; the editor still has room, and the library stays
// bounded (the JSON of a file can be six times its size).
inline constexpr size_t largestMarkdownFile = 16 * 1024 * 1024;

namespace library_error {

inline constexpr const char* domain = "Corvanti";

enum Code : int {
    containerUnavailable = 1,
    folderNotAccessible = 3,
    invalidFilename = 5,
    invalidExtension = 6,
    folderNotFound = 7,
    fileExists = 8,
    fileVanished = 9,
    unreadableMarkdown = 14,
    folderAlreadyAdded = 17,
    folderListChanged = 18,
    locationNotUTF8 = 19,
    markdownTooLarge = 20,
    fileChangedOnDisk = 21,
};

base::Error markdownTooLargeError(const std::string& name);

inline base::Error make(int code, std::string_view message) { return {domain, code, std::string(message)}; }

base::Error containerUnavailableError();

}  // namespace library_error

}  // namespace library
