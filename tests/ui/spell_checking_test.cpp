/*
 * Tests spell checking in the Markdown editor: which words checkableWords passes on, the
 * dictionary names derived from a locale string, loading the user-language checker away from the
 * interface thread, and MarkdownTextArea with its highlighter underlining misspelt words and
 * offering suggestions, Ignore and Add to Dictionary in its context menu. The fixture skips when
 * the en_US dictionary cannot be loaded, and it runs the event loop until the highlighter reports
 * checkedAll, since checking advances only as events are processed. Underlines are read back from
 * the format ranges of each block's layout, and context menus are opened at the screen point of a
 * text position.
 */
#include "ui/editor/markdown_text_area.h"
#include "ui/editor/spell_checker.h"
#include "ui/editor/spelling_highlighter.h"

#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QThread>

#include <gtest/gtest.h>

namespace ui {
namespace {

// The fence state carries from line to line, so lines inside a fenced block give no words; each
// span is a start and a length within its line.
QStringList wordsOf(const QStringList& lines) {
    QStringList words;
    auto fence = FenceState::outside;
    for (const auto& line : lines)
        for (const auto& span : checkableWords(line, fence)) words << line.mid(span.start, span.length);
    return words;
}

// Inline code, URLs, bare www hosts, mail addresses and tokens with digits or underscores are
// dropped, while "don't" stays one word.
TEST(SpellChecking, CodeAndLinksAreNotChecked) {
    EXPECT_EQ(wordsOf({"Use `git stash` then see https://exampel.com/pathh or www.foo.bar.", "```python",
                       "def fnuc(): pass", "```", "Mail me at a.b@exampel.org, don't 2nd wrod_x."}),
              (QStringList{"Use", "then", "see", "or", "Mail", "me", "at", "don't"}));
    // A "~~~" fence is closed only by "~~~", so "inside ```" neither opens nor closes a fence and
    // only "outside" is checked.
    EXPECT_EQ(wordsOf({"~~~", "inside ```", "still insde", "~~~", "outside"}), QStringList{"outside"});
    // An unclosed backtick is just a character.
    EXPECT_EQ(wordsOf({"a `b c"}), (QStringList{"a", "b", "c"}));
}

TEST(SpellChecking, DictionaryFollowsLang) {
    using List = std::vector<std::string>;
    // The encoding and any "@" modifier are stripped; then come the full locale, its language
    // alone, and en_US as a fallback unless the language is already English.
    EXPECT_EQ(dictionaryCandidates("de_DE.UTF-8"), (List{"de_DE", "de", "en_US"}));
    EXPECT_EQ(dictionaryCandidates("en_US.UTF-8@euro"), (List{"en_US", "en"}));
    // A "C" locale or no value at all gives en_US alone.
    EXPECT_EQ(dictionaryCandidates("C.UTF-8"), (List{"en_US"}));
    EXPECT_EQ(dictionaryCandidates(nullptr), (List{"en_US"}));
    // An unknown dictionary leaves the checker unavailable rather than failing.
    EXPECT_FALSE(SpellChecker(List{"zz_ZZ"}).available());
}

TEST(SpellChecking, UserLanguageCheckerLoadsOnceOffTheInterfaceThread) {
    using Checker = std::shared_ptr<SpellChecker>;
    // The callback must run on the thread of the context object, not on the loading thread.
    QObject context;
    std::optional<Checker> first;
    SpellChecker::forUserLanguage(&context, [&](Checker checker) {
        EXPECT_EQ(QThread::currentThread(), context.thread());
        first = std::move(checker);
    });
    // A window that closes before the dictionary has loaded gets nothing.
    bool gone = false;
    bool deliveredWhenGone = false;
    {
        // This context is destroyed before the dictionary can load, so its callback must never
        // run; gone is set afterwards, so any later delivery would record true.
        QObject closing;
        SpellChecker::forUserLanguage(&closing, [&](const Checker&) { deliveredWhenGone = gone; });
    }
    gone = true;
    // Waits up to ten seconds for the background load.
    ASSERT_TRUE(QTest::qWaitFor([&] { return first.has_value(); }, 10000));
    ASSERT_NE(*first, nullptr);
    EXPECT_FALSE(deliveredWhenGone);

    Checker again;
    SpellChecker::forUserLanguage(&context, [&](Checker checker) { again = std::move(checker); });
    // A later request gets the very same checker, so the dictionary is loaded only once.
    EXPECT_EQ(again, *first);
}

class SpellCheckingTest : public ::testing::Test {
protected:
    // The checker is shared with the text area, and the area is shown so its blocks get layouts
    // that carry the underline formats.
    void SetUp() override {
        checker = std::make_shared<SpellChecker>(std::vector<std::string>{"en_US"});
        if (!checker->available()) GTEST_SKIP() << "hunspell-en-us is not installed";
        area = std::make_unique<MarkdownTextArea>(checker);
        area->resize(500, 300);
        area->show();
    }

