// The editor window on a 500 KB prompt: opening it until it is shown with its text, and
// typing one character (the user-interface thread's whole work for the keystroke:
// editing, character count, spell checking of the changed block, layout and painting).
#include "synthetic_library.h"

#include "qt_benchmarks.h"
#include "ui/appearance.h"
#include "ui/editor/markdown_editor_view.h"
#include "ui/editor/markdown_text_area.h"
#include "ui/editor/spell_checker.h"
#include "ui/editor/spelling_highlighter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QTextBlock>

#include <benchmark/benchmark.h>

namespace {

constexpr size_t promptBytes = 500 * 1024;

const std::string& largePrompt() {
    static const std::string prompt = syntheticMarkdown(promptBytes, 7);
    return prompt;
}

ui::MarkdownEditor editorOnLargePrompt() { return {QUuid::createUuid(), "large.md", "large.md", largePrompt()}; }

std::unique_ptr<ui::MarkdownEditorView> makeView() {
    auto view = std::make_unique<ui::MarkdownEditorView>(
        editorOnLargePrompt(), [](const std::string&, const std::string&) -> base::Result<void> { return {}; }, [] {},
        ui::SpellChecker::forUserLanguage());
    return view;
}

void openEditor(benchmark::State& state) {
    ui::SpellChecker::forUserLanguage();  // made once per process, before the first window
    for (auto _ : state) {
        QElapsedTimer shown;
        shown.start();
        auto view = makeView();
        view->show();
        if (!QTest::qWaitForWindowExposed(view.get())) return state.SkipWithError("the editor window was not shown");
        QCoreApplication::processEvents();
        state.SetIterationTime(shown.nsecsElapsed() / 1e9);
        state.PauseTiming();
        view.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(openEditor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15)->Repetitions(3);

void typeCharacter(benchmark::State& state) {
    auto view = makeView();
    view->show();
    if (!QTest::qWaitForWindowExposed(view.get())) return state.SkipWithError("the editor window was not shown");
    QCoreApplication::processEvents();
    auto* area = view->textArea();
    // Typing starts once the opening's spell check has gone through the whole text.
    while (!area->highlighter().checkedAll()) QCoreApplication::processEvents();
    area->setFocus();
    QTextCursor middle(area->document()->findBlockByNumber(area->document()->blockCount() / 2));
    area->setTextCursor(middle);
    area->centerCursor();
    QCoreApplication::processEvents();
    int typed = 0;
    for (auto _ : state) {
        const QString text = typed++ % 2 == 0 ? QStringLiteral("x") : QStringLiteral(" ");
        QElapsedTimer busy;
        busy.start();
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
        QCoreApplication::sendEvent(area, &press);
        area->viewport()->repaint();
        view->characterCountLabel()->repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(busy.nsecsElapsed() / 1e9);
    }
    benchmark::DoNotOptimize(area->characterCount());
}
BENCHMARK(typeCharacter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) { return runQtBenchmarks(argc, argv); }
