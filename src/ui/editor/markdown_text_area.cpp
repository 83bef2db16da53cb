#include "ui/editor/markdown_text_area.h"

#include "ui/editor/spell_checker.h"
#include "ui/editor/spelling_highlighter.h"

#include <QContextMenuEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

#include <unicode/ubrk.h>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// A block's user-perceived characters and its line break, held in the area's running
// total for as long as the block keeps them: a keystroke counts only the block it changed.
class BlockCount : public QTextBlockUserData {
public:
    BlockCount(std::shared_ptr<qsizetype> total, qsizetype count) : total_(std::move(total)), count_(count) {
        *total_ += count_;
    }
    ~BlockCount() override { *total_ -= count_; }

private:
    std::shared_ptr<qsizetype> total_;
    qsizetype count_;
};

// Whether a user-perceived character always starts at `c`: it never extends, joins or
// follows the one before it. Lines are mostly such characters (letters below U+0300,
// dashes and quotes, kana, CJK ideographs), so the break iterator sees only the rest.
bool startsCharacter(char16_t c) {
    if (c < 0x300) return c != u'\n' && c != 0xA9 && c != 0xAE;  // LF follows CR; (C) and (R) may join emoji
    return (c >= 0x2010 && c <= 0x2027) || (c >= 0x2030 && c <= 0x205E && c != 0x203C && c != 0x2049) ||
           (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA) || (c >= 0x4E00 && c <= 0x9FFF);
}

// Prepended marks join the character after them.
bool mayPrepend(char16_t c) {
    return (c >= 0x600 && c <= 0x605) || c == 0x6DD || c == 0x70F || c == 0x890 || c == 0x891 || c == 0x8E2 ||
           c == 0xD4E || QChar::isSurrogate(c);
}

qsizetype graphemesByIcu(QStringView text) {
    UErrorCode status = U_ZERO_ERROR;
    static thread_local UBreakIterator* breaks = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
    if (breaks == nullptr) return text.size();
    status = U_ZERO_ERROR;
    ubrk_setText(breaks, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return text.size();
    qsizetype count = 0;
    while (ubrk_next(breaks) != UBRK_DONE) ++count;
    return count;
}

qsizetype graphemes(QStringView text) {
    // Runs between certain character starts: a run of one is one character, longer ones are counted by ICU.
    qsizetype count = 0;
    qsizetype runStart = 0;
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i < text.size() && !(startsCharacter(text[i].unicode()) && !mayPrepend(text[i - 1].unicode()))) continue;
        count += i - runStart == 1 ? 1 : graphemesByIcu(text.sliced(runStart, i - runStart));
        runStart = i;
    }
    return count;
}

// A soft break: a block boundary inside one line of the text.
constexpr int softBreakProperty = QTextFormat::UserProperty + 1;

QTextBlockFormat breakFormat(bool soft) {
    QTextBlockFormat format;
    if (soft) format.setProperty(softBreakProperty, true);
    return format;
}

// A new block at the cursor, after a break of the given kind; the block before keeps its own kind.
void insertBreak(QTextCursor& cursor, bool soft) {
    const QTextBlockFormat before = cursor.blockFormat();
    cursor.insertBlock(breakFormat(soft));
    if (QTextBlock previous = cursor.block().previous(); previous.blockFormat() != before)
        QTextCursor(previous).setBlockFormat(before);
    if (MarkdownTextArea::continuesLine(cursor.block()) != soft) cursor.setBlockFormat(breakFormat(soft));
}

// Where the soft block from `from` ends: after a space near its length when there is
// one, else at its length but never inside a user-perceived character.
qsizetype softBlockEnd(QStringView line, qsizetype from) {
    const qsizetype end = from + MarkdownTextArea::softBlockLength;
    for (qsizetype i = end; i > end - 256; --i)
        if (line[i - 1] == u' ') return i;
    constexpr qsizetype margin = 32;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, line.constData() + end - margin, 2 * margin);
    finder.setPosition(margin);
    if (finder.isAtBoundary()) return end;
    const qsizetype previous = finder.toPreviousBoundary();
    return previous > 0 ? end - margin + previous : end;
}

}  // namespace

MarkdownTextArea::MarkdownTextArea(std::shared_ptr<SpellChecker> checker, QWidget* parent)
    : QPlainTextEdit(parent),
      highlighter_(new SpellingHighlighter(std::move(checker), this)) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTabChangesFocus(false);
    connect(document(), &QTextDocument::contentsChange, this, &MarkdownTextArea::countChangedBlocks);
}

bool MarkdownTextArea::continuesLine(const QTextBlock& block) {
    return block.blockFormat().boolProperty(softBreakProperty);
}

QString MarkdownTextArea::content() const { return textBetween(0, document()->characterCount() - 1); }

QString MarkdownTextArea::textBetween(int start, int end) const {
    QString text;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        if (block.position() > start && !continuesLine(block)) text += u'\n';
        const int from = std::max(0, start - block.position());
        const int to = std::min(block.length() - 1, end - block.position());
        // The block's own characters, as typed: toPlainText would turn no-break spaces into spaces.
        if (to > from) text += QStringView(block.text()).mid(from, to - from);
    }
    return text;
}

