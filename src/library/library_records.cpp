/*
 * Helpers for library records: item ids built from file names, the Markdown extension test, sort
 * orders converted to and from their stored strings, and the library's error values.
 */
#include "library/library_records.h"

#include "library/texts.h"
#include "platform/paths.h"

#include <algorithm>
#include <cctype>

namespace library {

// "notes.md" gives "linked:notes.md".
std::string itemID(std::string_view fileName) { return std::string(linkedItemPrefix).append(fileName); }

bool hasMarkdownExtension(std::string_view name) {
    auto extension = platform::pathExtension(name);
    // Letters are lowered, so "MD" and "Markdown" both match.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "md" || extension == "markdown";
}

std::string_view sortOrderValue(SortOrder order) {
    switch (order) {
        case SortOrder::ascending:
            return "ascending";
        case SortOrder::descending:
            return "descending";
        case SortOrder::custom:
            return "custom";
    }
    // A value outside the enum still maps to "ascending".
    return "ascending";
}

// Matching is case-sensitive: "Ascending" gives nullopt.
std::optional<SortOrder> sortOrderFromValue(std::string_view value) {
    if (value == "ascending") return SortOrder::ascending;
    if (value == "descending") return SortOrder::descending;
    if (value == "custom") return SortOrder::custom;
    return std::nullopt;
}

namespace library_error {

base::Error containerUnavailableError() { return make(containerUnavailable, text::containerUnavailable); }

base::Error markdownTooLargeError(const std::string& name) {
    // The shift gives whole MiB: 16 MiB shows as 16.
    return make(markdownTooLarge, text::markdownTooLarge(name, largestMarkdownFile >> 20));
}

}  // namespace library_error

}  // namespace library
