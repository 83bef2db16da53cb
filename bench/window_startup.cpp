// One start of a window, for the start-up and memory figures of bench/run_window.sh.
//   window_startup floor|app first-frame: exits right after the first frame is painted
//   window_startup floor|app memory: prints the resident set (kB) once the window is up and idle
//   window_startup floor stay: shows the empty window until ended, for bench/x_probe
// "floor" is an empty QMainWindow started the same way; "app" is the manager window over
// the library of $XDG_DATA_HOME.
#include "library/library_store.h"
#include "platform/container.h"
#include "ui/appearance.h"
#include "ui/content_view.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// Notices the first paint of a widget.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<void()> then) : then_(std::move(then)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && then_) QTimer::singleShot(0, std::exchange(then_, nullptr));
        return false;
    }

private:
    std::function<void()> then_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: window_startup floor|app first-frame|memory|stay\n");
        return 2;
    }
    const bool app = std::strcmp(argv[1], "app") == 0;
    const bool memory = std::strcmp(argv[2], "memory") == 0;
    const bool stay = std::strcmp(argv[2], "stay") == 0;
    QApplication application(argc, argv);
    ui::setResourceDirectory(QUILLARY_RESOURCE_DIR);

    const auto report = [memory] {
        if (memory) {
            // Idle: the first rescan done, the event loop quiet for a moment.
            QTimer::singleShot(500, [] {
                std::printf("%ld\n", residentKilobytes());
                std::fflush(stdout);
                ::_exit(0);
            });
            return;
        }
        std::fflush(stdout);
        ::_exit(0);
    };

    if (!app) {
        QMainWindow window;
        window.resize(1040, 700);
        FirstPaint painted(report);
        if (!stay) window.installEventFilter(&painted);
        window.show();
        return application.exec();
    }
    const auto container = platform::containerDirectory();
    if (!container) return 1;
    library::LibraryStore store(*container);
    public_library::PublicLibraryConnection offline;
    offline.host = QStringLiteral("127.0.0.1");
    offline.port = 9;
    ui::LiveLibrary library(store);
    ui::ContentView view(library, "1.0", offline);
    ui::MainWindow window(view);
    window.resize(1040, 700);
    if (memory) QObject::connect(&window, &ui::MainWindow::started, report);
    FirstPaint painted(report);
    if (!memory) window.centralWidget()->installEventFilter(&painted);
    window.show();
    return application.exec();
}