void MarkdownTextArea::insertContent(QTextCursor& cursor, const QString& text) {
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Every other break the document knows would take the current block's kind: made plain line breaks.
    lines.replace(u'\r', u'\n');
    lines.replace(QChar::ParagraphSeparator, u'\n');
    const QStringView all(lines);
    // Runs of short lines go in as one insertion: their breaks take the kind of the block
    // they start from, so a run never starts its breaks from a soft block.
    const auto insertRun = [&](QStringView run) {
        if (run.isEmpty()) return;
        const qsizetype firstBreak = run.indexOf(u'\n');
        if (firstBreak >= 0 && continuesLine(cursor.block())) {
            cursor.insertText(run.first(firstBreak).toString());
            insertBreak(cursor, false);
            run = run.sliced(firstBreak + 1);
        }
        cursor.insertText(run.toString());
    };
    qsizetype runStart = 0;
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf(u'\n', start);
        if (end < 0) end = all.size();
        if (end - start > longestBlock) {
            insertRun(all.sliced(runStart, start - runStart));
            const QStringView line = all.sliced(start, end - start);
            qsizetype from = 0;
            while (line.size() - from > softBlockLength + 64) {
                const qsizetype blockEnd = softBlockEnd(line, from);
                cursor.insertText(line.sliced(from, blockEnd - from).toString());
                insertBreak(cursor, true);
                from = blockEnd;
            }
            cursor.insertText(line.sliced(from).toString());
            runStart = end;
        }
        start = end + 1;
    }
    insertRun(all.sliced(runStart));
}

void MarkdownTextArea::setContent(const QString& text) {
    if (text == content()) return;
    const auto cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();
    const int scroll = verticalScrollBar()->value();
    // One change for the document's listeners, and no undo step to take it back.
    document()->setUndoRedoEnabled(false);
    QTextCursor all(document());
    all.beginEditBlock();
    all.select(QTextCursor::Document);
    all.removeSelectedText();
    all.setBlockFormat(breakFormat(false));
    insertContent(all, text);
    all.endEditBlock();
    document()->setUndoRedoEnabled(true);
    document()->setModified(false);
    QTextCursor restored(document());
    const int end = std::max(0, static_cast<int>(document()->characterCount()) - 1);
    restored.setPosition(std::min(anchor, end));
    restored.setPosition(std::min(position, end), QTextCursor::KeepAnchor);
    setTextCursor(restored);
    verticalScrollBar()->setValue(scroll);
}

QMimeData* MarkdownTextArea::createMimeDataFromSelection() const {
    const QTextCursor cursor = textCursor();
    auto* data = new QMimeData;
    data->setText(textBetween(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

void MarkdownTextArea::insertFromMimeData(const QMimeData* source) {
    if (source == nullptr || !source->hasText()) return;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    insertContent(cursor, source->text());
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

bool MarkdownTextArea::deleteAcrossSoftBreak(bool forward) {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) return false;
    const QTextBlock block = cursor.block();
    const QTextBlock beyond = forward ? block.next() : block.previous();
    const bool atSoftBreak = forward ? cursor.atBlockEnd() && beyond.isValid() && continuesLine(beyond)
                                     : cursor.atBlockStart() && continuesLine(block);
    // An empty block beyond the break holds nothing to delete: the break itself may go.
    if (!atSoftBreak || beyond.length() <= 1) return false;
    cursor.movePosition(forward ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter);
    if (forward) cursor.deleteChar();
    else cursor.deletePreviousChar();
    setTextCursor(cursor);
    return true;
}

void MarkdownTextArea::countChangedBlocks(int position, int charsRemoved, int charsAdded) {
    Q_UNUSED(charsRemoved);
    // Removed blocks took their counts with them; the changed ones are counted again.
    const QTextBlock first = document()->begin();
    const QTextBlock last = document()->findBlock(position + charsAdded);
    for (QTextBlock block = document()->findBlock(position); block.isValid(); block = block.next()) {
        block.setUserData(nullptr);
        // Grapheme clusters never span a line break, so the blocks add up, plus one per line break.
        const qsizetype lineBreak = block != first && !continuesLine(block) ? 1 : 0;
        block.setUserData(new BlockCount(runningCount_, graphemes(block.text()) + lineBreak));
        if (block == last) break;
    }
    if (*runningCount_ == characterCount_) return;
    characterCount_ = *runningCount_;
    emit characterCountChanged(characterCount_);
}

void MarkdownTextArea::paintEvent(QPaintEvent* event) {
    QPlainTextEdit::paintEvent(event);
    // Spelling starts once the text has been shown: opening a long text waits for nothing but Qt.
    if (!spellingQueued_) QTimer::singleShot(0, highlighter_, [this] { highlighter_->start(document()); });
    spellingQueued_ = true;
}

void MarkdownTextArea::keyPressEvent(QKeyEvent* event) {
    // Return breaks the line, never continuing a soft block; Shift+Return would otherwise
    // insert a line separator that the file would keep as U+2028.
    if (event->matches(QKeySequence::InsertParagraphSeparator) || event->matches(QKeySequence::InsertLineSeparator)) {
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        cursor.removeSelectedText();
        insertBreak(cursor, false);
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    const bool backspace = event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
    if ((backspace || event->matches(QKeySequence::Delete)) && deleteAcrossSoftBreak(!backspace)) return;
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
    if (word == words.end() || !highlighter_->checking()) return standard;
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
