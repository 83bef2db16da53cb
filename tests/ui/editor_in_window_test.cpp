// The editor as the manager window hosts it, on a real store: closing and quitting with
// an editor open, and files that change on disk while they are edited.
#include "ui_test_support.h"

#include "ui/editor/markdown_editor_view.h"
#include "ui/editor/markdown_editor_window_controller.h"
#include "ui/editor/markdown_text_area.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

const std::string A = "linked:A.md", B = "linked:B.md";

class EditorInWindowTest : public ContentViewTest {
protected:
    void SetUp() override {
        dir_ = folder("Prompts");
        testing_support::writeText(dir_ / "A.md", "alpha");
        testing_support::writeText(dir_ / "B.md", "beta");
        id_ = link(dir_);
        window_ = std::make_unique<ui::MainWindow>(*view_);
        QSignalSpy started(window_.get(), &ui::MainWindow::started);
        window_->show();
        ASSERT_TRUE(started.count() > 0 || started.wait(5000));
        settle();
        view_->selectFolder(id_);
    }

    ui::MarkdownEditorView* editor() const { return window_->editorWindow().window(); }

    // Opens the file and types `typed` at its start.
    ui::MarkdownEditorView* edit(const std::string& fileID, const QString& typed = {}) {
        view_->editFile(fileID);
        settle();
        auto* view = editor();
        EXPECT_NE(view, nullptr);
        if (view == nullptr) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowActive(view));
        view->textArea()->setFocus();
        for (const QChar c : typed) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(view->textArea(), &press);
        }
        return view;
    }

    // Clicks a button of a question and lets what it starts follow.
    void answer(QMessageBox* question, const QString& button) {
        ASSERT_NE(question, nullptr);
        QAbstractButton* found = nullptr;
        for (auto* candidate : question->buttons())
            if (candidate->text() == button) found = candidate;
        ASSERT_NE(found, nullptr) << button.toStdString();
        found->click();
        QCoreApplication::processEvents();
        settle();
    }

    std::string onDisk(const std::string& name) const { return testing_support::readText(dir_ / name); }

    fs::path dir_;
    std::string id_;
    std::unique_ptr<ui::MainWindow> window_;
};

TEST_F(EditorInWindowTest, ClosingTheMainWindowAsksTheEditorFirst) {
    auto* view = edit(A, QStringLiteral("typed "));
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(window_->isVisible());
    ASSERT_EQ(editor(), view);
    EXPECT_EQ(view->content(), QStringLiteral("typed alpha"));
    answer(view->discardQuestion(), QStringLiteral("Keep Editing"));
    EXPECT_EQ(editor(), view);
    EXPECT_TRUE(window_->isVisible());

    // Keeping on editing dropped that close: a later one asks again, and "Save" saves, then closes.
    window_->close();
    answer(view->discardQuestion(), QStringLiteral("Save"));
    EXPECT_EQ(onDisk("A.md"), "typed alpha");
    EXPECT_EQ(editor(), nullptr);
    EXPECT_FALSE(window_->isVisible());

    // An untouched editor closes with the window at once.
    window_->show();
    edit(B);
    EXPECT_TRUE(window_->close());
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(EditorInWindowTest, QuittingAndTheSessionEndWaitForTheEditor) {
    auto* view = edit(A, QStringLiteral("typed "));
    QTest::keyClick(view, Qt::Key_Q, Qt::ControlModifier);
    answer(view->discardQuestion(), QStringLiteral("Keep Editing"));
    EXPECT_EQ(editor(), view);

    // Without a way to ask, the session may not end over typed text.
    EXPECT_FALSE(ui::closeEditorsForSessionEnd(false));
    EXPECT_EQ(editor(), view);
    EXPECT_EQ(view->discardQuestion(), nullptr);

    // Asked, the session waits for the answer.
    QTimer::singleShot(0, view, [this, view] { answer(view->discardQuestion(), QStringLiteral("Keep Editing")); });
    EXPECT_FALSE(ui::closeEditorsForSessionEnd(true));
    EXPECT_EQ(view->content(), QStringLiteral("typed alpha"));
    QTimer::singleShot(0, view, [this, view] { answer(view->discardQuestion(), QStringLiteral("Discard")); });
    EXPECT_TRUE(ui::closeEditorsForSessionEnd(true));
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(onDisk("A.md"), "alpha");

    // An untouched editor lets the session end at once.
    edit(B);
    EXPECT_TRUE(ui::closeEditorsForSessionEnd(false));
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(EditorInWindowTest, TheEditorBelongsToTheMainWindow) {
    QTest::keySequence(window_.get(), QKeySequence::New);
    auto* view = editor();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view_->editor()->originalName.has_value());
    EXPECT_EQ(view->parentWidget(), window_.get());
    ASSERT_NE(view->windowHandle(), nullptr);
    EXPECT_EQ(view->windowHandle()->transientParent(), window_->windowHandle());
    EXPECT_FALSE(window_->centralWidget()->isEnabled());
    view_->editFile(B);  // one editor at a time
    EXPECT_EQ(editor(), view);
    EXPECT_FALSE(view_->editor()->originalName.has_value());

    // A click on the blocked window brings the editor forward.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    QTest::mouseClick(window_->centralWidget(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitForWindowActive(view));
    view->cancelButton()->click();
    EXPECT_TRUE(window_->centralWidget()->isEnabled());
}

TEST_F(EditorInWindowTest, AFileChangedOnDiskIsNeverOverwrittenUnasked) {
    // The library read "alpha"; the editor opens what the file holds now.
    testing_support::writeText(dir_ / "A.md", "alpha two");
    auto* view = edit(A, QStringLiteral("mine "));
    EXPECT_EQ(view->content(), QStringLiteral("mine alpha two"));

    testing_support::writeText(dir_ / "A.md", "theirs");
    view->saveButton()->click();
    settle();
    EXPECT_EQ(onDisk("A.md"), "theirs");
    EXPECT_EQ(view->changedOnDiskQuestion()->text(), QStringLiteral("The file changed on disk"));
    answer(view->changedOnDiskQuestion(), QStringLiteral("Keep Editing"));
    EXPECT_EQ(editor(), view);
    EXPECT_EQ(view->content(), QStringLiteral("mine alpha two"));

    // Reload asks before it drops the typed text, then shows the file; a save then writes.
    view->saveButton()->click();
    settle();
    answer(view->changedOnDiskQuestion(), QStringLiteral("Reload"));
    answer(view->discardQuestion(), QStringLiteral("Reload"));
    EXPECT_EQ(view->content(), QStringLiteral("theirs"));
    EXPECT_FALSE(view->hasChanges());
    view->textArea()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view->textArea(), QStringLiteral(" and mine"));
    view->saveButton()->click();
    settle();
    EXPECT_EQ(onDisk("A.md"), "theirs and mine");
    EXPECT_EQ(editor(), nullptr);

    // Overwrite, chosen, writes over the other program's text.
    view = edit(B, QStringLiteral("mine "));
    testing_support::writeText(dir_ / "B.md", "theirs");
    view->saveButton()->click();
    settle();
    answer(view->changedOnDiskQuestion(), QStringLiteral("Overwrite"));
    EXPECT_EQ(onDisk("B.md"), "mine beta");
    EXPECT_EQ(editor(), nullptr);
}

