// Names that hold bidirectional controls or right-to-left text show as they are stored.
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/file_list/file_list_model.h"
#include "ui/plain_text.h"
#include "ui/sidebar_tree_model.h"

#include <gtest/gtest.h>

namespace {

// U+2068 and U+2069 are the Unicode first strong isolate and pop directional isolate, which open
// and close the wrapping that every right-to-left case below expects.
const QChar isolateStart(0x2068), isolateEnd(0x2069);

}  // namespace

// Each stored name must come back from ui::displayName with direction controls written as
// lowercase escapes and, when it holds right-to-left letters, wrapped in the isolate pair.
TEST(DisplayName, DirectionControlsShowAsEscapesAndRightToLeftNamesAreIsolated) {
    // The last case combines both rules: the override becomes an escape, and the Arabic letter
    // still causes the whole name, escape included, to be wrapped in the isolates.
    const std::vector<std::pair<std::string, QString>> cases{
        {"plain.md", QStringLiteral("plain.md")},
        // Would read "dm.png".
        {"\u202Egnp.md", QStringLiteral("\\u202egnp.md")},
        {"a\u202Ab\u202Bc\u202Cd\u202De\u2066f\u2067g\u2068h\u2069i\u200Ej\u200Fk\u061Cl",
         QStringLiteral("a\\u202ab\\u202bc\\u202cd\\u202de\\u2066f\\u2067g\\u2068h\\u2069i\\u200ej\\u200fk\\u061cl")},
        {"line\nbreak", QStringLiteral("line\\x0abreak")},
        {"\u05E9\u05DC\u05D5\u05DD 1.md", isolateStart + QStringLiteral("\u05E9\u05DC\u05D5\u05DD 1.md") + isolateEnd},
        {"\u202E\u0627.md", isolateStart + QStringLiteral("\\u202e\u0627.md") + isolateEnd},
    };
    for (const auto& [stored, shown] : cases) {
        // Prints the stored name with any failure, so a failing case in the loop can be told
        // apart.
        SCOPED_TRACE(stored);
        EXPECT_EQ(ui::displayName(stored), shown);
    }
}

TEST(DisplayName, TheFileListTheSidebarAndTheTrashQuestionShowIt) {
    const std::string spoofed = "\u202Egnp.md";
    const QString shown = QStringLiteral("\\u202egnp.md");

    ui::FileListModel files;
    files.setItems({{"linked:x", spoofed, "text"}});
    EXPECT_EQ(files.index(0).data().toString(), shown);
    // The trash label role is "Delete " followed by the same escaped name, so the label itself
    // carries no raw override.
    EXPECT_EQ(files.index(0).data(ui::FileListModel::TrashLabelRole).toString(), "Delete " + shown);

    ui::SidebarTreeModel sidebar;
    // The group name and the file name each hold U+202E, so escaping must happen at both levels of
    // the tree.
    sidebar.setTree(library::buildSidebarTree({{"a", {"\u202Eknil", spoofed}}}, "local"));
    const auto group = sidebar.index(0, 0);
    EXPECT_EQ(group.data().toString(), QStringLiteral("\\u202eknil"));
    EXPECT_EQ(sidebar.index(0, 0, group).data().toString(), shown);

    // With no first argument and a pending deletion of the spoofed name, confirmationText must
    // produce a question.
    const auto question = ui::confirmationText(std::nullopt, ui::PendingDeletion{"folder", {"linked:x", spoofed, ""}});
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->message.contains(shown)) << question->message.toStdString();
    // The escape being present does not rule out a raw override alongside it, so its absence is
    // checked separately.
    EXPECT_FALSE(question->message.contains(QChar(0x202E)));
}
