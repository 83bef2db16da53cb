#include "ui/public_library/remote_prompt_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using ui::RemotePromptListModel;

std::vector<library::MarkdownItem> itemsWithIDs(const std::string& ids) {
    std::vector<library::MarkdownItem> items;
    for (char id : ids) items.push_back({std::string(1, id), std::string("Prompt ") + id, std::string("text ") + id});
    return items;
}

std::vector<const library::MarkdownItem*> pointers(const std::vector<library::MarkdownItem>& items) {
    std::vector<const library::MarkdownItem*> result;
    for (const auto& item : items) result.push_back(&item);
    return result;
}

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
        {"", "abcde", false},  {"abcde", "ace", true}, {"ace", "abcde", true}, {"abcde", "xcy", true},
        {"abc", "cba", false}, {"abcde", "", false},   {"abc", "abc", true},
    };
    for (const auto& change : cases) {
        SCOPED_TRACE(change.from + " -> " + change.to);
        RemotePromptListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const auto from = itemsWithIDs(change.from);
        const auto to = itemsWithIDs(change.to);
        model.setItems(pointers(from), nullptr);
        const auto c = change.from.find('c');
        QPersistentModelIndex cRow = c == std::string::npos ? QModelIndex() : model.index(static_cast<int>(c));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy updates(&model, &QAbstractItemModel::dataChanged);

        model.setItems(pointers(to), nullptr);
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
    model.setItems(pointers(items), &category);
    EXPECT_EQ(model.index(0).data(RemotePromptListModel::DescriptionRole).toString(), "About a");
    EXPECT_FALSE(model.index(1).data(RemotePromptListModel::DescriptionRole).isValid());
    EXPECT_EQ(model.index(1).data().toString(), "Prompt b");

    QSignalSpy updates(&model, &QAbstractItemModel::dataChanged);
    items[1].content = "new text";
    category.prompts[0].description.reset();
    model.setItems(pointers(items), &category);
    ASSERT_EQ(updates.count(), 2);
    EXPECT_FALSE(model.index(0).data(RemotePromptListModel::DescriptionRole).isValid());
    EXPECT_EQ(model.item(1).content, "new text");
}

TEST(RemotePromptListModelTest, SearchMatchesTrimmedNamesIgnoringCase) {
    const std::vector<library::MarkdownItem> items = {
        {"1", "Welcome email", "hello"}, {"2", "Follow-up", "a WELCOME back"}, {"3", "Ärger WELCOME", ""}};
    auto ids = [&](const QString& search) {
        std::string result;
        for (const auto* item : ui::itemsMatching(items, search)) result += item->id;
        return result;
    };
    EXPECT_EQ(ids(""), "123");
    EXPECT_EQ(ids(" \n\t "), "123");
    EXPECT_EQ(ids("  welcome\n"), "13");  // the content of 2 does not count
    EXPECT_EQ(ids("ärger"), "3");
    EXPECT_EQ(ids("missing"), "");
}

}  // namespace