TEST_F(EditorInWindowTest, RenamesAndDeletionsKeepEveryText) {
    // A rename from text that is no longer the file's leaves the newer file whole.
    auto* view = edit(A, QStringLiteral("old "));
    testing_support::writeText(dir_ / "A.md", "newer");
    view->nameField()->setText(QStringLiteral("renamed"));
    view->saveButton()->click();
    settle();
    ASSERT_NE(view->changedOnDiskQuestion(), nullptr);
    answer(view->changedOnDiskQuestion(), QStringLiteral("Keep Editing"));
    EXPECT_EQ(onDisk("A.md"), "newer");
    EXPECT_FALSE(fs::exists(dir_ / "renamed.md"));

    // A file deleted meanwhile: the store's message, and the typed text stays.
    fs::remove(dir_ / "A.md");
    view->nameField()->setText(QStringLiteral("A.md"));
    view->saveButton()->click();
    settle();
    ASSERT_NE(view->alert(), nullptr);
    EXPECT_EQ(view->alert()->informativeText(),
              QStringLiteral("The original file no longer exists. Refresh the library."));
    EXPECT_EQ(view->content(), QStringLiteral("old alpha"));
    EXPECT_EQ(editor(), view);
}

TEST_F(EditorInWindowTest, SaveNamesAndAByteOrderMark) {
    std::optional<base::Result<void>> outcome;
    view_->saveToFolder(id_, std::nullopt, " notes ", "new", std::nullopt, [&](auto result) { outcome = result; });
    settle();
    ASSERT_TRUE(outcome && *outcome);
    EXPECT_EQ(onDisk("notes.md"), "new");
    view_->saveToFolder(id_, std::nullopt, "draft.txt", "x", std::nullopt, [&](auto result) { outcome = result; });
    settle();
    EXPECT_TRUE(fs::exists(dir_ / "draft.txt.md"));

    // A failure of the system names the file and the folder.
    fs::create_directory(dir_ / "dir.md");
    view_->saveToFolder(id_, "dir.md", "dir.md", "x", std::nullopt, [&](auto result) { outcome = result; });
    settle();
    ASSERT_TRUE(outcome && !*outcome);
    EXPECT_THAT(outcome->error().message,
                testing::StartsWith("Unable to write “dir.md” in the folder “" + dir_.string() + "”: "));

    testing_support::writeText(dir_ / "B.md",
                               "\xEF\xBB\xBF"
                               "beta");
    auto* view = edit(B, QStringLiteral("é"));
    EXPECT_EQ(view->textArea()->characterCount(), 5);
    view->saveButton()->click();
    settle();
    EXPECT_EQ(onDisk("B.md"),
              "\xEF\xBB\xBF"
              "ébeta");
}

}  // namespace
