#pragma once

#include "library/library_records.h"

#include <optional>
#include <string>
#include <vector>

namespace library {

// The folder list of "markdown-folders.json" as decodeFolders reads it, with every item's
// content checked and left empty, read in one streaming pass that keeps nothing else.
// None for a file this reading does not surely agree with the decoder on: invalid, of
// another shape, a key given twice in a record, values nested close to the depth limit,
// a file that cannot be read, or one that changed while it was read each time it was read.
// The decoder then has the last word, and its message.
std::optional<std::vector<Folder>> readFolderListing(const std::string& path);

}  // namespace library
