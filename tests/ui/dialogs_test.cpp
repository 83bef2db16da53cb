/*
 * Tests the standalone dialogs: the text chosen for a delete confirmation and how its message box
 * reports the answer, the category editor sheet's menu of existing paths and its signals, and the
 * four-tab help sheet. The last test reads the extension manifest and README from the source tree
 * through QUILLARY_SOURCE_DIR. It checks that they agree with the help guides on the extension's
 * name and shortcut, and that only the Safari guide speaks of macOS.
 */
#include "ui/dialogs/category_editor_sheet.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/help_sheet.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ui {
namespace {

// With no folder and no file there is no text. When both are given, folder removal wins. The trash
// message quotes the file's name as given, markup included; the dialog test checks that it is
// shown as plain text.
TEST(ConfirmationDialog, FolderRemovalWinsOverAFile) {
    const PendingDeletion file{"F", {"linked:<b>x</b>.md", "<b>x</b>.md", ""}};
    EXPECT_FALSE(confirmationText(std::nullopt, std::nullopt).has_value());

    const auto removal = confirmationText(std::string("F"), file);
    ASSERT_TRUE(removal.has_value());
    EXPECT_EQ(removal->title, QStringLiteral("Remove Folder?"));
    EXPECT_EQ(removal->message, QStringLiteral("This removes the linked folder from Quillary. No files or folders are "
                                               "deleted from your computer."));
    EXPECT_EQ(removal->destructiveButton, QStringLiteral("Remove Folder"));

    const auto trash = confirmationText(std::nullopt, file);
    ASSERT_TRUE(trash.has_value());
    EXPECT_EQ(trash->title, QStringLiteral("Move Markdown File to Trash?"));
    EXPECT_EQ(trash->message,
              QStringLiteral("This moves \"<b>x</b>.md\" to the Trash. It can be recovered from there."));
    EXPECT_EQ(trash->destructiveButton, QStringLiteral("Move to Trash"));
}

// show() opens a trash confirmation for the same file and counts which callback each answer runs.
class ConfirmationDialogTest : public ::testing::Test {
protected:
    QMessageBox* show() {
        const auto text =
            confirmationText(std::nullopt, PendingDeletion{"F", {"linked:<b>x</b>.md", "<b>x</b>.md", ""}});
        return showConfirmationDialog(
            &parent, *text, [this] { ++confirms; }, [this] { ++cancels; });
    }

    // Finds a button by its visible label and returns null when no button has that text.
    static QAbstractButton* button(QMessageBox* box, const QString& text) {
        for (auto* b : box->buttons())
            if (b->text() == text) return b;
        return nullptr;
    }

    QWidget parent;
    int confirms = 0;
    int cancels = 0;
};

// A label holding "<b>" must be plain text, so the name shows its characters. Escape counts as a
// cancel: after one Cancel click and one Escape, cancels is 2 and confirms stays at the single
// earlier confirm.
TEST_F(ConfirmationDialogTest, ButtonsAndDismissal) {
    QMessageBox* box = show();
    // The file name shows its characters, never markup.
    for (auto* label : box->findChildren<QLabel*>()) {
        if (label->text().contains(QStringLiteral("<b>"))) {
            EXPECT_EQ(label->textFormat(), Qt::PlainText);
        }
    }
    button(box, QStringLiteral("Move to Trash"))->click();
    EXPECT_EQ(confirms, 1);

    box = show();
    button(box, QStringLiteral("Cancel"))->click();
    box = show();
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(cancels, 2);
}

// With no existing paths the sheet has no menu button. "R&D" is listed as "R&&D" because a single
// & in a Qt action text marks a mnemonic. Picking a path fills the field and emits draftEdited
// once. Return in the field saves, and the cancel button emits cancelRequested.
TEST(CategoryEditorSheet, MenuOnlyWithPathsAndButtons) {
    CategoryEditorSheet empty(QString(), {});
    EXPECT_EQ(empty.existingCategoryMenu(), nullptr);

    CategoryEditorSheet sheet(QStringLiteral("Old"), {"Development", "Development / Java", "R&D"});
    QSignalSpy drafts(&sheet, &CategoryEditorSheet::draftEdited);
    QSignalSpy saves(&sheet, &CategoryEditorSheet::saveRequested);
    QSignalSpy cancels(&sheet, &CategoryEditorSheet::cancelRequested);
    EXPECT_EQ(sheet.pathField()->placeholderText(), QStringLiteral("Category / Subcategory"));
    EXPECT_EQ(sheet.pathField()->text(), QStringLiteral("Old"));
    ASSERT_NE(sheet.existingCategoryMenu(), nullptr);
    const auto actions = sheet.existingCategoryMenu()->menu()->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_EQ(actions[2]->text(), QStringLiteral("R&&D"));
    actions[1]->trigger();
    EXPECT_EQ(sheet.pathField()->text(), QStringLiteral("Development / Java"));
    ASSERT_EQ(drafts.count(), 1);
    EXPECT_EQ(drafts[0][0].toString(), QStringLiteral("Development / Java"));

    sheet.open();
    QTest::keyClick(sheet.pathField(), Qt::Key_Return);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(cancels.count(), 0);
    sheet.open();
    sheet.cancelButton()->click();
    EXPECT_EQ(cancels.count(), 1);
}

// The sheet is 660 by 470 and opens on Instructions. Its tabs hold 7, 2, 7 and 7 steps, and step
// text can be selected with the mouse on every tab except Instructions. Escape runs the close
// callback once and hides the sheet.
TEST(HelpSheet, FourTabsWithTheirStepsStartingOnInstructions) {
    int closes = 0;
    std::unique_ptr<QuillaryHelpSheet> sheet(QuillaryHelpSheet::makeInstructions([&] { ++closes; }, nullptr));
    EXPECT_EQ(sheet->size(), QSize(660, 470));
    ASSERT_NE(sheet->tabs(), nullptr);
    EXPECT_EQ(sheet->selectedTab(), HelpTab::instructions);
    const QStringList labels{"Instructions", "Safari Setup", "Chrome Setup", "Firefox Setup"};
    const int steps[] = {7, 2, 7, 7};
    for (int tab = 0; tab < 4; ++tab) {
        EXPECT_EQ(sheet->tabs()->tabText(tab), labels[tab]);
        const auto rows = sheet->tabs()->widget(tab)->findChildren<QWidget*>(QStringLiteral("helpStep"));
        EXPECT_EQ(rows.size(), steps[tab]) << tab;
        for (auto* row : rows) {
            auto* text = row->findChild<QLabel*>();
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->textInteractionFlags().testFlag(Qt::TextSelectableByMouse), tab != 0) << tab;
        }
    }
    EXPECT_TRUE(helpGuide(HelpTab::instructions)[4].contains(QStringLiteral("browser’s")));

