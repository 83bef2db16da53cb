// What the user waits for, seen from outside the process through the X server:
//   x_probe [--focus X,Y] [--click X,Y]... -- COMMAND [ARG...]
// starts COMMAND and prints, in milliseconds from its start:
//   first-frame  the first repaint after its window is mapped (XDamage on the root window)
//   settled      the last repaint of the start-up (then nothing for half a second)
// then the median time from a key (XTest, into the widget clicked at --focus, a window
// position) to the next repaint, and, with --click, from a click at each given window
// position in turn to the next repaint, and the private memory (kB) of the settled
// window's process. COMMAND is ended with SIGTERM at the end.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Probe {
    Display* display = nullptr;
    Window root = 0;
    int damageEvent = 0;
    Damage damage = 0;
    Window window = 0;  // the command's top-level window once mapped
    Atom ping = 0;      // a top-level window of a toolkit lists it among its protocols
    std::optional<Clock::time_point> lastDamage;

    // Handles the events that came in until `deadline`; returns at the first one that
    // `stop` accepts, or at the deadline.
    template <typename Stop>
    bool waitFor(Clock::time_point deadline, Stop stop) {
        for (;;) {
            while (XPending(display)) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == damageEvent + XDamageNotify) {
                    lastDamage = Clock::now();
                    XDamageSubtract(display, damage, None, None);
                } else if (event.type == MapNotify && !event.xmap.override_redirect && !window &&
                           answersPings(event.xmap.window)) {
                    window = event.xmap.window;
                }
                if (stop()) return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            ::poll(&descriptor, 1, int(left));
        }
    }

    bool answersPings(Window candidate) {
        Atom* atoms = nullptr;
        int count = 0;
        if (!XGetWMProtocols(display, candidate, &atoms, &count)) return false;
        const bool found = std::find(atoms, atoms + count, ping) != atoms + count;
        XFree(atoms);
        return found;
    }

    // Waits until nothing was repainted for `quiet`, for at most `limit`.
    void waitQuiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
        const auto end = Clock::now() + limit;
        while (Clock::now() < end) {
            const auto since = lastDamage.value_or(Clock::time_point{});
            if (!waitFor(std::min(end, Clock::now() + quiet), [&] { return lastDamage != since; })) return;
        }
    }

    // The time from `act` to the next repaint, or nothing within a second.
    template <typename Act>
    std::optional<double> toRepaint(Act act) {
        lastDamage.reset();
        const auto start = Clock::now();
        act();
        XFlush(display);
        if (!waitFor(start + std::chrono::seconds(1), [&] { return lastDamage.has_value(); })) return std::nullopt;
        return std::chrono::duration<double, std::milli>(*lastDamage - start).count();
    }

    void key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
    }

    void click(int x, int y) {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(display, window, root, x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, 1, True, CurrentTime);
        XTestFakeButtonEvent(display, 1, False, CurrentTime);
    }
};

long privateKilobytes(pid_t process) {
    std::FILE* rollup = std::fopen(("/proc/" + std::to_string(process) + "/smaps_rollup").c_str(), "r");
    if (!rollup) return -1;
    long total = 0;
    char line[256];
    while (std::fgets(line, sizeof line, rollup)) {
        long kilobytes = 0;
        if (std::sscanf(line, "Private_Clean: %ld", &kilobytes) == 1 ||
            std::sscanf(line, "Private_Dirty: %ld", &kilobytes) == 1)
            total += kilobytes;
    }
    std::fclose(rollup);
    return total;
}

