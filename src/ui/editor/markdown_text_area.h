#pragma once

#include <QPlainTextEdit>

#include <memory>

class QMenu;

namespace ui {

class SpellChecker;
class SpellingHighlighter;

// The editor's text area: plain text in the system's fixed-width font, spelling
// underlined, suggestions in the context menu. Nothing is ever changed without the
// user asking: no automatic correction, no quote or dash substitution.
class MarkdownTextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MarkdownTextArea(std::shared_ptr<SpellChecker> checker, QWidget* parent = nullptr);

    // The text as it will be saved: line breaks as "\n", every other character as typed.
    QString content() const;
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

private:
    void countChangedBlocks(int position, int charsRemoved, int charsAdded);
    void recountAll();

    SpellingHighlighter* highlighter_;
    qsizetype characterCount_ = 0;
};

}  // namespace ui
