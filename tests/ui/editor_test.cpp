/*
 * Tests the editor's rules for save names and window placement, the editor window driven through
 * its controller, and the text area's character count and line splitting. EditorWindowTest opens
 * at most one window through MarkdownEditorWindowController, giving it a SaveRecorder action and a
 * close callback that counts closes. Each test drives the window by keys or buttons, then checks
 * what the recorder received, how many closes ran and whether controller.window() is still set.
 * SaveRecorder either completes a save at once, with success or its stored failure, or keeps the
 * completion for the test to run later. The text area tests compare its count with ICU's grapheme
 * break iterator and check that very long lines are held in short blocks yet still read back as
 * one line.
 */
#include "library/library_records.h"
#include "ui/editor/editor_rules.h"
#include "ui/editor/markdown_editor_view.h"
#include "ui/editor/markdown_editor_window_controller.h"
#include "ui/editor/markdown_text_area.h"
#include "ui/editor/spell_checker.h"
#include "ui/gradient_header.h"

#include "platform/text_ordering.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QWindow>

#include <gtest/gtest.h>
#include <unicode/ubrk.h>

namespace ui {
namespace {

// Types text as the keyboard would, including characters QTest cannot name.
void type(QWidget* widget, const QString& text) {
    // Only a press is sent, with key code 0 and the character as event text, so characters such as
    // a combining accent or a no-break space reach the widget as typed text.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
    }
}

TEST(EditorRules, SaveNameGetsTheMarkdownExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"notes", "notes.md"},
        {"NOTES.MD", "NOTES.MD"},
        {"draft.txt", "draft.txt.md"},
        {"  notes.markdown \n", "notes.markdown"},
        {" spaced name ", "spaced name.md"},
        {"v1.2", "v1.2.md"},
    };
    // Surrounding whitespace, newlines included, is trimmed; .md and .markdown are kept in any
    // case, and any other ending, such as ".txt" or the ".2" of "v1.2", still gets ".md" appended.
    for (const auto& [typed, saved] : cases) EXPECT_EQ(markdownFileName(typed), saved) << typed;
    // A name that is only whitespace cannot be saved.
    EXPECT_FALSE(canSaveName("   \n "));
    EXPECT_TRUE(canSaveName(" a "));
}

TEST(EditorRules, PlacementTakesEightyTwoPercentOfTheParent) {
    const QSize minimum(600, 440);
    const QRect large = editorFrame(QRect(100, 50, 1000, 800), minimum);
    // 82% of 1000×800 gives 820×656, centred on the parent's rectangle.
    EXPECT_EQ(large.size(), QSize(820, 656));
    EXPECT_EQ(large.center(), QRect(100, 50, 1000, 800).center());
    // 82% of 500×400 is 410×328, smaller than the minimum, so the minimum 600×440 is used.
    EXPECT_EQ(editorFrame(QRect(0, 0, 500, 400), minimum).size(), minimum);
}

// A save action that records what it is given and fails while `failure` is set; with
// `later`, it finishes only when the test runs the kept completion.
struct SaveRecorder {
    // Name and content of every call, in call order, exactly as the view passed them.
    std::vector<std::pair<std::string, std::string>> saves;
    std::optional<base::Error> failure;
    bool later = false;
    // Set only when `later` is true; the test runs it to finish the save.
    EditorActions::SaveCompletion pending;

    // The lambda captures `this`; recorder is declared before controller in the fixture, so it is
    // destroyed after the controller.
    EditorActions::SaveAction action() {
        return [this](const SaveRequest& request, const EditorActions::SaveCompletion& done) {
            saves.emplace_back(request.name, request.content);
            // When `later` is set, neither success nor the failure is reported; the completion is
            // kept instead.
            if (later) pending = done;
            else if (failure) done(base::failure(*failure));
            else done({});
        };
    }
};

class EditorWindowTest : public ::testing::Test {
protected:
    MarkdownEditorView* open(const MarkdownEditor& editor, QWidget* parent = nullptr) {
        // The reload action does nothing, and each close callback adds one to `closes`, so tests
        // can check that a window closed exactly once.
        controller.show(
            editor, parent, recorder.action(), [](const EditorActions::ReloadCompletion&) {}, [this] { ++closes; });
        // Window shortcuts (Escape, Ctrl+S) need the window to be the active one.
        EXPECT_TRUE(QTest::qWaitForWindowActive(controller.window()));
        return controller.window();
    }

    // The optional second field is set here; the title test shows that this makes the window an
    // edit of an existing file rather than a new one.
    static MarkdownEditor existing() { return {QUuid::createUuid(), "notes.md", "notes.md", "Hello"}; }

