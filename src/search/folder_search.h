#pragma once

#include "library/library_records.h"
#include "search/text_match.h"

#include <functional>
#include <string>
#include <vector>

namespace search {

// A Markdown file of a linked folder that holds every word of a query.
struct FoundFile {
    const library::Folder* folder;
    std::string path;
    std::string name;
    std::optional<Range> nameMatch;
    Excerpt excerpt;
};

// Searches the Markdown files of `folders` as they are on disk now, as a scan would find them:
// each folder through its bookmark, its excluded files left out. Files come in the library's
// order (the folders', then each folder's items'), files the library does not know yet after
// those of their folder, by name. A folder or file that cannot be read, or a file that is not
// UTF-8, is passed to `skipped` as a message and the search goes on.
void searchFolders(const std::vector<library::Folder>& folders, const Query& query, CaseFolder& folding,
                   const std::function<void(const FoundFile&)>& found,
                   const std::function<void(const std::string& message)>& skipped);

}  // namespace search
