// The editor window on large prompts, each beside a bare QPlainTextEdit measured the same
// way in the same run (the floor: what Qt itself costs for showing the text):
// - opening a 5 MB prompt of ordinary lines until its text is painted;
// - opening a 3 MB prompt made of one line (minified JSON) until its text is painted;
// - typing one character at the start of that line: the user-interface thread's whole
//   work for the keystroke (editing, character count, spell checking of the changed
//   block, layout and painting).
#include "synthetic_library.h"

#include "qt_benchmarks.h"
#include "ui/editor/markdown_editor_view.h"
#include "ui/editor/markdown_text_area.h"
#include "ui/editor/spell_checker.h"
#include "ui/editor/spelling_highlighter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <optional>

namespace {

const std::string& multiLinePrompt() {
    static const std::string prompt = syntheticMarkdown(5 * 1024 * 1024, 7);
    return prompt;
}

// Minified JSON: one line, words, numbers and punctuation.
const std::string& singleLinePrompt() {
    static const std::string prompt = [] {
        std::string json = "{";
        for (int i = 0; json.size() < 3 * 1024 * 1024; ++i)
            json += "\"key" + std::to_string(i) + "\":{\"title\":\"prompt number " + std::to_string(i) +
                    " about writing\",\"tags\":[\"alpha\",\"beta\"],\"score\":" + std::to_string(i * 37 % 1000) + "},";
        json.back() = '}';
        return json;
    }();
    return prompt;
}

// Made once per process, before the first window, as the app keeps it.
std::shared_ptr<ui::SpellChecker> userLanguageChecker() {
    static const auto checker = std::make_shared<ui::SpellChecker>(ui::dictionaryCandidates(std::getenv("LANG")));
    return checker;
}

std::unique_ptr<ui::MarkdownEditorView> makeEditor(const std::string& text) {
    ui::EditorActions actions{[](const ui::SaveRequest&, const ui::EditorActions::SaveCompletion& done) { done({}); },
                              [](const ui::EditorActions::ReloadCompletion&) {}, [] {}};
    return std::make_unique<ui::MarkdownEditorView>(
        ui::MarkdownEditor{QUuid::createUuid(), "large.md", "large.md", text, std::nullopt}, std::move(actions),
        userLanguageChecker());
}

std::unique_ptr<QPlainTextEdit> makeBareTextEdit(const std::string& text) {
    auto edit = std::make_unique<QPlainTextEdit>();
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->resize(900, 650);
    edit->setPlainText(QString::fromStdString(text));
    return edit;
}

// Times the first paint of a text's viewport: from then on the user sees the text.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(const QElapsedTimer& clock) : clock_(clock) {}
    std::optional<qint64> nanoseconds;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || nanoseconds) return false;
        watched->event(event);
        nanoseconds = clock_.nsecsElapsed();
        return true;
    }

private:
    const QElapsedTimer& clock_;
};

QWidget* textViewport(ui::MarkdownEditorView& view) { return view.textArea()->viewport(); }
QWidget* textViewport(QPlainTextEdit& edit) { return edit.viewport(); }

// From making the widget until its text has been painted. The work queued after that
// (the spell check's slices) runs before the next repetition, outside the measure.
template <typename Make>
void measureOpening(benchmark::State& state, Make make) {
    userLanguageChecker();
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        FirstPaint painted(clock);
        auto widget = make();
        textViewport(*widget)->installEventFilter(&painted);
        widget->show();
        if (!QTest::qWaitForWindowExposed(widget.get())) return state.SkipWithError("the window was not shown");
        while (!painted.nanoseconds) QCoreApplication::processEvents();
        state.SetIterationTime(*painted.nanoseconds / 1e9);
        state.PauseTiming();
        textViewport(*widget)->removeEventFilter(&painted);
        widget.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void openEditorOnFiveMegabytes(benchmark::State& state) {
    measureOpening(state, [] { return makeEditor(multiLinePrompt()); });
}
void openBareTextEditOnFiveMegabytes(benchmark::State& state) {
    measureOpening(state, [] { return makeBareTextEdit(multiLinePrompt()); });
}
void openEditorOnThreeMegabyteLine(benchmark::State& state) {
    measureOpening(state, [] { return makeEditor(singleLinePrompt()); });
}
BENCHMARK(openEditorOnFiveMegabytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);
BENCHMARK(openBareTextEditOnFiveMegabytes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);
BENCHMARK(openEditorOnThreeMegabyteLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// From showing the 5 MB text until every line's spelling has been checked: the longest
// the window stays busy at a time.
void longestPauseWhileSpellingCatchesUp(benchmark::State& state) {
    for (auto _ : state) {
        auto view = makeEditor(multiLinePrompt());
        view->show();
        qint64 longest = 0;
        while (!view->textArea()->highlighter().checkedAll()) {
            QElapsedTimer busy;
            busy.start();
            QCoreApplication::processEvents();
            longest = std::max(longest, busy.nsecsElapsed());
        }
        state.SetIterationTime(longest / 1e9);
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(longestPauseWhileSpellingCatchesUp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(3);

// One key at the cursor, until the text area and the count are painted again.
void typeAt(benchmark::State& state, QPlainTextEdit* area, const std::function<void()>& repaint) {
    int typed = 0;
    for (auto _ : state) {
        const QString text = typed++ % 2 == 0 ? QStringLiteral("x") : QStringLiteral(" ");
        QElapsedTimer busy;
        busy.start();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(area, &press);
        area->viewport()->repaint();
        repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(busy.nsecsElapsed() / 1e9);
    }
}

void typeInEditor(benchmark::State& state, const std::string& text) {
    auto view = makeEditor(text);
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) return state.SkipWithError("the editor window was not shown");
    auto* area = view->textArea();
    // Typing starts once the opening's spell check has gone through the whole text.
    while (!area->highlighter().checkedAll()) QCoreApplication::processEvents();
    area->setFocus();
    area->moveCursor(QTextCursor::Start);
    QCoreApplication::processEvents();
    typeAt(state, area, [&] { view->characterCountLabel()->repaint(); });
}

void typeAtTheStartOfTheThreeMegabyteLine(benchmark::State& state) { typeInEditor(state, singleLinePrompt()); }
BENCHMARK(typeAtTheStartOfTheThreeMegabyteLine)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(3);

void typeInEditorOnFiveMegabytes(benchmark::State& state) { typeInEditor(state, multiLinePrompt()); }
BENCHMARK(typeInEditorOnFiveMegabytes)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3);

// The floor of a keystroke: a bare QPlainTextEdit typing into an ordinary line of the 5 MB prompt.
void typeInBareTextEditOnFiveMegabytes(benchmark::State& state) {
    auto edit = makeBareTextEdit(multiLinePrompt());
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit.get())) return state.SkipWithError("the window was not shown");
    edit->setFocus();
    edit->moveCursor(QTextCursor::Start);
    QCoreApplication::processEvents();
    typeAt(state, edit.get(), [] {});
}
BENCHMARK(typeInBareTextEditOnFiveMegabytes)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(3);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