    SaveRecorder recorder;
    MarkdownEditorWindowController controller;
    int closes = 0;
};

TEST_F(EditorWindowTest, TitlesCountAndFont) {
    auto* view = open({QUuid::createUuid(), std::nullopt, "", ""});
    EXPECT_EQ(view->windowHandle()->title(), QStringLiteral("New Markdown File"));
    EXPECT_EQ(view->header()->title(), QStringLiteral("New Markdown File"));
    QStringList headerTexts;
    for (const auto* label : view->header()->findChildren<QLabel*>()) headerTexts << label->text();
    EXPECT_TRUE(headerTexts.contains(QStringLiteral("Edit your Markdown context for your browser")))
        << headerTexts.join('|').toStdString();
    EXPECT_FALSE(view->saveButton()->isEnabled());
    EXPECT_EQ(view->size(), QSize(900, 650));
    EXPECT_EQ(view->minimumSize(), QSize(600, 440));
    EXPECT_TRUE(QFontInfo(view->textArea()->font()).fixedPitch());

    view->textArea()->setFocus();
    // "Cafe" plus U+0301 is five code units but four characters, because the accent joins the e.
    type(view->textArea(), QStringLiteral("Cafe\u0301"));
    // The desktop's mark of unsaved changes.
    EXPECT_EQ(view->windowHandle()->title(), QStringLiteral("New Markdown File*"));
    EXPECT_EQ(view->characterCountLabel()->text(), QStringLiteral("4 characters"));
    QTest::keyClick(view->textArea(), Qt::Key_Return);
    // Return and Shift+Return each insert a line break; neither saves.
    QTest::keyClick(view->textArea(), Qt::Key_Return, Qt::ShiftModifier);
    type(view->textArea(), QStringLiteral("a\u00A0b"));
    EXPECT_EQ(view->content(), QStringLiteral("Cafe\u0301\n\na\u00A0b"));
    // Four characters, two line breaks, then a, no-break space and b: nine in all.
    EXPECT_EQ(view->characterCountLabel()->text(), QStringLiteral("9 characters"));
    EXPECT_TRUE(recorder.saves.empty());  // Return in the text is a line break

    view->close();
    ASSERT_TRUE(view->discardQuestion() != nullptr);
    // Closing with changes raises the discard question, which is closed directly so the window
    // stays open for teardown.
    view->discardQuestion()->close();
}

TEST_F(EditorWindowTest, OpensOverItsParentAndOnlyOnce) {
    QWidget parent;
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    // The rule works on the frame, decorations included.
    const QSize decorations = parent.frameGeometry().size() - parent.geometry().size();
    // The geometry is set so that the frame, not the client area, is exactly 1000×800, as the
    // placement rule expects.
    parent.setGeometry(100, 100, 1000 - decorations.width(), 800 - decorations.height());
    ASSERT_EQ(parent.frameGeometry().size(), QSize(1000, 800));
    auto* view = open(existing(), &parent);
    EXPECT_EQ(view->windowHandle()->title(), QStringLiteral("Edit Markdown File"));
    // Same 82% result as the placement rule test, measured on the editor's frame.
    EXPECT_EQ(view->frameGeometry().size(), QSize(820, 656));

    int secondCloses = 0;
    // A second show while a window is open reuses that window and ignores the new callbacks, so
    // secondCloses stays 0.
    controller.show(
        {QUuid::createUuid(), std::nullopt, "", ""}, &parent, recorder.action(),
        [](const EditorActions::ReloadCompletion&) {}, [&] { ++secondCloses; });
    EXPECT_EQ(controller.window(), view);
    view->close();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(secondCloses, 0);
}

TEST_F(EditorWindowTest, SaveByKeysAndCloseOnce) {
    auto* view = open(existing());
    view->nameField()->setText(QStringLiteral(" renamed "));
    QTest::keySequence(view, QKeySequence::Save);
    ASSERT_EQ(recorder.saves.size(), 1u);
    // The view passes the name with its surrounding spaces; the content is unchanged because
    // nothing was typed.
    EXPECT_EQ(recorder.saves[0], std::pair(std::string(" renamed "), std::string("Hello")));
    // A successful save closes the window and runs the close callback once.
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(controller.window(), nullptr);

    view = open(existing());
    // Return in the name field saves, just as Ctrl+S does.
    QTest::keyClick(view->nameField(), Qt::Key_Return);
    EXPECT_EQ(recorder.saves.size(), 2u);
    EXPECT_EQ(closes, 2);
}

