#pragma once

#include "library/library_records.h"
#include "library/markdown_file_cache.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// How a linked folder becomes items: read through its bookmark, ordered by its sort order.
namespace library {

// The Markdown files directly inside `directory`, in listing order; excluded ids are never
// opened. Files unchanged since `cache` read them are taken from it, and it keeps this reading.
base::Result<std::vector<MarkdownItem>> readMarkdownFiles(MarkdownFileCache& cache, const std::string& directory,
                                                          const std::set<std::string>& excluded);

// Resolves the folder's bookmark and starts access to it, following a moved folder
// (bookmark, path, name). Returns the location read through; the caller stops access.
base::Result<std::string> accessFolder(Folder& folder);

// Resolves the folder's bookmark, follows a moved folder (bookmark, path, name) and reads its files.
base::Result<std::vector<MarkdownItem>> scanFolder(MarkdownFileCache& cache, Folder& folder,
                                                   const std::set<std::string>& excluded);
// The same, telling the caller which directory it read (the resolved location).
base::Result<std::vector<MarkdownItem>> scanFolder(MarkdownFileCache& cache, Folder& folder,
                                                   const std::set<std::string>& excluded, std::string& directoryRead);

// The ids of the folder's items, in their order.
std::vector<std::string> itemIDs(const Folder& folder);

std::vector<MarkdownItem> mergeItems(std::vector<MarkdownItem> items, SortOrder order,
                                     const std::vector<std::string>& savedIDs);

// scanFolder with the folder's exclusions, then merged with `ids` or, when none are given,
// with the ids of its current items.
base::Result<void> rescanFolder(MarkdownFileCache& cache, Folder& folder,
                                const std::optional<std::vector<std::string>>& ids = std::nullopt);

}  // namespace library
