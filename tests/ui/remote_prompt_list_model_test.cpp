/*
 * Checks that RemotePromptListModel, given a new prepared list through setItems, edits its rows in
 * place rather than resetting, keeps the persistent indexes of rows whose id stays, and emits
 * dataChanged only for rows whose item or description differs. The helpers build items from a
 * string of one-letter ids, prepare them through prepareRemoteItems into a shared owner, and
 * collect pointers into that owner's items; setItems takes the owner and the pointers together.
 * QAbstractItemModelTester runs in fatal mode, so any inconsistent signal sequence fails the test
 * at once.
 */
#include "ui/public_library/remote_prompt_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ui::RemotePromptListModel;

// Each character becomes one item: "ab" gives ids "a" and "b", names "Prompt a" and "Prompt b",
// contents "text a" and "text b".
std::vector<library::MarkdownItem> itemsWithIDs(const std::string& ids) {
    std::vector<library::MarkdownItem> items;
    for (char id : ids) items.push_back({std::string(1, id), std::string("Prompt ") + id, std::string("text ") + id});
    return items;
}

using Owner = std::shared_ptr<const public_library::RemoteItems>;

// The category defaults to an empty one, and the third argument is always passed empty.
Owner prepared(std::vector<library::MarkdownItem> items, const public_library::RemoteCategory& category = {}) {
    return public_library::prepareRemoteItems(std::move(items), category, {});
}

// The pointers address the owner's own items, so they are only usable while that owner lives,
// which is why setItems receives both.
std::vector<const library::MarkdownItem*> pointers(const Owner& owner) {
    std::vector<const library::MarkdownItem*> result;
    for (const auto& item : owner->items) result.push_back(&item);
    return result;
}

// Joins the IDRole of every row from top to bottom, so the row order reads as a string comparable
// with a case's ids.
std::string rowIDs(const RemotePromptListModel& model) {
    std::string ids;
    for (int row = 0; row < model.rowCount(); ++row)
        ids += model.index(row).data(RemotePromptListModel::IDRole).toString().toStdString();
    return ids;
}

TEST(RemotePromptListModelTest, RowsFollowWithoutReset) {
    // From, to, and whether the row of the id "c" keeps its persistent index.
    const struct {
        std::string from, to;
        bool keepsC;
    } cases[] = {
        {"", "abcde", false}, {"abcde", "ace", true}, {"ace", "abcde", true}, {"abcde", "xcy", true},
        {"abc", "cba", true}, {"abcde", "", false},   {"abc", "abc", true},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.from + " -> " + change.to);
        RemotePromptListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const auto from = prepared(itemsWithIDs(change.from));
        const auto to = prepared(itemsWithIDs(change.to));
        model.setItems(from, pointers(from));
        const auto c = change.from.find('c');
        // Where "c" is absent from the starting list the index stays invalid; keepsC is false in
        // each such case, so it is never checked.
        QPersistentModelIndex cRow = c == std::string::npos ? QModelIndex() : model.index(static_cast<int>(c));
        // The spies attach after the first setItems, so they count only the change under test.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy updates(&model, &QAbstractItemModel::dataChanged);

        model.setItems(to, pointers(to));
        // No reset means rows were inserted, removed or moved one by one, which is what lets the
        // persistent index of "c" survive.
        EXPECT_EQ(rowIDs(model), change.to);
        EXPECT_EQ(resets.count(), 0);
        EXPECT_EQ(updates.count(), 0);  // kept rows did not change
        if (change.keepsC) {
            ASSERT_TRUE(cRow.isValid());
            EXPECT_EQ(cRow.data(RemotePromptListModel::IDRole).toString(), "c");
        }
    }
}

TEST(RemotePromptListModelTest, ChangedItemsAndDescriptions) {
    public_library::RemoteCategory category{
        "cat",
        {"Cat"},
        {{"a", "Prompt a", "a.md", "About a", std::nullopt}, {"b", "Prompt b", "b.md", std::nullopt, std::nullopt}}};
    auto items = itemsWithIDs("ab");
    RemotePromptListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto first = prepared(items, category);
    model.setItems(first, pointers(first));
    // The description comes from the category prompt whose id matches: "a" has "About a", while
    // "b" has none, so its DescriptionRole is an invalid variant.
    EXPECT_EQ(model.index(0).data(RemotePromptListModel::DescriptionRole).toString(), "About a");
    EXPECT_FALSE(model.index(1).data(RemotePromptListModel::DescriptionRole).isValid());
    EXPECT_EQ(model.index(1).data().toString(), "Prompt b");

    QSignalSpy updates(&model, &QAbstractItemModel::dataChanged);
    // A new list, as the public library hands over; the rows point into the old one until then.
    auto changed = items;
    changed[1].content = "new text";
    // Changing b's content and dropping a's description makes exactly two rows differ, hence two
    // dataChanged signals.
    category.prompts[0].description.reset();
    const auto second = prepared(changed, category);
    model.setItems(second, pointers(second));
    ASSERT_EQ(updates.count(), 2);
    EXPECT_FALSE(model.index(0).data(RemotePromptListModel::DescriptionRole).isValid());
    // item(1) now returns the item from the second list, not the first.
    EXPECT_EQ(model.item(1).content, "new text");
}

}  // namespace
