/*
 * Tests the category helpers. parseCategoryPath splits on '/', trims each level, drops empty
 * levels, and refuses a path that has a control or zero-width character inside a level, more than
 * 12 levels, or a level over 100 characters. categoryText joins levels with " / ".
 * existingCategoryPaths lists distinct non-empty paths. inSameGroup compares categories.
 * buildSidebarTree nests groups keyed by a prefix and the path.
 */
#include "library/category_paths.h"
#include "library/texts.h"

#include <gtest/gtest.h>

using namespace library;

using Levels = std::vector<std::string>;

namespace {

std::string repeated(const std::string& text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

// Builds "L0/L1/…/" with a trailing slash; parsing drops the empty level after it, so `levels(12)`
// gives exactly twelve levels.
std::string levels(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "L" + std::to_string(i) + "/";
    return text;
}

TEST(ParseCategoryPath, SplitsTrimsAndChecksTheLevels) {
    struct Case {
        std::string text;
        std::optional<Levels> parsed;
    };
    // Characters are counted as seen, not as code points or bytes. One hundred flags, each a pair
    // of regional indicators, make 200 code points and pass. 101 single emoji fail.
    const Case cases[] = {
        {"Development / Java", Levels{"Development", "Java"}},
        {"/Development//Java/", Levels{"Development", "Java"}},
        {"  Development/Java \n", Levels{"Development", "Java"}},
        {"", Levels{}},
        {" / \t/ ", Levels{}},
        {"\tDev\t", Levels{"Dev"}},
        {"De\tv", std::nullopt},
        {"De\u200Bv", std::nullopt},
        {levels(12), Levels{"L0", "L1", "L2", "L3", "L4", "L5", "L6", "L7", "L8", "L9", "L10", "L11"}},
        {levels(13), std::nullopt},
        {repeated("a", 100), Levels{repeated("a", 100)}},
        {repeated("a", 101), std::nullopt},
        {repeated("\U0001F600", 100), Levels{repeated("\U0001F600", 100)}},
        {repeated("\U0001F1E9\U0001F1EA", 100), Levels{repeated("\U0001F1E9\U0001F1EA", 100)}},  // flags
        {repeated("\U0001F600", 101), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parseCategoryPath(c.text), c.parsed) << c.text;
    // The message shown for a refused path must state the same limits the cases check.
    EXPECT_EQ(std::string(text::invalidCategoryPath),
              "Use up to 12 category levels, with no control characters and up to 100 characters each.");
}

TEST(CategoryText, JoinsLevelsAndListsExistingPathsOnce) {
    EXPECT_EQ(categoryText({"A", "B"}), "A / B");
    EXPECT_EQ(categoryText({}), "");

    // Five non-empty categories yield four paths. The duplicate "a" appears once, and the composed
    // and decomposed spellings of "café" count as one path. The empty category adds none.
    std::vector<Folder> folders(7);
    folders[0].category = Levels{"b"};
    folders[1].category = Levels{"a"};
    folders[2].category = Levels{};
    folders[4].category = Levels{"a"};
    folders[5].category = Levels{"B", "x"};
    folders[6].category = Levels{"caf\u00e9"};
    folders[3].category = Levels{"cafe\u0301"};
    const auto paths = existingCategoryPaths(FolderList(folders));
    ASSERT_EQ(paths.size(), 4u);
    // Only the first three are pinned: uppercase "B / x" sorts before "a". Which spelling of
    // "café" stands fourth is left open.
    EXPECT_EQ(Levels(paths.begin(), paths.begin() + 3), (Levels{"B / x", "a", "b"}));
}

// A default Folder has no category at all. It groups with an empty category, and the comparison is
// case-sensitive.
TEST(GroupRule, AbsentAndEmptyCategoriesShareTheTopLevel) {
    Folder a, b;
    b.category = Levels{};
    EXPECT_TRUE(inSameGroup(a, b));
    a.category = Levels{"Dev"};
    b.category = Levels{"dev"};
    EXPECT_FALSE(inSameGroup(a, b));
    b.category = Levels{"Dev"};
    EXPECT_TRUE(inSameGroup(a, b));
}

// A leaf's key is "leaf:" plus its id and it carries the id. A group carries no id, only children.
PromptSidebarNode leaf(const std::string& id, const std::string& title) { return {"leaf:" + id, title, id, {}}; }
PromptSidebarNode group(const std::string& key, const std::string& title, std::vector<PromptSidebarNode> children) {
    return {key, title, std::nullopt, std::move(children)};
}

// A group stands where the first entry that reaches it placed it. So "a" comes before the Java
// group in one order and after it in the other.
TEST(BuildSidebarTree, GroupsStandWhereTheirFirstEntryPutThem) {
    const auto aThenB = buildSidebarTree({{"a", {"Dev", "a"}}, {"b", {"Dev", "Java", "b"}}}, "local");
    EXPECT_EQ(
        aThenB,
        (std::vector{group("local/Dev", "Dev", {leaf("a", "a"), group("local/Dev/Java", "Java", {leaf("b", "b")})})}));

    const auto bThenA = buildSidebarTree({{"b", {"Dev", "Java", "b"}}, {"a", {"Dev", "a"}}}, "local");
    EXPECT_EQ(
        bThenA,
        (std::vector{group("local/Dev", "Dev", {group("local/Dev/Java", "Java", {leaf("b", "b")}), leaf("a", "a")})}));
}

// A one-level path is a leaf at the top; its last level is always the leaf's title. Two leaves
// with the same title stay apart, and neither merges with the "Notes" group. The group key holds
// the whole path, so "remote/Other/Notes" is distinct from "remote/Notes". An empty path adds
// nothing.
TEST(BuildSidebarTree, LeavesNeverMergeAndEmptyPathsAddNothing) {
    const auto tree = buildSidebarTree(
        {{"1", {"Notes"}}, {"2", {"Notes"}}, {"3", {}}, {"4", {"Notes", "x"}}, {"5", {"Other", "Notes", "y"}}},
        "remote");
    EXPECT_EQ(tree,
              (std::vector{leaf("1", "Notes"), leaf("2", "Notes"), group("remote/Notes", "Notes", {leaf("4", "x")}),
                           group("remote/Other", "Other", {group("remote/Other/Notes", "Notes", {leaf("5", "y")})})}));
}

// Twelve levels stand as they are; a file's deeper category is joined from the twelfth down.
TEST(BuildSidebarTree, ACategoryDeeperThanOneCanBeMadeStopsAtTheDeepestLevel) {
    const auto titlesDown = [](size_t levels) {
        std::vector<std::string> path;
        for (size_t level = 1; level <= levels; ++level) path.push_back(std::to_string(level));
        path.push_back("leaf");
        const auto tree = buildSidebarTree({{"f", path}}, "local");
        std::vector<std::string> titles;
        // Follows the first child down from each level until a node has no children, collecting
        // one title per depth.
        for (const auto* nodes = &tree; !nodes->empty(); nodes = &nodes->front().children)
            titles.push_back(nodes->front().title);
        return titles;
    };
    EXPECT_EQ(titlesDown(12),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "leaf"}));
    const auto deep = titlesDown(5000);
    ASSERT_EQ(deep.size(), 13u);
    EXPECT_EQ(deep[10], "11");
    // With 5000 levels, titles 1 to 11 stand alone, the twelfth is "12 / 13 / … / 5000", and the
    // leaf makes 13 titles.
    EXPECT_TRUE(deep[11].starts_with("12 / 13 / ") && deep[11].ends_with(" / 4999 / 5000")) << deep[11].substr(0, 40);
    EXPECT_EQ(deep[12], "leaf");
}

}  // namespace
