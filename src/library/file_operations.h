#pragma once

#include "library/library_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Checking names and writing the Markdown files of a folder; LibraryStore::saveFile and
// moveFileToTrash keep the library in step.
namespace library {

// The trimmed name, or code 5 / code 6.
platform::Result<std::string> validateFilename(std::string_view name);

platform::Result<void> writeFile(const std::string& folderLocation, const std::string& newName,
                                 const std::optional<std::string>& previousName, const std::string& content);

}  // namespace library
