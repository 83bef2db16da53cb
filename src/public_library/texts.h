#pragma once

#include <string_view>

// Marks the status lines for lupdate without Qt, which the records' code does not use; the
// same definition as Qt's, so that either may come first.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// What the public library says: the messages of its errors and the status lines of its pane.
namespace public_library::text {

// Errors.
inline constexpr std::string_view unsupportedCatalog = "Unsupported or invalid prompt catalog.";
inline constexpr std::string_view invalidCategoryOrPrompt = "Invalid category or prompt in the public catalog.";
inline constexpr std::string_view fileNotReturned = "The public library did not return the requested file.";
inline constexpr std::string_view downloadLimitExceeded = "A public library file exceeds the download limit.";
inline constexpr std::string_view categoryRejected = "The category exceeds the cache limit or contains invalid UTF-8.";
inline constexpr std::string_view cacheDirectoryUnavailable = "Shared cache directory unavailable.";
inline constexpr std::string_view requestCancelled = "The operation was cancelled.";
inline constexpr std::string_view requestTimedOut = "The request timed out.";

// Status lines; the window translates them where it shows them, in this context.
inline constexpr const char* statusContext = "public_library::text";
inline constexpr std::string_view noCategories =
    QT_TRANSLATE_NOOP("public_library::text", "No published categories yet.");
inline constexpr std::string_view offlineCatalog =
    QT_TRANSLATE_NOOP("public_library::text", "Offline · showing cached catalog");
inline constexpr std::string_view catalogUnavailable =
    QT_TRANSLATE_NOOP("public_library::text", "Public library unavailable. Refresh to retry.");
inline constexpr std::string_view offlinePrompts =
    QT_TRANSLATE_NOOP("public_library::text", "Offline · showing cached prompts");
inline constexpr std::string_view promptsUnavailable =
    QT_TRANSLATE_NOOP("public_library::text", "Prompts unavailable. Refresh to retry.");

}  // namespace public_library::text
