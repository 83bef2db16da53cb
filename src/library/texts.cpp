/*
 * Builds the library store's messages for people by pasting the given file names, folder names and
 * error texts into fixed English sentences. Each function returns a new std::string and passes its
 * inputs through unchanged, with no trimming or escaping. The two "but not recorded" messages
 * share one private builder, so both end in the same clause about the library not being updated.
 */
#include "library/texts.h"

namespace library::text {

namespace {

// Joins a past-tense clause with the error text. For example, "notes.md was saved" and "disk full"
// give "notes.md was saved, but the library could not be updated: disk full".
std::string changedButNotRecorded(std::string_view whatHappened, std::string_view errorMessage) {
    return std::string(whatHappened) + ", but the library could not be updated: " + std::string(errorMessage);
}

}  // namespace

std::string folderNotAccessible(std::string_view folderName) {
    return "Folder '" + std::string(folderName) + "' is not accessible. Reconnect it in the Mac app.";
}

std::string fileExists(std::string_view fileName) {
    return "A file named " + std::string(fileName) + " already exists.";
}

std::string fileChangedOnDisk(std::string_view fileName) {
    return std::string(fileName) + " was changed by another program since it was opened.";
}

std::string unreadableMarkdown(std::string_view fileName, std::string_view description) {
    return "Unable to read Markdown file '" + std::string(fileName) + "' as UTF-8: " + std::string(description);
}

// The limit comes from the caller and is not fixed here. With 5 the text ends in "it is larger
// than 5 MB.".
std::string markdownTooLarge(std::string_view fileName, size_t megabytes) {
    return "Unable to read Markdown file '" + std::string(fileName) + "': it is larger than " +
           std::to_string(megabytes) + " MB.";
}

std::string locationNotUTF8(std::string_view printableLocation) {
    return "The folder “" + std::string(printableLocation) +
           "” cannot be linked because its name is not valid UTF-8 text. Rename it and try again.";
}

std::string savedButNotRecorded(std::string_view fileName, std::string_view errorMessage) {
    return changedButNotRecorded(std::string(fileName) + " was saved", errorMessage);
}

std::string trashedButNotRecorded(std::string_view fileName, std::string_view errorMessage) {
    return changedButNotRecorded(std::string(fileName) + " was moved to the Trash", errorMessage);
}

std::string damagedLibraryFile(std::string_view fileName, std::string_view errorMessage) {
    return "The library file “" + std::string(fileName) + "” is damaged. " + std::string(errorMessage);
}

std::string unreadableLibraryFile(std::string_view fileName, std::string_view errorMessage) {
    return "The library file “" + std::string(fileName) + "” cannot be read: " + std::string(errorMessage) + ".";
}

// Gives just "<folder>: <error>", with no period added. A folder "Notes" and "Permission denied"
// give "Notes: Permission denied".
std::string refreshWarning(std::string_view folderName, std::string_view errorMessage) {
    return std::string(folderName) + ": " + std::string(errorMessage);
}

}  // namespace library::text