double median(std::vector<double> values) {
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::pair<int, int>> clicks;
    std::optional<std::pair<int, int>> focus;
    int arg = 1;
    for (; arg < argc && std::strcmp(argv[arg], "--") != 0; ++arg) {
        int x = 0, y = 0;
        if (std::strcmp(argv[arg], "--click") == 0 && arg + 1 < argc &&
            std::sscanf(argv[arg + 1], "%d,%d", &x, &y) == 2) {
            clicks.emplace_back(x, y);
            ++arg;
            continue;
        }
        if (std::strcmp(argv[arg], "--focus") == 0 && arg + 1 < argc &&
            std::sscanf(argv[arg + 1], "%d,%d", &x, &y) == 2) {
            focus.emplace(x, y);
            ++arg;
            continue;
        }
        std::fprintf(stderr, "usage: x_probe [--focus X,Y] [--click X,Y]... -- COMMAND [ARG...]\n");
        return 2;
    }
    if (arg + 1 >= argc) {
        std::fprintf(stderr, "usage: x_probe [--focus X,Y] [--click X,Y]... -- COMMAND [ARG...]\n");
        return 2;
    }

    Probe probe;
    probe.display = XOpenDisplay(nullptr);
    int damageError = 0, xtest = 0, major = 0, minor = 0;
    if (!probe.display || !XDamageQueryExtension(probe.display, &probe.damageEvent, &damageError) ||
        !XTestQueryExtension(probe.display, &xtest, &xtest, &major, &minor)) {
        std::fprintf(stderr, "x_probe: needs an X display with XDamage and XTest\n");
        return 1;
    }
    probe.root = DefaultRootWindow(probe.display);
    probe.ping = XInternAtom(probe.display, "_NET_WM_PING", False);
    XSelectInput(probe.display, probe.root, SubstructureNotifyMask);
    probe.damage = XDamageCreate(probe.display, probe.root, XDamageReportNonEmpty);
    XSync(probe.display, False);

    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        ::execvp(argv[arg + 1], argv + arg + 1);
        std::perror("x_probe: exec");
        ::_exit(127);
    }
    const auto finish = [&](int status, const char* failed = nullptr) {
        if (failed) std::fprintf(stderr, "x_probe: %s\n", failed);
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
        return status;
    };

    const auto limit = start + std::chrono::seconds(60);
    if (!probe.waitFor(limit, [&] { return probe.window != 0; })) return finish(1, "no window was mapped");
    probe.lastDamage.reset();
    if (!probe.waitFor(limit, [&] { return probe.lastDamage.has_value(); })) return finish(1, "nothing was painted");
    const auto firstFrame = *probe.lastDamage;

    probe.waitQuiet(std::chrono::milliseconds(500), std::chrono::seconds(60));
    const auto settled = probe.lastDamage.value_or(firstFrame);
    const long memory = privateKilobytes(child);

    XSetInputFocus(probe.display, probe.window, RevertToParent, CurrentTime);
    if (focus) probe.click(focus->first, focus->second);
    probe.waitQuiet(std::chrono::milliseconds(200), std::chrono::seconds(5));
    std::vector<double> keys, clicked;
    for (int round = 0; round < 5; ++round) {
        if (auto time = probe.toRepaint([&] { probe.key(XK_e); })) keys.push_back(*time);
        probe.waitQuiet(std::chrono::milliseconds(150), std::chrono::seconds(5));
        if (auto time = probe.toRepaint([&] { probe.key(XK_BackSpace); })) keys.push_back(*time);
        probe.waitQuiet(std::chrono::milliseconds(150), std::chrono::seconds(5));
    }
    for (int round = 0; round < 5 && !clicks.empty(); ++round)
        for (const auto& [x, y] : clicks) {
            if (auto time = probe.toRepaint([&] { probe.click(x, y); })) clicked.push_back(*time);
            probe.waitQuiet(std::chrono::milliseconds(150), std::chrono::seconds(5));
        }

    std::printf("first-frame %.1f settled %.1f key %.1f click %.1f private-kB %ld\n",
                std::chrono::duration<double, std::milli>(firstFrame - start).count(),
                std::chrono::duration<double, std::milli>(settled - start).count(), median(keys), median(clicked),
                memory);
    return finish(0);
}
