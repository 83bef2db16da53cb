#pragma once

#include "library/library_records.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Creating, saving, renaming and trashing the Markdown files of a folder, and its order.
namespace LibraryStore {

// The trimmed name, or code 5 / code 6.
platform::Result<std::string> validateFilename(std::string_view name);

// Without a previous name a new file; with one, a save in place or a rename.
platform::Result<void> saveFile(const std::string& folderID, const std::optional<std::string>& previousName,
                                const std::string& name, const std::string& content);
platform::Result<void> writeFile(const std::string& folderLocation, const std::string& newName,
                                 const std::optional<std::string>& previousName, const std::string& content);
platform::Result<void> moveFileToTrash(const std::string& folderID, const std::string& fileName);
platform::Result<void> setSortOrder(const std::string& folderID, SortOrder order,
                                    const std::optional<std::vector<std::string>>& ids);

}  // namespace LibraryStore
