#pragma once

#include "library/library_records.h"

#include <string>
#include <vector>

namespace cli {

// The folder list as people read it: one block per folder, names one a line.
std::string foldersText(const std::vector<library::Folder>& folders);
// The same as a JSON array, for scripts.
std::string foldersJson(const std::vector<library::Folder>& folders);

}  // namespace cli
