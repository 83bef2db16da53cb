/*
 * Holds the platform's error texts. Fixed messages are string_view constants, and messages with a
 * variable part are functions defined in texts.cpp. Being inline constexpr, each constant has a
 * single definition shared by every file that includes it.
 */
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the platform's own errors say; failures of the system keep strerror's text.
namespace platform::text {

inline constexpr std::string_view notRegularFile = "Not a regular file";
std::string fileTooLarge(size_t sizeLimit);
inline constexpr std::string_view fileKeptChanging = "The file kept changing while it was read";
std::string brokenLink(std::string_view printableLinkPath);
inline constexpr std::string_view bookmarkDataInvalid = "The bookmark data isn’t in the correct format.";
std::string folderNotFound(std::string_view folderName);
std::string bundleWithoutExecutable(std::string_view bundleName);
std::string cannotMoveToTrash(std::string_view fileName, std::string_view reason);
// The text names the sysctl setting, so the user knows what to raise, and says that folders beyond
// the limit are checked on a timer.
inline constexpr std::string_view watchLimitReached =
    "The system's limit of inotify watches (fs.inotify.max_user_watches) is reached: folders beyond it are "
    "checked for changes on a timer instead.";

}  // namespace platform::text
