// The public library at its limits: a catalog of almost 2 MiB whose first category holds
// 10,000 prompts with a current cache file, shown in the sidebar section and the pane.
// Measures how long the user-interface thread is busy from the arrival of the catalog's
// last byte until the category tree and the prompt rows are painted: only the time
// between the event loop waking and going back to sleep counts. The catalog is trickled
// from a loopback server on the same thread, so the server's last step is a 32 KiB piece.
// usage: public_library_render_bench [RUNS]
#include "loopback_server.h"
#include "public_catalog.h"

#include "library/library_store.h"
#include "platform/container.h"
#include "public_library/catalog_validation.h"
#include "public_library/public_library_state.h"
#include "public_library/remote_cache.h"
#include "public_library/remote_records_json.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/main_window.h"
#include "ui/name_search.h"
#include "ui/public_library/remote_library_pane.h"
#include "ui/public_library/remote_library_section.h"
#include "ui/public_library/remote_prompt_list_model.h"
#include "ui/sidebar_panel.h"
#include "ui/sidebar_tree_model.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* catalogPath = "/hubline/public/prompts/catalog.json";

struct Run {
    double busyMilliseconds;  // the UI thread's processor time
    double wallMilliseconds;
};

double threadMilliseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// One window from scratch: no cached catalog, the large category's cache current, the
// public library open on it while the catalog downloads.
Run renderOnce(testing_support::LoopbackServer& server, const public_library::RemoteCatalog& catalog,
               const public_library::RemoteCache& cache) {
    QTemporaryDir data;
    ::setenv("XDG_DATA_HOME", data.path().toUtf8().constData(), 1);
    if (!public_library::writeCachedCategory(cache)) std::abort();

    public_library::PublicLibraryConnection connection;
    connection.host = QStringLiteral("127.0.0.1");
    connection.port = server.port();
    connection.trustedCertificates = QList<QSslCertificate>{testing_support::testCertificates().authority};
    library::LibraryStore store(platform::containerDirectory().value());
    ui::LiveLibrary library(store);
    ui::ContentView contentView(library, "1.0", connection);
    ui::MainWindow window(contentView);
    auto& state = contentView.remote();
    auto* section = window.remoteSection();
    auto* pane = window.remotePane();
    window.resize(1000, 700);
    // The public library is opened before the catalog arrives, so the catalog's end also
    // selects and shows the large category.
    state.openPublicLibrary();
    window.show();
    const qint64 bodySize = static_cast<qint64>(public_library::encodeRemoteCatalog(catalog).size());
    const qint64 sentBefore = server.bodyBytesSent(catalogPath);

    // The UI thread's processor time leaves out its sleeps and the network thread's work.
    bool measuring = false, treePainted = false, rowsPainted = false, done = false;
    double startCPU = 0;
    Clock::time_point start;
    Run run{0, 0};
    auto* dispatcher = QAbstractEventDispatcher::instance();
    auto sleeping = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (!measuring) {
            measuring = server.bodyBytesSent(catalogPath) - sentBefore >= bodySize;
            startCPU = threadMilliseconds();
            start = Clock::now();
        } else if (!done && treePainted && rowsPainted) {
            done = true;
            run.busyMilliseconds = threadMilliseconds() - startCPU;
            run.wallMilliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
    });
    struct PaintWatch : QObject {
        std::function<void()> painted;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) painted();
            return false;
        }
    } treeWatch, listWatch;
    treeWatch.painted = [&] { treePainted = measuring && section->treeModel()->rowCount() > 0; };
    listWatch.painted = [&] { rowsPainted = measuring && pane->listModel()->rowCount() == largeCategoryPrompts; };
    section->tree()->viewport()->installEventFilter(&treeWatch);
    pane->list()->viewport()->installEventFilter(&listWatch);

    QEventLoop loop;
    QTimer::singleShot(std::chrono::seconds(60), &loop, &QEventLoop::quit);
    auto finished = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (done) loop.quit();
    });
    loop.exec();
    QObject::disconnect(finished);
    QObject::disconnect(sleeping);
    if (!done) {
        std::fprintf(stderr,
                     "the catalog was not shown in time: measuring %d, tree %d, rows %d, status \"%s\", %zu "
                     "categories, %d rows, sent %lld\n",
                     measuring, treePainted, rowsPainted, state.remoteCatalogStatus().c_str(),
                     state.remoteCategories().size(), pane->listModel()->rowCount(),
                     static_cast<long long>(server.bodyBytesSent(catalogPath) - sentBefore));
        std::exit(1);
    }
    // Let the category download end before the next window.
    while (state.remoteItemsLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return run;
}

