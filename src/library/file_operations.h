#pragma once

#include "library/library_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Checking names and writing the Markdown files of a folder; LibraryStore::saveFile and
// moveFileToTrash keep the library in step.
namespace library {

// The trimmed name, or code 5 / code 6: for a name the user types.
base::Result<std::string> validateFilename(std::string_view name);
// The same rules for the name of an existing file, taken byte for byte: " a.md" is
// another file than "a.md".
base::Result<std::string> validateExistingFilename(std::string_view name);

base::Result<void> writeFile(const std::string& folderLocation, const std::string& newName,
                             const std::optional<std::string>& previousName, const std::string& content);

}  // namespace library
