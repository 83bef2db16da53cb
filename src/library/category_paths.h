#pragma once

#include "library/folder_list.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace library {

// The levels typed as "A / B / C"; none when the path breaks the rules.
std::optional<std::vector<std::string>> parseCategoryPath(std::string_view text);
// The text form of a category: its levels joined by " / ".
std::string categoryText(const std::vector<std::string>& levels);
std::vector<std::string> existingCategoryPaths(const FolderList& folders);
// Folders move only among the folders of their own group: equal levels, exact strings,
// an absent category counting as the top level.
bool inSameGroup(const Folder& a, const Folder& b);

struct PromptSidebarNode {
    std::string id;
    std::string title;
    std::optional<std::string> leafID;
    std::vector<PromptSidebarNode> children;

    bool operator==(const PromptSidebarNode&) const = default;
};

struct SidebarEntry {
    std::string leafID;
    std::vector<std::string> path;
};

std::vector<PromptSidebarNode> buildSidebarTree(const std::vector<SidebarEntry>& entries, std::string_view rootKey);

}  // namespace library
