/*
 * Tests SidebarTreeModel, which shows the tree buildSidebarTree makes from entries of an id and a
 * path of names, the last name being the leaf and the earlier ones its groups. setTree merges each
 * new tree into the existing rows without a reset or layoutChanged, so persistent indexes of nodes
 * whose id stays follow them. Leaves take their drag text from a provider and report text dropped
 * onto them through textDropped, while groups do neither. SidebarTreeView expands groups that
 * appear new but leaves a group the user collapsed collapsed across later trees.
 */
#include "ui/sidebar_tree_model.h"
#include "ui/sidebar_panel.h"

#include <QAbstractItemModelTester>
#include <QMimeData>
#include <QSignalSpy>

#include <gtest/gtest.h>

using library::buildSidebarTree;
using library::SidebarEntry;

namespace {

// Flattens the tree depth first, indenting two spaces per level so nesting shows in the strings:
// "Dev", "  Java", "    B".
std::vector<std::string> rowsOf(const ui::SidebarTreeModel& model, const QModelIndex& parent = {}, int depth = 0) {
    std::vector<std::string> rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const auto index = model.index(row, 0, parent);
        rows.push_back(std::string(size_t(depth) * 2, ' ') + index.data().toString().toStdString());
        for (auto& below : rowsOf(model, index, depth + 1)) rows.push_back(std::move(below));
    }
    return rows;
}

// Every tree here is built with "local" as the second argument.
std::vector<library::PromptSidebarNode> tree(const std::vector<SidebarEntry>& entries) {
    return buildSidebarTree(entries, "local");
}

}  // namespace

TEST(SidebarTreeModel, MergesNewTreesWithoutResetting) {
    ui::SidebarTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

    // The third step has two leaves with different ids under the same path, so both appear as "
    // A"; the last step empties the tree.
    const std::vector<std::pair<std::vector<SidebarEntry>, std::vector<std::string>>> steps{
        {{{"a", {"Dev", "A"}}, {"b", {"Dev", "Java", "B"}}, {"c", {"C"}}}, {"Dev", "  A", "  Java", "    B", "C"}},
        // Reordered, renamed, one group gone, one new.
        {{{"c", {"C renamed"}}, {"a", {"Dev", "A"}}, {"d", {"Ops", "D"}}}, {"C renamed", "Dev", "  A", "Ops", "  D"}},
        {{{"a", {"Dev", "A"}}, {"a2", {"Dev", "A"}}}, {"Dev", "  A", "  A"}},
        {{}, {}},
    };
    for (const auto& [entries, expected] : steps) {
        model.setTree(tree(entries));
        EXPECT_EQ(rowsOf(model), expected);
    }
    // Across all four steps, including emptying the tree, rows were only inserted, removed, moved
    // or changed.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(layouts.count(), 0);
}

TEST(SidebarTreeModel, KeepsTheIndexesOfNodesWhoseIdStays) {
    ui::SidebarTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setTree(tree({{"a", {"Dev", "A"}}, {"b", {"B"}}}));
    // Row 0 is the "Dev" group, since groups keep the order of their first entry.
    const QPersistentModelIndex group = model.index(0, 0);
    const QPersistentModelIndex leaf = model.indexOfLeaf("a");
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);

    // An identical tree emits no dataChanged, rowsInserted or rowsRemoved.
    model.setTree(tree({{"a", {"Dev", "A"}}, {"b", {"B"}}}));
    EXPECT_EQ(changes.count() + inserts.count() + removals.count(), 0);

    // Swapping the entries moves "Dev" to row 1; both persistent indexes follow, and the leaf
    // stays under that group.
    model.setTree(tree({{"b", {"B"}}, {"a", {"Dev", "A"}}}));
    ASSERT_TRUE(group.isValid());
    EXPECT_EQ(group.row(), 1);
    EXPECT_EQ(leaf.parent(), QModelIndex(group));
    EXPECT_EQ(leaf.data(ui::SidebarTreeModel::LeafIDRole).toString(), QStringLiteral("a"));
}

TEST(SidebarTreeModel, LeavesOfferTheirDragTextAndReportTextDroppedOnThem) {
    ui::SidebarTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.setTree(tree({{"a", {"Dev", "A"}}, {"b", {"B"}}}));
    // The provider maps a leaf id to its drag text, so leaf "b" drags as "drag:b".
    model.setDragTextProvider([](const std::string& id) { return QString::fromStdString("drag:" + id); });
    model.setAcceptsTextDrops(true);
    QSignalSpy drops(&model, &ui::SidebarTreeModel::textDropped);

    const auto leaf = model.indexOfLeaf("b");
    std::unique_ptr<QMimeData> dragged(model.mimeData({leaf}));
    ASSERT_TRUE(dragged);
    EXPECT_EQ(dragged->text(), QStringLiteral("drag:b"));
    // Group rows are not drag-enabled.
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsDragEnabled));

    QMimeData text;
    text.setText(QStringLiteral("anything"));
    // Only a drop with text onto a leaf is taken: a drop between rows (row 0) or onto a group is
    // refused, as is image data without text on a leaf.
    EXPECT_FALSE(model.dropMimeData(&text, Qt::CopyAction, 0, 0, model.index(0, 0)));    // between rows
    EXPECT_FALSE(model.dropMimeData(&text, Qt::CopyAction, -1, -1, model.index(0, 0)));  // on a group
    QMimeData image;
    image.setImageData(QColor(Qt::red));
    EXPECT_FALSE(model.dropMimeData(&image, Qt::CopyAction, -1, -1, leaf));
    EXPECT_TRUE(model.dropMimeData(&text, Qt::CopyAction, -1, -1, leaf));
    // The accepted drop emits textDropped once, carrying the dropped text.
    ASSERT_EQ(drops.count(), 1);
    EXPECT_EQ(drops[0][0].toString(), QStringLiteral("anything"));
}

TEST(SidebarTreeView, ExpandsNewGroupsAndKeepsACollapsedOneCollapsed) {
    ui::SidebarTreeModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ui::SidebarTreeView view;
    view.setModel(&model);
    model.setTree(tree({{"a", {"Dev", "Java", "A"}}, {"b", {"Ops", "B"}}}));
    const auto dev = model.index(0, 0);
    // The first tree expands both "Dev" and the nested "Java".
    ASSERT_TRUE(view.isExpanded(dev));
    EXPECT_TRUE(view.isExpanded(model.index(0, 0, dev)));
    view.collapse(dev);

    // In the new tree "Ops" comes first, so "Dev" moves to row 1 with "Java" at row 0 and the new
    // "Kotlin" at row 1 beneath it, and "New" is row 2.
    model.setTree(
        tree({{"b", {"Ops", "B"}}, {"a", {"Dev", "Java", "A"}}, {"c", {"Dev", "Kotlin", "C"}}, {"d", {"New", "D"}}}));
    // The collapsed "Dev" stays collapsed, while the new "Kotlin" group inside it and the new
    // "New" group are expanded.
    EXPECT_FALSE(view.isExpanded(model.index(1, 0)));
    EXPECT_TRUE(view.isExpanded(model.index(0, 0)));
    EXPECT_TRUE(view.isExpanded(model.index(1, 0, model.index(1, 0))));
    EXPECT_TRUE(view.isExpanded(model.index(2, 0)));
}
