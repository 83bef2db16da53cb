#pragma once

#include "ui/editor/spell_checker.h"

#include <QSet>
#include <QString>
#include <QSyntaxHighlighter>

#include <memory>
#include <vector>

namespace ui {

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
    // Checks nothing until `start`, nor while it has no checker (one still loading).
    SpellingHighlighter(std::shared_ptr<SpellChecker> checker, QObject* parent);

    // Starts checking the document: once over the fences, then in slices from the top.
    void start(QTextDocument* document);
    // The checker that has finished loading: the slices go over the text from the top.
    void setChecker(std::shared_ptr<SpellChecker> checker);

    // A checker with a dictionary is there.
    bool checking() const { return checker_ && checker_->available(); }
    // Only while checking.
    SpellChecker& checker() const { return *checker_; }
    bool isMisspelt(const QString& word) const;
    // Every line has been checked since the text was opened (or the checker arrived).
    bool checkedAll() const { return document() != nullptr && checker_ && !slicing_; }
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
