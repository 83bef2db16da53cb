/*
 * Finds the words of each line that spelling applies to and underlines those the checker rejects,
 * as a QSyntaxHighlighter whose block state carries the fence state from line to line.
 * checkableWords follows fences first, then collects inline code spans and URL-like matches as
 * excluded ranges. It keeps word segments that have letters, no digits or underscores, and no
 * overlap with those ranges. start attaches the document and, one event-loop turn later, ends the
 * opening phase and begins checkNextSlice, which rehighlights 200 blocks per turn. Until a checker
 * with a dictionary is present, highlightBlock only tracks fences.
 */
#include "ui/editor/spelling_highlighter.h"

#include <QColor>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// A half-open character range [start, end) of one line that is excluded from checking.
struct Range {
    int start;
    int end;
};

// A fence is three or more backticks or tildes after at most three spaces.
std::optional<std::pair<QChar, int>> fenceMarker(const QString& line) {
    // Up to three leading spaces are skipped; with four, the backtick or tilde test fails on the
    // fourth space.
    int i = 0;
    while (i < line.size() && i < 3 && line[i] == u' ') ++i;
    if (i >= line.size() || (line[i] != u'`' && line[i] != u'~')) return std::nullopt;
    const QChar mark = line[i];
    int length = 0;
    while (i + length < line.size() && line[i + length] == mark) ++length;
    // A run of two, as in "``x", is not a fence, while text after a long enough run, as in
    // "```cpp", is allowed.
    if (length < 3) return std::nullopt;
    return std::pair{mark, length};
}

// Code spans: a run of backticks up to the next run of the same length.
void addInlineCode(const QString& line, std::vector<Range>& excluded) {
    int i = 0;
    while (i < line.size()) {
        if (line[i] != u'`') {
            ++i;
            continue;
        }
        int run = 0;
        while (i + run < line.size() && line[i + run] == u'`') ++run;
        int j = i + run;
        bool closed = false;
        while (j < line.size()) {
            if (line[j] != u'`') {
                ++j;
                continue;
            }
            int closing = 0;
            while (j + closing < line.size() && line[j + closing] == u'`') ++closing;
            // The closing run must have exactly the same length. In "``a`b``", the single backtick
            // at 3 is skipped and the span is 0 to 7.
            if (closing == run) {
                excluded.push_back({i, j + closing});
                i = j + closing;
                closed = true;
                break;
            }
            j += closing;
        }
        // An unmatched opening run is passed over whole, so its backticks are not retried as
        // shorter openers.
        if (!closed) i += run;
    }
}

void addUrls(const QString& line, std::vector<Range>& excluded) {
    static const QRegularExpression url(QStringLiteral(
        R"((?:[A-Za-z][A-Za-z0-9+.\-]*://|www\.|mailto:)[^\s<>"`]+|<[^\s<>]+>|[^\s<>@]+@[^\s<>@]+\.[^\s<>@]+)"));
    for (auto it = url.globalMatch(line); it.hasNext();) {
        const auto match = it.next();
        excluded.push_back({static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedEnd())});
    }
}

bool overlaps(const std::vector<Range>& excluded, int start, int end) {
    // Any shared character excludes the word, but a word that only touches a range end to end is
    // still checked.
    return std::ranges::any_of(excluded, [&](const Range& r) { return start < r.end && r.start < end; });
}

}  // namespace

bool followFence(const QString& line, FenceState& fence) {
    if (const auto marker = fenceMarker(line)) {
        const auto kind = marker->first == u'`' ? FenceState::backticks : FenceState::tildes;
        // Only a fence of the same mark closes an open block; a tilde fence inside a backtick
        // block changes nothing but still counts as code.
        if (fence == FenceState::outside) fence = kind;
        else if (fence == kind) fence = FenceState::outside;
        return true;
    }
    // A line that is not a fence is code exactly when a fence is open.
    return fence != FenceState::outside;
}

std::vector<WordSpan> checkableWords(const QString& line, FenceState& fence) {
    if (followFence(line, fence)) return {};

    std::vector<Range> excluded;
    addInlineCode(line, excluded);
    addUrls(line, excluded);

    std::vector<WordSpan> words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, line);
    int start = 0;
    // Segments run between consecutive word boundaries, starting at 0, and the loop ends when
    // toNextBoundary returns -1 past the end. Spaces and punctuation form segments too, and the
    // letter test drops them.
    for (int end = static_cast<int>(finder.toNextBoundary()); end != -1;
         start = end, end = static_cast<int>(finder.toNextBoundary())) {
        bool letters = false;
        bool digits = false;
        for (int i = start; i < end; ++i) {
            letters = letters || line[i].isLetter();
            digits = digits || line[i].isDigit() || line[i] == u'_';
        }
        // A digit or underscore anywhere in a segment excludes it, so a segment such as "abc123"
        // is never checked.
        if (letters && !digits && !overlaps(excluded, start, end)) words.push_back({start, end - start});
    }
    return words;
}

