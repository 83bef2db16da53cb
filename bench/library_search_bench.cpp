// Typing into the search of every folder on the M library: for each keystroke, the time from the
// query's change until its results are in the list and the list has painted them. Also the time
// to build the index off the user-interface thread and its memory beside the library's text.
#include "synthetic_library.h"

#include "search/text_index.h"
#include "ui/library_search/library_search.h"
#include "ui/library_search/search_result_delegate.h"
#include "ui/library_search/search_result_model.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void waitForResults(const ui::LibrarySearch& search) {
    while (search.searching()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double percentile(std::vector<double> values, double share) {
    std::ranges::sort(values);
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const auto* shape = libraryShapeNamed(argc > 1 ? argv[1] : "M");
    if (!shape) {
        std::fprintf(stderr, "usage: library_search_bench [S|M|L|M2|L2]\n");
        return 2;
    }
    const auto folders = std::make_shared<const library::FolderList>(syntheticFolders(*shape));
    size_t textBytes = 0;
    for (const auto& folder : *folders)
        for (const auto& item : folder.items) textBytes += item.name.size() + item.content.size();

    QElapsedTimer clock;
    clock.start();
    search::CaseFolder folding;
    const search::TextIndex index(folders, folding);
    const double buildMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    std::printf("%s: %zu prompts, text %.1f MB; index built in %.0f ms, %.1f MB (%.2f of the text)\n",
                std::string(shape->name).c_str(), folders->size() * static_cast<size_t>(shape->filesPerFolder),
                static_cast<double>(textBytes) / 1e6, buildMs, static_cast<double>(index.memoryBytes()) / 1e6,
                static_cast<double>(index.memoryBytes()) / static_cast<double>(textBytes));

    ui::LibrarySearch search;
    ui::SearchResultModel model(search);
    QListView view;
    view.setModel(&model);
    view.setItemDelegate(new ui::SearchResultDelegate(&view));
    view.setUniformItemSizes(true);
    view.resize(620, 400);
    view.show();
    search.setFolders(folders);
    search.open();
    waitForResults(search);

    // Words of the synthetic prompts, typed a character at a time, and words that are in none.
    const std::vector<std::string> typed = {"reviewer",       "überprüfe die", "Réponds brièvement", "{topic} *bold*",
                                            "prompt 4200042", "quoted term",   "missing words",      "日本語 で"};
    std::vector<double> keystrokes;
    for (int round = 0; round < 3; ++round) {
        for (const auto& text : typed) {
            const QString query = QString::fromStdString(text);
            for (qsizetype length = 1; length <= query.size(); ++length) {
                clock.restart();
                search.setQuery(query.left(length));
                waitForResults(search);
                view.viewport()->repaint();
                keystrokes.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            }
            search.setQuery({});
            waitForResults(search);
        }
    }
    std::printf("keystroke to results painted, %zu keystrokes: median %.2f ms, 90th percentile %.2f ms, max %.2f ms\n",
                keystrokes.size(), percentile(keystrokes, 0.5), percentile(keystrokes, 0.9),
                percentile(keystrokes, 1.0));
    return 0;
}