TEST_F(EditorWindowTest, FailedSaveKeepsEverythingTyped) {
    // The message holds tag-like text; the checks below expect it, and the typed name, back
    // unchanged.
    recorder.failure = library::library_error::make(8, "A file named <i>b</i>.md already exists.");
    auto* view = open(existing());
    view->nameField()->setText(QStringLiteral("<i>b</i>.md"));
    view->textArea()->setFocus();
    view->textArea()->moveCursor(QTextCursor::End);
    QTest::keyClicks(view->textArea(), QStringLiteral(" world"));
    view->saveButton()->click();

    ASSERT_NE(view->alert(), nullptr);
    EXPECT_EQ(view->alert()->text(), QStringLiteral("Unable to save Markdown file"));
    EXPECT_EQ(view->alert()->informativeText(), QStringLiteral("A file named <i>b</i>.md already exists."));
    EXPECT_EQ(view->saveError(), QStringLiteral("A file named <i>b</i>.md already exists."));
    EXPECT_EQ(controller.window(), view);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(view->name(), QStringLiteral("<i>b</i>.md"));
    EXPECT_EQ(view->content(), QStringLiteral("Hello world"));

    // Dismissing the alert clears the stored save error.
    view->alert()->buttons().first()->click();
    EXPECT_FALSE(view->saveError().has_value());
}

TEST_F(EditorWindowTest, UntouchedEditorClosesAtOnce) {
    for (auto close :
         {+[](MarkdownEditorView* v) { QTest::keyClick(v, Qt::Key_Escape); },
          +[](MarkdownEditorView* v) { v->cancelButton()->click(); }, +[](MarkdownEditorView* v) { v->close(); }}) {
        auto* view = open(existing());
        view->show();
        close(view);
        EXPECT_EQ(controller.window(), nullptr);
    }
    // Escape, Cancel and the window's close button each close an untouched window at once: three
    // callbacks and no save.
    EXPECT_EQ(closes, 3);
    EXPECT_TRUE(recorder.saves.empty());
}

TEST_F(EditorWindowTest, ChangesAreDiscardedOnlyWhenTheUserSaysSo) {
    auto* view = open(existing());
    EXPECT_FALSE(view->isWindowModified());
    view->textArea()->setFocus();
    // The cursor starts at position 0, so the text becomes "!Hello".
    QTest::keyClicks(view->textArea(), QStringLiteral("!"));
    EXPECT_TRUE(view->isWindowModified());

    QTest::keyClick(view, Qt::Key_Escape);
    ASSERT_NE(view->discardQuestion(), nullptr);
    EXPECT_EQ(view->discardQuestion()->text(), QStringLiteral("Discard changes?"));
    EXPECT_EQ(view->discardQuestion()->informativeText(),
              QStringLiteral("The changes you made to notes.md will be lost."));
    QAbstractButton* keep = nullptr;
    QAbstractButton* discard = nullptr;
    for (auto* button : view->discardQuestion()->buttons()) {
        if (button->text() == QStringLiteral("Keep Editing")) keep = button;
        if (button->text() == QStringLiteral("Discard")) discard = button;
    }
    ASSERT_TRUE(keep && discard);
    // Keep Editing leaves the window open with its text.
    keep->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.window(), view);
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(view->content(), QStringLiteral("!Hello"));

    view->close();  // the window's close button
    ASSERT_NE(view->discardQuestion(), nullptr);
    for (auto* button : view->discardQuestion()->buttons())
        if (button->text() == QStringLiteral("Discard")) button->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(recorder.saves.empty());
}

// Typing "x" and then deleting it returns the text to what it was opened with; hasChanges reports
// false and Cancel closes without asking.
TEST_F(EditorWindowTest, TypingBackTheOpeningTextCountsAsUntouched) {
    auto* view = open(existing());
    view->textArea()->setFocus();
    QTest::keyClick(view->textArea(), Qt::Key_End);
    QTest::keyClicks(view->textArea(), QStringLiteral("x"));
    QTest::keyClick(view->textArea(), Qt::Key_Backspace);
    EXPECT_FALSE(view->hasChanges());
    view->cancelButton()->click();
    EXPECT_EQ(closes, 1);
}