SpellingHighlighter::SpellingHighlighter(std::shared_ptr<SpellChecker> checker, QObject* parent)
    : QSyntaxHighlighter(parent),
      checker_(std::move(checker)) {}

void SpellingHighlighter::start(QTextDocument* document) {
    if (this->document() != nullptr) return;
    setDocument(document);
    connect(document, &QTextDocument::contentsChange, this, [this](int position, int removed, int added) {
        // An edit before the slice front moves the front. With the front at 500, adding 10 at 100
        // gives 510; removing 450 at 100 gives max(100, 50) = 100.
        if (position < nextUnchecked_) nextUnchecked_ = std::max(position, nextUnchecked_ + added - removed);
    });
    // After the base class's own first pass, which is queued the same way and only
    // follows the fences while `opening_` holds.
    QTimer::singleShot(0, this, [this] {
        opening_ = false;
        checkNextSlice();
    });
}

void SpellingHighlighter::setChecker(std::shared_ptr<SpellChecker> checker) {
    checker_ = std::move(checker);
    // Before the opening's first slice, that slice starts the checking.
    if (document() == nullptr || opening_) return;
    nextUnchecked_ = 0;
    // Checking restarts from the top, and slicing_ keeps a second timer from being queued while
    // slices are already running.
    if (!std::exchange(slicing_, true)) QTimer::singleShot(0, this, &SpellingHighlighter::checkNextSlice);
}

void SpellingHighlighter::checkNextSlice() {
    // Stops without rearming; slicing_ false is what lets checkedAll report true.
    if (document() == nullptr || !checking()) {
        slicing_ = false;
        return;
    }
    constexpr int sliceBlocks = 200;
    // findBlock gives the block that holds nextUnchecked_, so a slice resumes at the start of that
    // block.
    QTextBlock block = document()->findBlock(nextUnchecked_);
    for (int i = 0; i < sliceBlocks && block.isValid(); ++i, block = block.next()) rehighlightBlock(block);
    // slicing_ stays true only while blocks remain, and the first unchecked block's position
    // becomes the next start.
    slicing_ = block.isValid();
    if (!slicing_) return;
    nextUnchecked_ = block.position();
    QTimer::singleShot(0, this, &SpellingHighlighter::checkNextSlice);
}

bool SpellingHighlighter::isMisspelt(const QString& word) const {
    // Ignored words are tested first and never reach the checker.
    return checking() && !ignored_.contains(word) && !checker_->isCorrect(word);
}

void SpellingHighlighter::ignore(const QString& word) {
    ignored_.insert(word);
    // rehighlight redoes every block at once rather than in slices, so the underline vanishes
    // everywhere immediately.
    rehighlight();
}

void SpellingHighlighter::addToDictionary(const QString& word) {
    checker_->addToDictionary(word);
    rehighlight();
}

void SpellingHighlighter::highlightBlock(const QString& text) {
    // A negative previous state, as for the first block, means the line is outside any fence.
    auto fence = previousBlockState() < 0 ? FenceState::outside : static_cast<FenceState>(previousBlockState());
    // Even without checking, the fence state is kept, so later blocks and the first slice pass
    // start from the right state.
    if (!checking() || opening_) {
        followFence(text, fence);
        setCurrentBlockState(static_cast<int>(fence));
        return;
    }
    const auto words = checkableWords(text, fence);
    // When the stored state changes, QSyntaxHighlighter goes on to rehighlight the next block,
    // which is how opening or closing a fence re-checks the lines after it.
    setCurrentBlockState(static_cast<int>(fence));

    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(QColor(Qt::red));
    for (const auto& word : words) {
        // Each word is looked up by its span in the line, and only rejected words get the red
        // spell-check underline.
        if (isMisspelt(text.mid(word.start, word.length))) setFormat(word.start, word.length, misspelt);
    }
}

}  // namespace ui
