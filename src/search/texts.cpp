/*
 * Builds the one-line messages that report a file or folder a search skipped, each naming the path
 * or folder and the reason.
 */
#include "search/texts.h"

namespace search::text {

std::string skippedFile(std::string_view printablePath, std::string_view reason) {
    return "Skipped " + std::string(printablePath) + ": " + std::string(reason);
}

std::string skippedFolder(std::string_view printableFolderName, std::string_view reason) {
    return "Skipped the folder " + std::string(printableFolderName) + ": " + std::string(reason);
}

}  // namespace search::text
