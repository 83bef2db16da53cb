// The window's own cost beside the store's: an idle timer tick of a shown window at M
// against the bare idle refreshAll, and one search keystroke in a folder of 10,000 files
// until the list has painted its filtered rows, beside a plain QSortFilterProxyModel
// over the same names in a list view of the same size, its floor.
#include "synthetic_library.h"

#include "library/library_store.h"
#include "platform/container.h"
#include "platform/paths.h"
#include "qt_benchmarks.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/detail_pane.h"
#include "ui/file_list/file_list_pane.h"
#include "ui/file_list/file_list_view.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

namespace {

std::vector<std::string> writtenRoots;

void removeLibraries() {
    std::error_code ignored;
    for (const auto& root : writtenRoots) std::filesystem::remove_all(root, ignored);
}

std::string temporaryRoot() {
    std::string pattern = (std::filesystem::temp_directory_path() / "quillary-window-bench-XXXXXX").string();
    std::string root = ::mkdtemp(pattern.data());
    if (writtenRoots.empty()) std::atexit(removeLibraries);
    writtenRoots.push_back(root);
    return root;
}

// A store, a window state and its shown window over one library.
struct ShownWindow {
    std::unique_ptr<library::LibraryStore> store;
    std::unique_ptr<ui::LiveLibrary> library;
    std::unique_ptr<ui::ContentView> view;
    std::unique_ptr<ui::MainWindow> window;

    explicit ShownWindow(const std::string& container) {
        store = std::make_unique<library::LibraryStore>(container);
        public_library::PublicLibraryConnection offline;
        offline.host = QStringLiteral("127.0.0.1");
        offline.port = 9;
        library = std::make_unique<ui::LiveLibrary>(*store);
        view = std::make_unique<ui::ContentView>(*library, "1.0", offline);
        window = std::make_unique<ui::MainWindow>(*view);
        window->resize(1040, 700);
        QSignalSpy started(window.get(), &ui::MainWindow::started);
        window->show();
        if (!started.wait(60000)) std::abort();
    }
};

// The M library, written once, its files left to settle so that the refresh may trust
// their timestamps, and refreshed once.
const std::string& mediumContainer() {
    static const std::string container = [] {
        const auto root = temporaryRoot();
        if (!writeSyntheticLibrary(mediumLibrary, root)) std::abort();
        std::this_thread::sleep_for(std::chrono::milliseconds(3200));
        const auto container = syntheticContainer(root);
        library::LibraryStore store(container);
        if (!store.refreshAll()) std::abort();
        return container;
    }();
    return container;
}

void BM_IdleRefreshAll(benchmark::State& state) {
    library::LibraryStore store(mediumContainer());
    (void)store.refreshAll();
    for (auto _ : state) {
        auto warnings = store.refreshAll();
        benchmark::DoNotOptimize(warnings);
    }
}

// The tick as the timer runs it, then the event loop until the store's thread and the
// window are idle: whatever the tick makes the window do is inside the measurement.
void BM_IdleTimerTickOfShownWindow(benchmark::State& state) {
    ShownWindow shown(mediumContainer());
    const auto tick = [&] {
        shown.view->timerTick();
        while (!shown.view->storeIdle()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QApplication::processEvents();
    };
    tick();
    for (auto _ : state) tick();
}

const std::string& folderOf10000Container() {
    static const std::string container = [] {
        const auto root = temporaryRoot();
        const auto folder = root + "/folders/Ten thousand";
        std::filesystem::create_directories(folder);
        for (int index = 0; index < 10000; ++index)
            std::ofstream(folder + "/prompt-" + std::to_string(index) + ".md")
                << syntheticMarkdown(512, unsigned(index));
        const auto container = root + "/data/" + platform::appGroupIdentifier;
        std::filesystem::create_directories(container);
        library::LibraryStore store(container);
        if (!store.addFolder(folder, std::nullopt)) std::abort();
        return container;
    }();
    return container;
}

// The search field holds `before`; the time for one keystroke that makes it `after`,
// until the list view has painted.
void typeIntoSearch(benchmark::State& state, const QString& before, const QString& after,
                    const std::function<void(const QString&)>& setText, QListView* list) {
    for (auto _ : state) {
        state.PauseTiming();
        setText({});
        setText(before);
        list->viewport()->repaint();
        state.ResumeTiming();
        setText(after);
        list->viewport()->repaint();
    }
    state.counters["rows"] = double(list->model()->rowCount());
}

ShownWindow& windowOf10000Files() {
    static ShownWindow shown(folderOf10000Container());
    return shown;
}

void windowSearch(benchmark::State& state, const QString& before, const QString& after) {
    auto& shown = windowOf10000Files();
    auto* search = shown.window->detail()->searchField();
    auto* list = shown.window->detail()->fileList()->list();
    typeIntoSearch(
        state, before, after, [&](const QString& text) { search->setText(text); }, list);
}

// The floor: the same names, filtered by a QSortFilterProxyModel as it comes.
struct ProxyList {
    QStringListModel names;
    QSortFilterProxyModel proxy;
    QListView view;

    ProxyList() {
        QStringList list;
        for (int index = 0; index < 10000; ++index) list.append(QStringLiteral("prompt-%1.md").arg(index));
        names.setStringList(list);
        proxy.setSourceModel(&names);
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        view.setModel(&proxy);
        view.setUniformItemSizes(true);
        view.resize(700, 520);
        view.show();
    }
};

void proxySearch(benchmark::State& state, const QString& before, const QString& after) {
    static ProxyList floor;
    typeIntoSearch(
        state, before, after, [&](const QString& text) { floor.proxy.setFilterFixedString(text.trimmed()); },
        &floor.view);
}

// One character into an empty field: every name is looked at.
void BM_TypeOneSearchCharacterIn10000Files(benchmark::State& state) { windowSearch(state, {}, QStringLiteral("7")); }
void BM_FloorProxyTypeOneCharacter(benchmark::State& state) { proxySearch(state, {}, QStringLiteral("7")); }
// A keystroke that extends the query: only the previous result is looked at.
void BM_NarrowSearchIn10000Files(benchmark::State& state) {
    windowSearch(state, QStringLiteral("7"), QStringLiteral("71"));
}
void BM_FloorProxyNarrow(benchmark::State& state) { proxySearch(state, QStringLiteral("7"), QStringLiteral("71")); }
// Backspace: the query widens again.
void BM_WidenSearchIn10000Files(benchmark::State& state) {
    windowSearch(state, QStringLiteral("71"), QStringLiteral("7"));
}
void BM_FloorProxyWiden(benchmark::State& state) { proxySearch(state, QStringLiteral("71"), QStringLiteral("7")); }

}  // namespace

BENCHMARK(BM_IdleRefreshAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleTimerTickOfShownWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeOneSearchCharacterIn10000Files)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_FloorProxyTypeOneCharacter)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_NarrowSearchIn10000Files)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_FloorProxyNarrow)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_WidenSearchIn10000Files)->Unit(benchmark::kMillisecond)->Repetitions(7);
BENCHMARK(BM_FloorProxyWiden)->Unit(benchmark::kMillisecond)->Repetitions(7);

int main(int argc, char** argv) {
    char configHome[] = "/tmp/quillary-window-bench-config-XXXXXX";
    if (::mkdtemp(configHome)) ::setenv("XDG_CONFIG_HOME", configHome, 1);
    const int status = runQtBenchmarks(argc, argv);
    std::error_code ignored;
    std::filesystem::remove_all(configHome, ignored);
    return status;
}
