#pragma once

#include <string>
#include <string_view>

// What a search of the linked folders says about what it could not read.
namespace search::text {

std::string skippedFile(std::string_view printablePath, std::string_view reason);
std::string skippedFolder(std::string_view printableFolderName, std::string_view reason);

}  // namespace search::text
