#pragma once

#include "base/error.h"
#include "library/library_records.h"

#include <string>
#include <string_view>
#include <vector>

// Synthetic libraries of fixed shapes, shared by every benchmark so figures compare.
struct LibraryShape {
    std::string_view name;
    int folders;
    int filesPerFolder;
    size_t fileBytes;
};

inline constexpr LibraryShape smallLibrary{"S", 20, 50, 2048};
inline constexpr LibraryShape mediumLibrary{"M", 100, 100, 4096};
inline constexpr LibraryShape largeLibrary{"L", 200, 250, 4096};
// A second shape of about the sizes of M and L: fewer, fuller folders, each just under
// the 1 MiB a browser takes in one reply, so a folder's prompts are the largest answer there is.
inline constexpr LibraryShape mediumFullFolders{"M2", 44, 230, 4096};
inline constexpr LibraryShape largeFullFolders{"L2", 220, 230, 4096};

const LibraryShape* libraryShapeNamed(std::string_view name);

// Deterministic Markdown text of exactly `bytes` bytes: prose with line breaks,
// quotes, a backslash and some non-ASCII, as real prompts have.
std::string syntheticMarkdown(size_t bytes, unsigned seed);

// The folder records of a library, in memory; bookmarks and paths are placeholders.
std::vector<library::Folder> syntheticFolders(const LibraryShape& shape);

// Writes the Markdown trees under `root`/folders and the library file under
// `root`/data/group.com.corvanti.quillary, with real bookmarks, so that
// XDG_DATA_HOME=`root`/data makes it the library of every program.
base::Result<void> writeSyntheticLibrary(const LibraryShape& shape, const std::string& root);
// The container directory of a library written under `root`.
std::string syntheticContainer(const std::string& root);