    sheet->show();
    QTest::keyClick(sheet.get(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(sheet->isVisible());
}

// Returns an empty string when the file cannot be opened, which makes the name and shortcut check
// below fail instead of comparing against nothing.
QString sourceText(const QString& path) {
    QFile file(QStringLiteral(QUILLARY_SOURCE_DIR "/") + path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every step can be done on Linux, and the help, the README and the extension itself agree on
// the extension's name and the keys that open it.
TEST(HelpSheet, GuidesTellALinuxUserTheExtensionsOwnNameAndShortcut) {
    // The manifest's name and the default suggested key of its _execute_action command are the
    // reference values that every text must repeat.
    const auto manifest = QJsonDocument::fromJson(sourceText(QStringLiteral("extension/manifest.json")).toUtf8());
    const auto name = manifest[QStringLiteral("name")].toString();
    const auto shortcut = manifest[QStringLiteral("commands")][QStringLiteral("_execute_action")]
                                  [QStringLiteral("suggested_key")][QStringLiteral("default")]
                                      .toString();
    ASSERT_FALSE(name.isEmpty() || shortcut.isEmpty());
    const auto readme = sourceText(QStringLiteral("README.md"));
    EXPECT_TRUE(readme.contains(QStringLiteral("\"") + name + QStringLiteral("\"")));
    EXPECT_TRUE(readme.contains(shortcut + QStringLiteral(" opens the popup")));

    EXPECT_TRUE(helpGuide(HelpTab::instructions)[4].contains(name));
    EXPECT_TRUE(helpGuide(HelpTab::instructions)[4].contains(QStringLiteral("Recommended: ") + shortcut));
    for (const auto tab : {HelpTab::chrome, HelpTab::firefox}) {
        const auto guide = helpGuide(tab).join(QLatin1Char('\n'));
        EXPECT_TRUE(guide.contains(QStringLiteral("quillary browsers install"))) << int(tab);
        EXPECT_TRUE(guide.contains(QStringLiteral("Find ") + name)) << int(tab);
        EXPECT_TRUE(guide.contains(QStringLiteral("Recommended: ") + shortcut)) << int(tab);
    }
    EXPECT_TRUE(helpGuide(HelpTab::safari).join(QLatin1Char(' ')).contains(QStringLiteral("macOS only")));
    // Only the Safari guide may mention macOS. The other guides must avoid "macOS", the ⌃ key sign
    // and the word "Safari".
    for (const auto tab : {HelpTab::instructions, HelpTab::chrome, HelpTab::firefox}) {
        const auto guide = helpGuide(tab).join(QLatin1Char('\n'));
        EXPECT_FALSE(guide.contains(QStringLiteral("macOS")) || guide.contains(QStringLiteral("⌃")) ||
                     guide.contains(QStringLiteral("Safari")))
            << guide.toStdString();
    }
}

}  // namespace
}  // namespace ui
