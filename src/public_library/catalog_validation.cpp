/*
 * Checks a decoded catalog before it is shown or cached. validateCatalog accepts only schema
 * version 1 and unique category ids, then runs each category through isValidCategory. That check
 * covers the category's id, its path depth and elements, unique prompt ids, and each prompt's id,
 * name and path. A prompt path is split on "/" into pieces of ASCII letters, digits, ".", "_" or
 * "-", each starting with a letter or digit, and the path must end in .md or .markdown in any
 * letter case. Every check returns at its first failure.
 */
#include "public_library/catalog_validation.h"

#include "platform/text_ordering.h"
#include "public_library/texts.h"

#include <cstdint>
#include <unordered_set>

namespace public_library {

namespace {

constexpr size_t maximumIDLength = 120;
constexpr size_t maximumCategoryDepth = 12;
constexpr size_t maximumPromptPathLength = 512;

bool isASCIIAlphanumeric(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Whitespace inside an element is allowed, so "Daily notes" passes, but an element that is empty
// after trimming fails, and so does one with a "/".
bool isValidPathElement(std::string_view element) {
    return !platform::trimWhitespaceAndNewlines(element).empty() && element.find('/') == std::string_view::npos;
}

bool isValidPromptPathPiece(std::string_view piece) {
    // Requiring a letter or digit first also rejects pieces such as ".hidden" or "-x".
    if (piece.empty() || piece == "." || piece == ".." || !isASCIIAlphanumeric(piece.front())) return false;
    for (char c : piece)
        if (!isASCIIAlphanumeric(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

bool hasMarkdownExtension(std::string_view path) {
    // With no "/", rfind gives npos and npos + 1 wraps to 0, so the whole path is the last piece;
    // "docs/Guide.MD" gives "Guide.MD" and then "md".
    const auto lastPiece = path.substr(path.rfind('/') + 1);
    const auto dot = lastPiece.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string extension(lastPiece.substr(dot + 1));
    for (auto& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return extension == "md" || extension == "markdown";
}

bool isValidPromptPath(std::string_view path) {
    if (path.size() > maximumPromptPathLength) return false;
    size_t start = 0;
    for (;;) {
        const auto slash = path.find('/', start);
        // For the last piece slash is npos and substr clamps to the end; a leading, trailing or
        // doubled "/" yields an empty piece and fails the path.
        if (!isValidPromptPathPiece(path.substr(start, slash - start))) return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return hasMarkdownExtension(path);
}

bool isValidPrompt(const RemotePrompt& prompt) {
    return isValidRemoteID(prompt.id) && !prompt.name.empty() && isValidPromptPath(prompt.path);
}

bool isValidCategory(const RemoteCategory& category) {
    if (!isValidRemoteID(category.id)) return false;
    if (category.path.empty() || category.path.size() > maximumCategoryDepth) return false;
    for (const auto& element : category.path)
        if (!isValidPathElement(element)) return false;
    // Views point into category.prompts, which outlives the set; a repeated prompt id rejects the
    // category even if every prompt is otherwise valid.
    std::unordered_set<std::string_view> promptIDs;
    for (const auto& prompt : category.prompts)
        if (!promptIDs.insert(prompt.id).second) return false;
    for (const auto& prompt : category.prompts)
        if (!isValidPrompt(prompt)) return false;
    return true;
}

}  // namespace

bool isValidRemoteID(std::string_view text) {
    if (text.empty() || text.size() > maximumIDLength) return false;
    for (char c : text)
        if (!isASCIIAlphanumeric(c) && c != '_' && c != '-') return false;
    return true;
}

base::Result<void> validateCatalog(std::int64_t schemaVersion, const std::vector<RemoteCategory>& categories) {
    if (schemaVersion != 1) return base::failure(public_library_error::make(text::unsupportedCatalog));
    // A repeated category id fails with unsupportedCatalog, while a bad category fails with
    // invalidCategoryOrPrompt.
    std::unordered_set<std::string_view> categoryIDs;
    for (const auto& category : categories)
        if (!categoryIDs.insert(category.id).second)
            return base::failure(public_library_error::make(text::unsupportedCatalog));
    for (const auto& category : categories)
        if (!isValidCategory(category)) return base::failure(public_library_error::make(text::invalidCategoryOrPrompt));
    return {};
}

}  // namespace public_library
