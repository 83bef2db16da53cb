#include "ui/editor/markdown_text_area.h"

#include "ui/editor/spell_checker.h"
#include "ui/editor/spelling_highlighter.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <unicode/ubrk.h>

#include <algorithm>

namespace ui {

namespace {

// A block's user-perceived characters, cached on the block so that a keystroke counts
// only the block it changed.
class BlockCount : public QTextBlockUserData {
public:
    explicit BlockCount(qsizetype count) : count(count) {}
    qsizetype count;
};

qsizetype graphemes(const QString& text) {
    // Below U+0300 (where combining marks begin) every code unit of a line is a
    // character of its own: most prompts never reach the break iterator.
    if (std::ranges::all_of(text, [](QChar c) { return c.unicode() < 0x300; })) return text.size();
    UErrorCode status = U_ZERO_ERROR;
    static thread_local UBreakIterator* prototype = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (prototype == nullptr) return text.size();
    status = U_ZERO_ERROR;
    UBreakIterator* breaks = ubrk_clone(prototype, &status);
    ubrk_setText(breaks, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), &status);
    qsizetype count = 0;
    if (U_SUCCESS(status))
        while (ubrk_next(breaks) != UBRK_DONE) ++count;
    else count = text.size();
    ubrk_close(breaks);
    return count;
}

qsizetype cachedGraphemes(const QTextBlock& block) {
    if (auto* cached = static_cast<BlockCount*>(block.userData())) return cached->count;
    const auto count = graphemes(block.text());
    const_cast<QTextBlock&>(block).setUserData(new BlockCount(count));
    return count;
}

}  // namespace

MarkdownTextArea::MarkdownTextArea(std::shared_ptr<SpellChecker> checker, QWidget* parent)
    : QPlainTextEdit(parent),
      highlighter_(new SpellingHighlighter(std::move(checker), document())) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    connect(document(), &QTextDocument::contentsChange, this, &MarkdownTextArea::countChangedBlocks);
}

QString MarkdownTextArea::content() const {
    // toPlainText would also turn no-break spaces into spaces.
    QString text = document()->toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    return text;
}

void MarkdownTextArea::setContent(const QString& text) {
    if (text == content()) return;
    const auto cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const int scroll = verticalScrollBar()->value();
    setPlainText(text);
    QTextCursor restored(document());
    const int end = std::max(0, static_cast<int>(document()->characterCount()) - 1);
    restored.setPosition(std::min(anchor, end));
    restored.setPosition(std::min(position, end), QTextCursor::KeepAnchor);
    setTextCursor(restored);
    verticalScrollBar()->setValue(scroll);
}

void MarkdownTextArea::countChangedBlocks(int position, int charsRemoved, int charsAdded) {
    Q_UNUSED(charsRemoved);
    // Blocks outside the change keep their counts; the changed ones are counted again.
    const QTextBlock last = document()->findBlock(position + charsAdded);
    for (QTextBlock block = document()->findBlock(position); block.isValid(); block = block.next()) {
        block.setUserData(nullptr);
        if (block == last) break;
    }
    recountAll();
}

void MarkdownTextArea::recountAll() {
    // Grapheme clusters never span a line break, so the blocks add up, plus one per break.
    qsizetype total = document()->blockCount() - 1;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) total += cachedGraphemes(block);
    if (total == characterCount_) return;
    characterCount_ = total;
    emit characterCountChanged(total);
}

void MarkdownTextArea::keyPressEvent(QKeyEvent* event) {
    // Shift+Return would insert a line separator that the file would keep as U+2028.
    if (event->matches(QKeySequence::InsertLineSeparator)) {
        insertPlainText(QStringLiteral("\n"));
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

QMenu* MarkdownTextArea::createContextMenu(const QPoint& viewportPosition) {
    QMenu* standard = createStandardContextMenu(viewportPosition);
    QTextCursor cursor = cursorForPosition(viewportPosition);
    const QTextBlock block = cursor.block();
    const int offset = cursor.position() - block.position();
    auto fence = block.previous().isValid() && block.previous().userState() > 0
                     ? static_cast<FenceState>(block.previous().userState())
                     : FenceState::outside;
    const QString text = block.text();
    const auto words = checkableWords(text, fence);
    const auto word = std::ranges::find_if(
        words, [&](const WordSpan& span) { return offset >= span.start && offset <= span.start + span.length; });
    if (word == words.end() || !highlighter_->checker().available()) return standard;
    const QString misspelt = text.mid(word->start, word->length);
    if (!highlighter_->isMisspelt(misspelt)) return standard;

    auto* menu = new QMenu(this);
    const int wordStart = block.position() + word->start;
    const int wordEnd = wordStart + word->length;
    const auto suggestions = highlighter_->checker().suggestions(misspelt);
    if (suggestions.isEmpty()) menu->addAction(tr("No Guesses Found"))->setEnabled(false);
    for (const auto& suggestion : suggestions) {
        menu->addAction(suggestion, this, [this, wordStart, wordEnd, suggestion] {
            QTextCursor replace(document());
            replace.setPosition(wordStart);
            replace.setPosition(wordEnd, QTextCursor::KeepAnchor);
            replace.insertText(suggestion);
        });
    }
    menu->addSeparator();
    menu->addAction(tr("Add to Dictionary"), this, [this, misspelt] { highlighter_->addToDictionary(misspelt); });
    menu->addAction(tr("Ignore"), this, [this, misspelt] { highlighter_->ignore(misspelt); });
    menu->addSeparator();
    for (QAction* action : standard->actions()) {
        action->setParent(menu);
        menu->addAction(action);
    }
    delete standard;
    return menu;
}

void MarkdownTextArea::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace ui