TEST_F(EditorWindowTest, LineEndingsAndAByteOrderMarkSurviveAnEdit) {
    const std::string bom = "\xEF\xBB\xBF";
    // The cases are CRLF without a mark, a byte order mark with LF, and the mark with CRLF.
    for (const std::string& text : {std::string("one\r\ntwo\r\n"), bom + "one\ntwo\n", bom + "one\r\ntwo\r\n"}) {
        auto* view = open({QUuid::createUuid(), "file.md", "file.md", text});
        EXPECT_FALSE(view->hasChanges());
        // As the file list counts: the mark is no character.
        EXPECT_EQ(view->textArea()->characterCount(), static_cast<qsizetype>(platform::textCharacterCount(text)));
        // "one", a break, "two", a break: CRLF counts as one character and the mark counts as
        // none, so each case gives 8.
        EXPECT_EQ(view->characterCountLabel()->text(), QStringLiteral("8 characters"));
        view->textArea()->moveCursor(QTextCursor::End);
        QTest::keyClicks(view->textArea(), QStringLiteral("x"));
        QTest::keyClick(view->textArea(), Qt::Key_Return);
        view->saveButton()->click();
        const std::string lineBreak = text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
        // The saved content keeps the leading mark and ends with the typed "x" followed by the
        // file's own line break.
        EXPECT_EQ(recorder.saves.back().second, text + "x" + lineBreak);
    }
}

TEST_F(EditorWindowTest, ASaveThatFinishesLaterKeepsTheWindowUntilItDoes) {
    recorder.later = true;
    auto* view = open(existing());
    view->textArea()->setFocus();
    QTest::keyClicks(view->textArea(), QStringLiteral("!"));
    view->saveButton()->click();
    // While a save is pending, a further Ctrl+S and a close are both ignored: one save, no discard
    // question and the window stays.
    EXPECT_TRUE(view->saving());
    EXPECT_FALSE(view->saveButton()->isEnabled());
    QTest::keySequence(view, QKeySequence::Save);
    view->close();
    EXPECT_EQ(recorder.saves.size(), 1u);
    EXPECT_EQ(controller.window(), view);
    EXPECT_EQ(view->discardQuestion(), nullptr);

    // std::exchange empties `pending` before the completion runs; a failure re-enables Save and
    // shows the error.
    std::exchange(recorder.pending, nullptr)(base::failure(library::library_error::make(8, "taken")));
    EXPECT_TRUE(view->saveButton()->isEnabled());
    EXPECT_EQ(view->saveError(), QStringLiteral("taken"));
    view->alert()->buttons().first()->click();
    view->saveButton()->click();
    // Once the later completion reports success, the window closes and the close callback runs
    // once.
    std::exchange(recorder.pending, nullptr)({});
    EXPECT_EQ(controller.window(), nullptr);
    EXPECT_EQ(closes, 1);
}

// Most characters are counted without the break iterator; the count must agree with it
// wherever a character joins, extends or follows another.
TEST(MarkdownTextArea, TheCountAgreesWithTheBreakIteratorInEveryScript) {
    // The lines mix CJK text, combining marks, skin-tone modifiers, flags, joiner sequences,
    // variation selectors, prepended marks, conjuncts, Hangul syllables and jamo, and a plain
    // letter–joiner–letter run.
    const QString lines[] = {
        QStringLiteral("plain text \u2014 dashes \u201Cquotes\u201D \u2026 \u6F22\u5B57 \u3072\u3089 \u30AB\u30BF"),
        QStringLiteral(
            "\u304B\u3099 voiced kana, e\u0301 accent, \U0001F44D\U0001F3FD skin, \U0001F1EB\U0001F1F7 flag"),
        QStringLiteral("\U0001F469\u200D\u00A9 \U0001F469\u200D\U0001F4BB \u203C\uFE0F \u00A9\uFE0F \u00AE"),
        QStringLiteral("\u0600123 \u06DDa \u0915\u094D\u0937 \uD55C\uAD6D\uC5B4 \u1100\u1161\u11A8 a\u200Db"),
    };
    QString text;
    for (const auto& line : lines) text += line + u'\n';
    // The spell checker is given an empty word list.
    MarkdownTextArea area(std::make_shared<SpellChecker>(std::vector<std::string>{}));
    area.setContent(text);

    UErrorCode status = U_ZERO_ERROR;
    // ICU's character break iterator with the root locale runs over the same UTF-16 buffer the
    // area holds.
    UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", reinterpret_cast<const UChar*>(text.utf16()),
                                       static_cast<int32_t>(text.size()), &status);
    ASSERT_TRUE(U_SUCCESS(status));
    qsizetype expected = 0;
    while (ubrk_next(breaks) != UBRK_DONE) ++expected;
    ubrk_close(breaks);
    EXPECT_EQ(area.characterCount(), expected);
}