// The same steps without the event loop, to show where the time goes.
void printParts(const public_library::RemoteCatalog& catalog, const public_library::RemoteCache& cache) {
    auto time = [](const char* what, auto&& step) {
        const auto start = Clock::now();
        step();
        std::printf("  %-34s %7.1f ms\n", what,
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    };
    const auto json = public_library::encodeRemoteCatalog(catalog);
    base::Result<public_library::RemoteCatalog> decoded = public_library::RemoteCatalog{};
    time("decode catalog", [&] { decoded = public_library::decodeRemoteCatalog(json); });
    time("validate catalog",
         [&] { (void)public_library::validateCatalog(decoded->schemaVersion, decoded->categories); });
    time("write cached catalog", [&] { (void)public_library::writeCachedCatalog(*decoded); });
    time("write cached category", [&] { (void)public_library::writeCachedCategory(cache); });
    std::optional<std::vector<library::MarkdownItem>> items;
    time("read cached category", [&] { items = public_library::readCachedCategory(catalog.categories[0]); });
    std::shared_ptr<const public_library::RemoteItems> prepared;
    time("prepare prompt rows",
         [&] { prepared = public_library::prepareRemoteItems(*items, catalog.categories[0], &ui::NameSearch::fold); });
    const ui::NameSearch::Folded folded{prepared->foldedLocale, {prepared, &prepared->foldedNames}};
    ui::NameSearch search;
    ui::RemotePromptListModel model;
    auto show = [&](const QString& query) {
        std::vector<const library::MarkdownItem*> rows;
        for (const auto index : search.matching(prepared->items, query, &folded))
            rows.push_back(&prepared->items[index]);
        model.setItems(prepared, rows);
    };
    time("fill prompt rows", [&] { show({}); });
    time("filter prompt rows (\"7\")", [&] { show(QStringLiteral("7")); });
    time("narrow prompt rows (\"71\")", [&] { show(QStringLiteral("71")); });
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    ui::setResourceDirectory(QUILLARY_RESOURCE_DIR);
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;

    const auto catalog = catalogAtTheLimit();
    const auto cache = largeCategoryCache(catalog.categories[0]);
    const auto body = QByteArray::fromStdString(public_library::encodeRemoteCatalog(catalog));
    std::printf("catalog %lld bytes, %zu categories, large category %d prompts, its cache %zu bytes\n",
                static_cast<long long>(body.size()), catalog.categories.size(), largeCategoryPrompts,
                public_library::encodeRemoteCache(cache).size());

    testing_support::LoopbackServer server;
    server.serve(catalogPath,
                 {200, body, {}, testing_support::LoopbackServer::Delivery::trickle, 64, std::chrono::milliseconds(5)});
    // The category's own download is not measured; let it fail fast.
    std::vector<double> busy;
    for (int i = 0; i < runs; ++i) {
        const auto run = renderOnce(server, catalog, cache);
        busy.push_back(run.busyMilliseconds);
        std::printf("run %d: %.1f ms UI-thread processor time, %.1f ms wall\n", i + 1, run.busyMilliseconds,
                    run.wallMilliseconds);
    }
    std::sort(busy.begin(), busy.end());
    std::printf("last byte to painted rows, UI thread busy: median %.1f ms, max %.1f ms\n", busy[busy.size() / 2],
                busy.back());

    QTemporaryDir data;
    ::setenv("XDG_DATA_HOME", data.path().toUtf8().constData(), 1);
    std::printf("parts:\n");
    printParts(catalog, cache);
    return 0;
}
