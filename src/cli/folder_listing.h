#pragma once

#include "library/library_records.h"

#include <string>
#include <vector>

// The folder list as people read it: one block per folder, names one a line.
std::string foldersText(const std::vector<LibraryStore::Folder>& folders);
// The same as a JSON array, for scripts.
std::string foldersJson(const std::vector<LibraryStore::Folder>& folders);

// Control characters and bytes that are not UTF-8 as \xNN, C1 controls and the
// characters that reorder a line as \uNNNN, so that a name can neither break the
// one-a-line layout nor send escape sequences to the terminal.
std::string printable(std::string_view text);