TEST(MarkdownTextArea, OutsideChangeKeepsTheSelection) {
    MarkdownTextArea area(std::make_shared<SpellChecker>(std::vector<std::string>{}));
    area.setContent(QStringLiteral("one two three"));
    QTextCursor cursor = area.textCursor();
    // Selects "two" at offsets 4 to 7; setContent must keep those offsets when the text is
    // replaced.
    cursor.setPosition(4);
    cursor.setPosition(7, QTextCursor::KeepAnchor);
    area.setTextCursor(cursor);
    area.setContent(QStringLiteral("one two three four"));
    EXPECT_EQ(area.textCursor().selectedText(), QStringLiteral("two"));
    EXPECT_EQ(area.characterCount(), 18);
    area.setContent(QStringLiteral("on"));
    // When the new text is shorter, the cursor is clamped to its end, offset 2.
    EXPECT_EQ(area.textCursor().position(), 2);
}

}  // namespace
}  // namespace ui

namespace ui {
namespace {

TEST(MarkdownTextArea, AVeryLongLineIsHeldInShortBlocksAndStaysOneLine) {
    MarkdownTextArea area(std::make_shared<SpellChecker>(std::vector<std::string>{}));
    QString words, base64;
    while (words.size() < 20000) words += QStringLiteral("word ");
    while (base64.size() < 20000) base64 += QStringLiteral("QmFzZTY0+/e\u0301");
    const QString text = words + QStringLiteral("\nshort\n") + base64;
    area.setContent(text);
    EXPECT_EQ(area.content(), text);
    // Each e with its accent is one character, so the count is the length minus the number of
    // accents.
    EXPECT_EQ(area.characterCount(), text.size() - text.count(QStringLiteral("\u0301")));
    for (QTextBlock block = area.document()->begin(); block.isValid(); block = block.next())
        ASSERT_LE(block.length(), MarkdownTextArea::softBlockLength + 64);
    // No grapheme is cut in two: every accent stays with its letter.
    for (QTextBlock block = area.document()->begin(); block.isValid(); block = block.next())
        EXPECT_FALSE(block.text().startsWith(QChar(0x301)));

    const QTextBlock second = area.document()->begin().next();
    ASSERT_TRUE(MarkdownTextArea::continuesLine(second));
    // A block boundary takes one document position but no character in content(), so document
    // position p after the break is text offset p − 1.
    const int softBreak = second.position();  // the text's offset of this point is one less
    const auto press = [&](int position, Qt::Key key) {
        QTextCursor cursor(area.document());
        cursor.setPosition(position);
        area.setTextCursor(cursor);
        QTest::keyClick(&area, key);
    };
    QString expected = text;
    press(softBreak, Qt::Key_Backspace);
    // Backspace at the start of the continuation removes the character before the soft break, not
    // the break itself.
    expected.remove(softBreak - 2, 1);
    EXPECT_EQ(area.content(), expected);
    // Delete at the end of the first block removes the first character after the soft break.
    press(area.document()->begin().next().position() - 1, Qt::Key_Delete);
    expected.remove(softBreak - 2, 1);
    EXPECT_EQ(area.content(), expected);
    // Return one past the soft break inserts a real newline at the matching text offset, one less
    // than the document position.
    press(area.document()->begin().next().position() + 1, Qt::Key_Return);
    expected.insert(softBreak - 1, u'\n');
    EXPECT_EQ(area.content(), expected);

    // A copy across a soft break has no line break in it; a paste of a long line is split again.
    QTextCursor selection(area.document());
    selection.setPosition(softBreak - 10);
    // The 20 document positions include one soft break, which yields no character, so the
    // clipboard must hold 19 characters of the text.
    selection.setPosition(softBreak + 10, QTextCursor::KeepAnchor);
    area.setTextCursor(selection);
    area.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected.mid(softBreak - 10, 19));
    area.moveCursor(QTextCursor::End);
    // The pasted text begins with CRLF, which the content must hold as a single "\n", followed by
    // a line long enough to be split.
    QGuiApplication::clipboard()->setText(QStringLiteral("\r\n") + base64);
    const int blocks = area.document()->blockCount();
    area.paste();
    EXPECT_EQ(area.content(), expected + u'\n' + base64);
    // The pasted long line is split into several blocks, more than the one hard break alone would
    // add.
    EXPECT_GT(area.document()->blockCount(), blocks + 2);
    const auto characters = [](const QString& text) { return text.size() - text.count(QChar(0x301)); };
    EXPECT_EQ(area.characterCount(), characters(expected + u'\n' + base64));
    // Undo removes the whole paste in one step, restoring both the text and the count.
    area.undo();
    EXPECT_EQ(area.content(), expected);
    EXPECT_EQ(area.characterCount(), characters(expected));
}

}  // namespace
}  // namespace ui
