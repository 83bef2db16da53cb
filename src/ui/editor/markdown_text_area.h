#pragma once

#include <QPlainTextEdit>
#include <QTextBlock>

#include <memory>

class QMenu;

namespace ui {

class SpellChecker;
class SpellingHighlighter;

// The editor's text area: plain text in the system's fixed-width font, spelling
// underlined, suggestions in the context menu. Nothing is ever changed without the
// user asking: no automatic correction, no quote or dash substitution.
//
// A very long line (minified JSON, Base64) is held as several blocks joined by soft
// breaks, so that layout, spelling and counting redo one short block per keystroke
// instead of the whole line. Soft breaks are never part of the text: the content, a
// copy, Backspace and Delete all see the line as one.
class MarkdownTextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MarkdownTextArea(std::shared_ptr<SpellChecker> checker, QWidget* parent = nullptr);

    // Lines longer than this are held in blocks of about `softBlockLength` characters.
    static constexpr qsizetype longestBlock = 8192;
    static constexpr qsizetype softBlockLength = 2048;

    // The text as it will be saved: line breaks as "\n", every other character as typed.
    QString content() const;
    // Whether the block continues the line of the block before it.
    static bool continuesLine(const QTextBlock& block);
    // Replaces the text from outside, keeping the selection where it still fits.
    void setContent(const QString& text);
    // User-perceived characters, kept up to date block by block as the text changes.
    qsizetype characterCount() const { return characterCount_; }

    SpellingHighlighter& highlighter() const { return *highlighter_; }
    // The context menu for a point of the viewport: spelling entries first when a
    // misspelt word is there, then the standard entries. The caller owns it.
    QMenu* createContextMenu(const QPoint& viewportPosition);

signals:
    void characterCountChanged(qsizetype count);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // Inserts text at the cursor as typed or pasted: "\n" as line breaks, long lines in soft blocks.
    void insertContent(QTextCursor& cursor, const QString& text);
    // Backspace or Delete next to a soft break removes the character beyond it.
    bool deleteAcrossSoftBreak(bool forward);
    QString textBetween(int start, int end) const;
    void countChangedBlocks(int position, int charsRemoved, int charsAdded);

    SpellingHighlighter* highlighter_;
    bool spellingQueued_ = false;
    qsizetype characterCount_ = 0;
    // The sum of the blocks' counts; shared with them, as the document may outlive the area.
    std::shared_ptr<qsizetype> runningCount_ = std::make_shared<qsizetype>(0);
};

}  // namespace ui