    // Returns only once the highlighter has checked every block, so underlines are final when
    // read.
    void setText(const QString& text) {
        area->setPlainText(text);
        while (!area->highlighter().checkedAll()) QCoreApplication::processEvents();
    }

    // The underlined words of a block.
    QStringList underlined(int blockNumber = 0) const {
        QStringList words;
        const QTextBlock block = area->document()->findBlockByNumber(blockNumber);
        for (const auto& range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                words << block.text().mid(range.start, range.length);
        return words;
    }

    // Converts a document position to the centre of its cursor rectangle, the point at which a
    // context menu is requested.
    QPoint pointOf(int position) const {
        QTextCursor cursor(area->document());
        cursor.setPosition(position);
        return area->cursorRect(cursor).center();
    }

    std::shared_ptr<SpellChecker> checker;
    std::unique_ptr<MarkdownTextArea> area;
};

TEST_F(SpellCheckingTest, MisspeltWordsAreUnderlinedAndSuggestionsReplaceThem) {
    // Block 2 holds the same word inside a fence and gets no underline.
    setText(QStringLiteral("This sentense is fine.\n```\nsentense\n```"));
    EXPECT_EQ(underlined(0), QStringList{"sentense"});
    EXPECT_TRUE(underlined(2).isEmpty());

    // Position 7 falls inside "sentense", which starts at 5; the first menu action is the top
    // suggestion.
    std::unique_ptr<QMenu> menu(area->createContextMenu(pointOf(7)));
    const auto actions = menu->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions[0]->text(), QStringLiteral("sentence"));
    actions[0]->trigger();
    EXPECT_EQ(area->content(), QStringLiteral("This sentence is fine.\n```\nsentense\n```"));
    EXPECT_TRUE(underlined(0).isEmpty());
    // Undo restores the misspelt word and its underline returns.
    area->undo();
    EXPECT_EQ(underlined(0), QStringList{"sentense"});
}

TEST_F(SpellCheckingTest, UnderlinesFollowACheckerThatArrivesLate) {
    // With no checker nothing is checked: checkedAll stays false, no word is underlined and the
    // menu offers no suggestion.
    area = std::make_unique<MarkdownTextArea>(nullptr);
    area->resize(500, 300);
    area->show();
    area->setPlainText(QStringLiteral("This sentense waits."));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(area.get()));
    QCoreApplication::processEvents();
    EXPECT_FALSE(area->highlighter().checkedAll());
    EXPECT_TRUE(underlined().isEmpty());
    std::unique_ptr<QMenu> standard(area->createContextMenu(pointOf(7)));
    for (const auto* action : standard->actions()) EXPECT_NE(action->text(), QStringLiteral("sentence"));

    // A checker set later makes the highlighter check the existing text.
    area->highlighter().setChecker(checker);
    while (!area->highlighter().checkedAll()) QCoreApplication::processEvents();
    EXPECT_EQ(underlined(), QStringList{"sentense"});
}

TEST_F(SpellCheckingTest, IgnoreAndAddToDictionary) {
    // "Quillaryish" spans 0 to 10, "and" 12 to 14 and "Promptolog" 16 to 25, which is what
    // positions 2, 18 and 13 below hit.
    setText(QStringLiteral("Quillaryish and Promptolog"));
    EXPECT_EQ(underlined(), (QStringList{"Quillaryish", "Promptolog"}));

    auto find = [](QMenu* menu, const QString& text) {
        for (auto* action : menu->actions())
            if (action->text() == text) return action;
        return static_cast<QAction*>(nullptr);
    };
    std::unique_ptr<QMenu> first(area->createContextMenu(pointOf(2)));
    ASSERT_NE(find(first.get(), QStringLiteral("Ignore")), nullptr);
    find(first.get(), QStringLiteral("Ignore"))->trigger();
    // Ignore removes the underline of that word alone.
    EXPECT_EQ(underlined(), QStringList{"Promptolog"});

    std::unique_ptr<QMenu> second(area->createContextMenu(pointOf(18)));
    ASSERT_NE(find(second.get(), QStringLiteral("Add to Dictionary")), nullptr);
    find(second.get(), QStringLiteral("Add to Dictionary"))->trigger();
    EXPECT_TRUE(underlined().isEmpty());
    // A fresh checker accepts the added word, so Add to Dictionary reaches beyond the instance
    // that the area holds.
    EXPECT_TRUE(SpellChecker(std::vector<std::string>{"en_US"}).isCorrect(QStringLiteral("Promptolog")));

    // A correct word gets the standard menu alone.
    std::unique_ptr<QMenu> plain(area->createContextMenu(pointOf(13)));
    EXPECT_EQ(find(plain.get(), QStringLiteral("Ignore")), nullptr);
}

}  // namespace
}  // namespace ui
