/*
 * Builds the platform's error messages that have a variable part by joining the given values into
 * fixed English sentences. The values are inserted exactly as given, without quoting or escaping.
 */
#include "platform/texts.h"

namespace platform::text {

std::string fileTooLarge(size_t sizeLimit) {
    // The limit appears as a decimal byte count, so 1048576 gives "File too large: more than
    // 1048576 bytes".
    return "File too large: more than " + std::to_string(sizeLimit) + " bytes";
}

std::string brokenLink(std::string_view printableLinkPath) {
    return "Not written: " + std::string(printableLinkPath) + " is a symbolic link to a file that cannot be reached";
}

std::string folderNotFound(std::string_view folderName) {
    // The curly quotes are UTF-8 characters in the source text.
    return "The folder “" + std::string(folderName) + "” couldn’t be found.";
}

std::string bundleWithoutExecutable(std::string_view bundleName) {
    return "The application “" + std::string(bundleName) +
           "” is damaged or incomplete: its Contents/Info.json names no executable.";
}

std::string cannotMoveToTrash(std::string_view fileName, std::string_view reason) {
    return "Could not move \"" + std::string(fileName) + "\" to the Trash: " + std::string(reason) + ".";
}

}  // namespace platform::text
