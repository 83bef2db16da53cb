#pragma once

#include <QSet>
#include <QString>
#include <QSyntaxHighlighter>

#include <memory>
#include <vector>

namespace ui {

class SpellChecker;

// Where a line stands towards fenced code blocks: outside, or inside one opened by
// backticks or tildes.
enum class FenceState { outside = 0, backticks = 1, tildes = 2 };

struct WordSpan {
    int start = 0;
    int length = 0;
};

// Follows the fences through one line: true when the line is a fence or lies inside one.
bool followFence(const QString& line, FenceState& fence);

// The words of one line that spelling applies to: not inside fenced code, inline code
// or URLs, and without digits. `fence` is the state before the line and becomes the
// state after it.
std::vector<WordSpan> checkableWords(const QString& line, FenceState& fence);

// Underlines misspelt words the way the desktop's editors do. Typing re-highlights only
// the changed block (and the following ones while a fence opens or closes).
class SpellingHighlighter : public QSyntaxHighlighter {
    Q_OBJECT

public:
    // Checks nothing until `start`.
    SpellingHighlighter(std::shared_ptr<SpellChecker> checker, QObject* parent);

    // Starts checking the document: once over the fences, then in slices from the top.
    void start(QTextDocument* document);

    SpellChecker& checker() const { return *checker_; }
    bool isMisspelt(const QString& word) const;
    // Every line has been checked since the text was opened.
    bool checkedAll() const { return document() != nullptr && !slicing_; }
    // For this document only, until the window closes.
    void ignore(const QString& word);
    void addToDictionary(const QString& word);

protected:
    void highlightBlock(const QString& text) override;

private:
    // Opening a long text checks its spelling in slices from the top, where the window
    // opens, so that it shows at once and stays responsive.
    void checkNextSlice();

    std::shared_ptr<SpellChecker> checker_;
    bool opening_ = true;
    bool slicing_ = true;
    // Where the next slice starts; follows edits made while the slices run.
    int nextUnchecked_ = 0;
    QSet<QString> ignored_;
};

}  // namespace ui
