#include "public_library/catalog_validation.h"

#include <cstdint>
#include <unordered_set>

namespace public_library {

namespace {

constexpr size_t maximumIDLength = 120;
constexpr size_t maximumCategoryDepth = 12;
constexpr size_t maximumPromptPathLength = 512;

bool isASCIIAlphanumeric(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The next scalar value of valid UTF-8 (JSON strings are validated by the parser).
char32_t nextScalar(std::string_view text, size_t& index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t scalar = length == 1 ? lead : lead & (0x7F >> length);
    for (int i = 1; i < length && index + i < text.size(); ++i)
        scalar = (scalar << 6) | (static_cast<unsigned char>(text[index + i]) & 0x3F);
    index += length;
    return scalar;
}

// Unicode white space and line breaks.
bool isWhitespace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

bool isBlank(std::string_view text) {
    for (size_t index = 0; index < text.size();)
        if (!isWhitespace(nextScalar(text, index))) return false;
    return true;
}

bool isValidPathElement(std::string_view element) {
    return !isBlank(element) && element.find('/') == std::string_view::npos;
}

bool isValidPromptPathPiece(std::string_view piece) {
    if (piece.empty() || piece == "." || piece == ".." || !isASCIIAlphanumeric(piece.front())) return false;
    for (char c : piece)
        if (!isASCIIAlphanumeric(c) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

bool hasMarkdownExtension(std::string_view path) {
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

platform::Result<void> validateCatalog(std::int64_t schemaVersion, const std::vector<RemoteCategory>& categories) {
    if (schemaVersion != 1) return platform::failure(PublicLibraryError::make(PublicLibraryError::unsupportedCatalog));
    std::unordered_set<std::string_view> categoryIDs;
    for (const auto& category : categories)
        if (!categoryIDs.insert(category.id).second)
            return platform::failure(PublicLibraryError::make(PublicLibraryError::unsupportedCatalog));
    for (const auto& category : categories)
        if (!isValidCategory(category))
            return platform::failure(PublicLibraryError::make(PublicLibraryError::invalidCategoryOrPrompt));
    return {};
}

}  // namespace public_library
