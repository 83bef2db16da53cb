/*
 * Declares the library store's messages. Fixed sentences are constexpr string views that need no
 * allocation. Messages that carry a name or an error text are functions, defined in texts.cpp.
 */
#pragma once

#include <string>
#include <string_view>

// What the library store says to people: the messages of its errors and of refresh warnings.
namespace library::text {

// Every constant here is a whole message with its closing period, so it can be shown as it is.
inline constexpr std::string_view containerUnavailable = "App Group container unavailable.";
std::string folderNotAccessible(std::string_view folderName);
inline constexpr std::string_view invalidFilename =
    "Enter a valid Markdown filename without path separators or leading dots.";
inline constexpr std::string_view invalidExtension = "The filename must end in .md or .markdown.";
inline constexpr std::string_view chooseFolderFirst = "Choose a Markdown folder first.";
std::string fileExists(std::string_view fileName);
inline constexpr std::string_view originalFileVanished = "The original file no longer exists. Refresh the library.";
inline constexpr std::string_view fileVanished = "The file no longer exists. Refresh the library.";
std::string fileChangedOnDisk(std::string_view fileName);
std::string unreadableMarkdown(std::string_view fileName, std::string_view description);
inline constexpr std::string_view notValidUTF8 = "The text is not valid UTF-8.";
std::string markdownTooLarge(std::string_view fileName, size_t megabytes);
inline constexpr std::string_view folderAlreadyAdded = "This folder is already added.";
inline constexpr std::string_view folderListChanged = "The folder list changed. Refresh and try again.";
std::string locationNotUTF8(std::string_view printableLocation);
// The numbers 12 and 100 are only words in this sentence, and nothing in this header enforces
// them. A change to those limits has to be made in this text as well.
inline constexpr std::string_view invalidCategoryPath =
    "Use up to 12 category levels, with no control characters and up to 100 characters each.";

// A change that stands on disk while the library could not take it in.
std::string savedButNotRecorded(std::string_view fileName, std::string_view errorMessage);
std::string trashedButNotRecorded(std::string_view fileName, std::string_view errorMessage);

// Both pass the error text through unchanged. The damaged form adds nothing after the error, while
// the unreadable form appends a period, so an error text that ends in its own period shows two.
std::string damagedLibraryFile(std::string_view fileName, std::string_view errorMessage);
std::string unreadableLibraryFile(std::string_view fileName, std::string_view errorMessage);

// A folder that could not be rescanned.
std::string refreshWarning(std::string_view folderName, std::string_view errorMessage);

}  // namespace library::text
