// Selecting a folder of 10,000 files in the manager window: the time from the click's
// command until the file list has painted its rows. The other folder holds three files,
// so every measured switch builds the list anew.
#include "synthetic_library.h"

#include "library/library_store.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "qt_benchmarks.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/file_list/file_list_pane.h"
#include "ui/file_list/file_list_view.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

constexpr int largeFolderFiles = 10'000;

// Members are destroyed in reverse order of declaration, so the main window goes before the
// content view, live library and store it was built on.
struct Window {
    std::string root;
    std::unique_ptr<library::LibraryStore> store;
    std::unique_ptr<ui::LiveLibrary> library;
    std::unique_ptr<ui::ContentView> contentView;
    std::unique_ptr<ui::MainWindow> mainWindow;
    // The store's identifiers for the two folders, as addFolder returned them; selectFolder takes
    // these.
    std::string large;
    std::string small;
};

// Built on first call and kept for the whole process, so all repetitions share one window and one
// 10,000-file folder.
Window& window() {
    static Window made = [] {
        Window w;
        std::string pattern = (std::filesystem::temp_directory_path() / "quillary-bench-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX of the pattern in place with a unique name and
        // creates that directory, so each process gets its own root.
        w.root = ::mkdtemp(pattern.data());
        // The store keeps its own data under this container path inside the temporary root.
        const auto container = w.root + "/data/group.com.corvanti.quillary";
        std::filesystem::create_directories(container);
        std::filesystem::create_directories(w.root + "/large");
        std::filesystem::create_directories(w.root + "/small");
        // Each file is 2048 bytes of synthetic Markdown seeded by its index, so no two files hold
        // the same text.
        for (int i = 0; i < largeFolderFiles; ++i) {
            const auto name = w.root + "/large/prompt-" + std::to_string(i) + ".md";
            (void)platform::writeFileAtomically(name, syntheticMarkdown(2048, static_cast<unsigned>(i)));
        }
        for (int i = 0; i < 3; ++i)
            (void)platform::writeFileAtomically(w.root + "/small/note-" + std::to_string(i) + ".md", "short");
        w.store = std::make_unique<library::LibraryStore>(container);
        w.large = *w.store->addFolder(w.root + "/large", std::nullopt);
        w.small = *w.store->addFolder(w.root + "/small", std::nullopt);
        w.library = std::make_unique<ui::LiveLibrary>(*w.store);
        w.contentView = std::make_unique<ui::ContentView>(*w.library, "1.0");
        w.mainWindow = std::make_unique<ui::MainWindow>(*w.contentView);
        w.mainWindow->resize(1040, 700);
        // The connection is made before show so the started signal cannot be missed; exec returns
        // once the window has started, keeping startup out of every measure.
        QEventLoop started;
        QObject::connect(w.mainWindow.get(), &ui::MainWindow::started, &started, &QEventLoop::quit);
        w.mainWindow->show();
        started.exec();
        return w;
    }();
    return made;
}

// Each iteration first switches to the three-file folder and drains its events untimed, so the
// timed switch to the large folder rebuilds all its rows.
void selectLargeFolder(benchmark::State& state) {
    auto& w = window();
    auto* list = w.mainWindow->findChild<ui::FileListView*>();
    for (auto _ : state) {
        w.contentView->selectFolder(w.small);
        QCoreApplication::processEvents();
        QElapsedTimer shown;
        shown.start();
        w.contentView->selectFolder(w.large);
        // repaint paints the viewport at once instead of queuing an update, so painting the rows
        // falls inside the measured time.
        list->viewport()->repaint();
        QCoreApplication::processEvents();
        state.SetIterationTime(shown.nsecsElapsed() / 1e9);
    }
    // Reports the list's row count after the last switch, showing how many rows each measured
    // switch built.
    state.counters["rows"] = list->model()->rowCount();
}
BENCHMARK(selectLargeFolder)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    const int status = runQtBenchmarks(argc, argv);
    // The error_code overload of remove_all reports failure there instead of throwing, so the
    // benchmarks' status is still returned.
    std::error_code ignored;
    std::filesystem::remove_all(window().root, ignored);
    return status;
}
