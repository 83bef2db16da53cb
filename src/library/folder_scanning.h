#pragma once

#include "library/library_records.h"
#include "library/markdown_file_cache.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

// How a linked folder becomes items: read through its bookmark, ordered by its sort order.
namespace library {

// One Markdown file's bytes, checked to be UTF-8 and not too large.
base::Result<std::string> readMarkdownFile(const std::string& path, const std::string& name);

// The Markdown files directly inside `directory`, in listing order; excluded ids are never
// opened. A file unchanged since `cache` read it keeps the text of the same name in
// `recorded` when that is the text read then; `cache` keeps this reading.
base::Result<std::vector<MarkdownItem>> readMarkdownFiles(MarkdownFileCache& cache, const std::string& directory,
                                                          const std::set<std::string>& excluded,
                                                          const std::vector<MarkdownItem>& recorded = {});

// Resolves the folder's bookmark and starts access to it, following a moved folder
// (bookmark, path, name). Returns the location read through; the caller stops access.
base::Result<std::string> accessFolder(Folder& folder);

// Resolves the folder's bookmark, follows a moved folder (bookmark, path, name) and reads
// its files; unchanged ones keep the text of the folder's items.
base::Result<std::vector<MarkdownItem>> scanFolder(MarkdownFileCache& cache, Folder& folder,
                                                   const std::set<std::string>& excluded);
// The same with the recorded texts given apart, telling the caller which directory it read
// (the resolved location).
base::Result<std::vector<MarkdownItem>> scanFolder(MarkdownFileCache& cache, Folder& folder,
                                                   const std::set<std::string>& excluded,
                                                   const std::vector<MarkdownItem>& recorded,
                                                   std::string& directoryRead);

// The ids of the folder's items, in their order.
std::vector<std::string> itemIDs(const Folder& folder);

std::vector<MarkdownItem> mergeItems(std::vector<MarkdownItem> items, SortOrder order,
                                     const std::vector<std::string>& savedIDs);

// scanFolder with the folder's exclusions, then merged with `ids` or, when none are given,
// with the ids of its current items.
base::Result<void> rescanFolder(MarkdownFileCache& cache, Folder& folder,
                                const std::optional<std::vector<std::string>>& ids = std::nullopt);

}  // namespace library
