// What the user waits for, seen from outside the process through the X server:
//   x_probe [--focus X,Y] [--click X,Y]... [--change FILE] -- COMMAND [ARG...]
// starts COMMAND and prints, in milliseconds from its start:
//   first-frame  the first repaint after its window is mapped (XDamage on the root window)
//   settled      the last repaint of the start-up (then nothing for half a second)
// then the median time from a key (XTest, into the widget clicked at --focus, a window
// position) to the next repaint, and, with --click, from a click at each given window
// position in turn to the next repaint, and the private memory (kB) of the window's
// process after 3.5 s of idling. COMMAND is ended with SIGTERM at the end.
// How long the window stays deaf to input is the longest wait for its answer to a
// _NET_WM_PING, sent whenever the last one is answered and 2 ms have passed:
//   deaf-start   from the first frame until the start-up settled
//   deaf-idle    3.5 s of idling, which hold at least one refresh tick
//   deaf-change  3.5 s after another program appended a line to FILE (--change)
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
    Atom protocols = 0;
    std::optional<Clock::time_point> lastDamage;

    bool pinging = false;
    long pingSerial = 0;
    std::optional<Clock::time_point> pingSent;  // while a ping waits for its answer
    Clock::time_point pingAnswered;
    double longestPing = 0;  // ms, since the last takeLongestPing

    // The toolkit answers by sending the message back to the root window.
    bool isPingAnswer(const XEvent& event) const {
        return event.type == ClientMessage && event.xclient.message_type == protocols &&
               Atom(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == pingSerial &&
               Window(event.xclient.data.l[2]) == window;
    }

    void pingIfDue() {
        const auto now = Clock::now();
        if (!pinging || !window || pingSent || now - pingAnswered < std::chrono::milliseconds(2)) return;
        XEvent message{};
        message.xclient.type = ClientMessage;
        message.xclient.window = window;
        message.xclient.message_type = protocols;
        message.xclient.format = 32;
        message.xclient.data.l[0] = long(ping);
        message.xclient.data.l[1] = ++pingSerial;
        message.xclient.data.l[2] = long(window);
        XSendEvent(display, window, False, NoEventMask, &message);
        XFlush(display);
        pingSent = now;
    }

    // The longest wait so far, a ping still unanswered counting until now; starts anew.
    double takeLongestPing() {
        double longest = longestPing;
        if (pingSent)
            longest = std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - *pingSent).count());
        longestPing = 0;
        return longest;
    }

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
                } else if (pingSent && isPingAnswer(event)) {
                    pingAnswered = Clock::now();
                    longestPing = std::max(longestPing,
                                           std::chrono::duration<double, std::milli>(pingAnswered - *pingSent).count());
                    pingSent.reset();
                }
                if (stop()) return true;
            }
            pingIfDue();
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            if (pinging) left = std::min<long>(left, 1);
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

// Private_Clean counts the pages of a shared library that no other process happens to map,
// so it moves with what else runs; Private_Dirty is what the process itself wrote.
struct PrivateMemory {
    long kilobytes = -1;  // clean and dirty
    long dirtyKilobytes = -1;
};

PrivateMemory privateMemory(pid_t process) {
    std::FILE* rollup = std::fopen(("/proc/" + std::to_string(process) + "/smaps_rollup").c_str(), "r");
    if (!rollup) return {};
    long clean = 0, dirty = 0;
    char line[256];
    while (std::fgets(line, sizeof line, rollup)) {
        std::sscanf(line, "Private_Clean: %ld", &clean);
        std::sscanf(line, "Private_Dirty: %ld", &dirty);
    }
    std::fclose(rollup);
    return {clean + dirty, dirty};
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
    const char* changedFile = nullptr;
    int arg = 1;
    for (; arg < argc && std::strcmp(argv[arg], "--") != 0; ++arg) {
        int x = 0, y = 0;
        if (std::strcmp(argv[arg], "--change") == 0 && arg + 1 < argc) {
            changedFile = argv[++arg];
            continue;
        }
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
        std::fprintf(stderr, "usage: x_probe [--focus X,Y] [--click X,Y]... [--change FILE] -- COMMAND [ARG...]\n");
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
    probe.protocols = XInternAtom(probe.display, "WM_PROTOCOLS", False);
    // Maps are seen among the root's children; answers to pings come to the root itself.
    XSelectInput(probe.display, probe.root, SubstructureNotifyMask | StructureNotifyMask);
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

    probe.pinging = true;
    probe.waitQuiet(std::chrono::milliseconds(500), std::chrono::seconds(60));
    const auto settled = probe.lastDamage.value_or(firstFrame);
    const double deafStart = probe.takeLongestPing();
    const auto never = [] { return false; };
    probe.waitFor(Clock::now() + std::chrono::milliseconds(3500), never);
    const double deafIdle = probe.takeLongestPing();
    const auto memory = privateMemory(child);
    double deafChange = -1;
    if (changedFile) {
        if (std::FILE* file = std::fopen(changedFile, "a")) {
            std::fputs("\nOne more line from another program.\n", file);
            std::fclose(file);
        }
        probe.waitFor(Clock::now() + std::chrono::milliseconds(3500), never);
        deafChange = probe.takeLongestPing();
    }
    probe.pinging = false;
    probe.pingSent.reset();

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

    std::printf(
        "first-frame %.1f settled %.1f key %.1f click %.1f private-kB %ld private-dirty-kB %ld deaf-start %.1f "
        "deaf-idle %.1f deaf-change %.1f\n",
        std::chrono::duration<double, std::milli>(firstFrame - start).count(),
        std::chrono::duration<double, std::milli>(settled - start).count(), median(keys), median(clicked),
        memory.kilobytes, memory.dirtyKilobytes, deafStart, deafIdle, deafChange);
    return finish(0);
}
