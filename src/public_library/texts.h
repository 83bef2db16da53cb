#pragma once

#include <string_view>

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

// Status lines.
inline constexpr std::string_view noCategories = "No published categories yet.";
inline constexpr std::string_view offlineCatalog = "Offline · showing cached catalog";
inline constexpr std::string_view catalogUnavailable = "Public library unavailable. Refresh to retry.";
inline constexpr std::string_view offlinePrompts = "Offline · showing cached prompts";
inline constexpr std::string_view promptsUnavailable = "Prompts unavailable. Refresh to retry.";

}  // namespace public_library::text
