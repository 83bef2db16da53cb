/*
 * Turns a typed category text into its list of levels under depth and length limits, and joins
 * levels back into display text. It also lists the distinct category paths that folders use.
 * Finally, it builds the nested sidebar tree from entries whose path is category levels followed
 * by the prompt's name. buildSidebarTree hands each entry's path to insertPath, which finds or
 * creates groups level by level.
 */
#include "library/category_paths.h"

#include "platform/text_ordering.h"

#include <algorithm>

namespace library {

namespace {

constexpr size_t maximumLevels = 12;
constexpr size_t maximumLevelLength = 100;

// Works recursively: the last element becomes a leaf with ID "leaf:" plus leafID, and each earlier
// element becomes a group found by linear search or created. Entries sharing a prefix therefore
// share its groups.
void insertPath(std::vector<PromptSidebarNode>& nodes, const std::string& parentKey,
                std::vector<std::string>::const_iterator element, std::vector<std::string>::const_iterator end,
                const std::string& leafID) {
    if (element == end) return;
    if (std::next(element) == end) {
        nodes.push_back({"leaf:" + leafID, *element, leafID, {}});
        return;
    }
    // Group keys chain from the root key: path A / B under root "r" gives group "r/A" holding
    // "r/A/B". Groups with the same name under different parents stay apart.
    const auto key = parentKey + "/" + *element;
    const auto group =
        std::find_if(nodes.begin(), nodes.end(), [&](const PromptSidebarNode& node) { return node.id == key; });
    if (group != nodes.end()) {
        insertPath(group->children, key, std::next(element), end, leafID);
        return;
    }
    // A new group is filled before being appended, so it comes after the groups and leaves already
    // at its level.
    PromptSidebarNode node{key, *element, std::nullopt, {}};
    insertPath(node.children, key, std::next(element), end, leafID);
    nodes.push_back(std::move(node));
}

}  // namespace

std::optional<std::vector<std::string>> parseCategoryPath(std::string_view text) {
    std::vector<std::string> levels;
    size_t start = 0;
    // The loop ends once the piece reaching the end of the text has been read, even if that piece
    // is empty after a final slash.
    while (start <= text.size()) {
        auto slash = text.find('/', start);
        if (slash == std::string_view::npos) slash = text.size();
        const auto level = platform::trimWhitespaceAndNewlines(text.substr(start, slash - start));
        // Empty levels are dropped, so " A // B/" gives {"A", "B"}, and blank text gives an empty
        // list rather than nullopt.
        if (!level.empty()) levels.emplace_back(level);
        start = slash + 1;
    }
    // The limits apply to levels after trimming and after empty levels are dropped.
    if (levels.size() > maximumLevels) return std::nullopt;
    for (const auto& level : levels)
        if (platform::graphemeCount(level) > maximumLevelLength || platform::containsControlCharacter(level))
            return std::nullopt;
    return levels;
}

std::string categoryText(const std::vector<std::string>& levels) {
    std::string text;
    for (size_t i = 0; i < levels.size(); ++i) {
        // Levels from parseCategoryPath hold no slash and no outer whitespace, so parsing the
        // joined text gives back the same levels.
        if (i > 0) text += " / ";
        text += levels[i];
    }
    return text;
}

std::vector<std::string> existingCategoryPaths(const FolderList& folders) {
    std::vector<std::string> paths;
    for (const auto& folder : folders) {
        // Folders with no category, or an empty one, add nothing.
        if (!folder.category) continue;
        auto text = categoryText(*folder.category);
        if (!text.empty()) paths.push_back(std::move(text));
    }
    std::sort(paths.begin(), paths.end(),
              [](const std::string& a, const std::string& b) { return platform::plainStringCompare(a, b) < 0; });
    // Canonically equivalent texts are the same path.
    paths.erase(
        std::unique(paths.begin(), paths.end(),
                    [](const std::string& a, const std::string& b) { return platform::plainStringCompare(a, b) == 0; }),
        paths.end());
    return paths;
}

bool inSameGroup(const Folder& a, const Folder& b) {
    static const std::vector<std::string> topLevel;
    // A missing category and an empty one both mean top level, so such folders fall in one group.
    return a.category.value_or(topLevel) == b.category.value_or(topLevel);
}

std::vector<PromptSidebarNode> buildSidebarTree(const std::vector<SidebarEntry>& entries, std::string_view rootKey) {
    std::vector<PromptSidebarNode> nodes;
    const std::string root(rootKey);
    for (const auto& entry : entries) {
        // path holds the levels followed by the leaf's name, hence one more than the level limit.
        if (entry.path.size() <= maximumLevels + 1) {
            insertPath(nodes, root, entry.path.begin(), entry.path.end(), entry.leafID);
            continue;
        }
        // A library file may hold a category deeper than one can be made; its lower levels
        // are shown joined in the deepest group, so that no file makes the tree as deep as it likes.
        const auto deepest = entry.path.begin() + (maximumLevels - 1);
        std::vector<std::string> shown(entry.path.begin(), deepest);
        shown.push_back(categoryText({deepest, entry.path.end() - 1}));
        shown.push_back(entry.path.back());
        insertPath(nodes, root, shown.cbegin(), shown.cend(), entry.leafID);
    }
    return nodes;
}

}  // namespace library
