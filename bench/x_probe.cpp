// What the user waits for, seen from outside the process through the X server:
//   x_probe [--focus X,Y] [--click X,Y]... [--change FILE] [--save X,Y FOLDERS] [--public X,Y,N]
//           -- COMMAND [ARG...]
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
//   deaf-open    with --save, from a double-click on the file row at X,Y until the editor
//                window it opens has settled
//   deaf-save    then, after typing, from Ctrl+S until the text has reached its file (one
//                of the directories in FOLDERS) and both windows have settled (a saved
//                editor closes itself), before the key and click times are taken
//   deaf-public  with --public, from Space on the control reached by N Shift+Tabs from the
//                one clicked at X,Y until the window has settled (the public library's
//                button opens its first category)
// Every top-level window the command maps is pinged; a measure is the longest of them.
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
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/inotify.h>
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
    Window window = 0;  // the command's first top-level window once mapped
    Atom ping = 0;      // a top-level window of a toolkit lists it among its protocols
    Atom protocols = 0;
    std::optional<Clock::time_point> lastDamage;

    struct PingTarget {
        Window window = 0;
        long serial = 0;
        std::optional<Clock::time_point> sent;  // while a ping waits for its answer
        Clock::time_point answered;
    };
    bool pinging = false;
    std::vector<PingTarget> targets;  // every top-level window mapped, the first one first
    double longestPing = 0;           // ms, since the last takeLongestPing

    // A file written into a watched directory that holds `marker`.
    int watch = -1;
    std::vector<std::pair<int, std::string>> watchedDirectories;
    std::string marker;
    bool markerWritten = false;

    // The toolkit answers by sending the message back to the root window.
    bool isPingAnswer(const XEvent& event, const PingTarget& target) const {
        return event.type == ClientMessage && event.xclient.message_type == protocols &&
               Atom(event.xclient.data.l[0]) == ping && event.xclient.data.l[1] == target.serial &&
               Window(event.xclient.data.l[2]) == target.window;
    }

    void pingIfDue() {
        const auto now = Clock::now();
        if (!pinging) return;
        for (auto& target : targets) {
            if (target.sent || now - target.answered < std::chrono::milliseconds(2)) continue;
            XEvent message{};
            message.xclient.type = ClientMessage;
            message.xclient.window = target.window;
            message.xclient.message_type = protocols;
            message.xclient.format = 32;
            message.xclient.data.l[0] = long(ping);
            message.xclient.data.l[1] = ++target.serial;
            message.xclient.data.l[2] = long(target.window);
            XSendEvent(display, target.window, False, NoEventMask, &message);
            target.sent = now;
        }
        XFlush(display);
    }

    void stopPinging() {
        pinging = false;
        for (auto& target : targets) target.sent.reset();
    }

    // The longest wait so far, a ping still unanswered counting until now; starts anew.
    double takeLongestPing() {
        double longest = longestPing;
        for (const auto& target : targets)
            if (target.sent)
                longest =
                    std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - *target.sent).count());
        longestPing = 0;
        return longest;
    }

    // Reads what the watch reported; a written file is read for the marker.
    void readWatch() {
        alignas(inotify_event) char buffer[16384];
        for (ssize_t got; (got = ::read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                at += sizeof(inotify_event) + event->len;
                if (event->len == 0) continue;
                for (const auto& [descriptor, directory] : watchedDirectories)
                    if (descriptor == event->wd && fileHolds(directory + "/" + event->name, marker))
                        markerWritten = true;
            }
        }
    }

    static bool fileHolds(const std::string& path, const std::string& text) {
        std::ifstream file(path, std::ios::binary);
        const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        return content.find(text) != std::string::npos;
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
                } else if (event.type == MapNotify && !event.xmap.override_redirect &&
                           answersPings(event.xmap.window) &&
                           std::none_of(targets.begin(), targets.end(),
                                        [&](const PingTarget& t) { return t.window == event.xmap.window; })) {
                    if (!window) window = event.xmap.window;
                    targets.push_back({event.xmap.window, 0, std::nullopt, Clock::now()});
                } else if (event.type == UnmapNotify && event.xunmap.window != window) {
                    // A closed window answers nothing more; its pending ping counts until now.
                    std::erase_if(targets, [&](const PingTarget& target) {
                        if (target.window != event.xunmap.window) return false;
                        if (target.sent)
                            longestPing = std::max(
                                longestPing,
                                std::chrono::duration<double, std::milli>(Clock::now() - *target.sent).count());
                        return true;
                    });
                } else {
                    for (auto& target : targets)
                        if (target.sent && isPingAnswer(event, target)) {
                            target.answered = Clock::now();
                            longestPing = std::max(
                                longestPing,
                                std::chrono::duration<double, std::milli>(target.answered - *target.sent).count());
                            target.sent.reset();
                        }
                }
                if (stop()) return true;
            }
            pingIfDue();
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return false;
            if (pinging) left = std::min<long>(left, 1);
            pollfd descriptors[2] = {{ConnectionNumber(display), POLLIN, 0}, {watch, POLLIN, 0}};
            ::poll(descriptors, watch >= 0 ? 2 : 1, int(left));
            if (watch >= 0 && (descriptors[1].revents & POLLIN)) {
                readWatch();
                if (stop()) return true;
            }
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

    void click(int x, int y, unsigned button = 1) {
        int rootX = 0, rootY = 0;
        Window child;
        XTranslateCoordinates(display, window, root, x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
        XTestFakeButtonEvent(display, button, True, CurrentTime);
        XTestFakeButtonEvent(display, button, False, CurrentTime);
    }

    void keyWithModifier(KeySym modifier, KeySym symbol) {
        const KeyCode held = XKeysymToKeycode(display, modifier);
        XTestFakeKeyEvent(display, held, True, CurrentTime);
        key(symbol);
        XTestFakeKeyEvent(display, held, False, CurrentTime);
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
    std::optional<std::pair<int, int>> focus, saveRow;
    struct FocusSteps {
        int x, y, backTabs;
    };
    std::optional<FocusSteps> publicButton;
    const char* changedFile = nullptr;
    const char* savedFolders = nullptr;
    int arg = 1;
    for (; arg < argc && std::strcmp(argv[arg], "--") != 0; ++arg) {
        int x = 0, y = 0;
        if (std::strcmp(argv[arg], "--change") == 0 && arg + 1 < argc) {
            changedFile = argv[++arg];
            continue;
        }
        if (std::strcmp(argv[arg], "--save") == 0 && arg + 2 < argc &&
            std::sscanf(argv[arg + 1], "%d,%d", &x, &y) == 2) {
            saveRow.emplace(x, y);
            savedFolders = argv[arg + 2];
            arg += 2;
            continue;
        }
        if (int steps = 0; std::strcmp(argv[arg], "--public") == 0 && arg + 1 < argc &&
                           std::sscanf(argv[arg + 1], "%d,%d,%d", &x, &y, &steps) == 3) {
            publicButton = FocusSteps{x, y, steps};
            ++arg;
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
        break;
    }
    if (arg + 1 >= argc || std::strcmp(argv[arg], "--") != 0) {
        std::fprintf(stderr,
                     "usage: x_probe [--focus X,Y] [--click X,Y]... [--change FILE] [--save X,Y FOLDERS] "
                     "[--public X,Y,N] -- COMMAND [ARG...]\n");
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
    // A ping may still be on its way to a window that has just been destroyed.
    static XErrorHandler defaultHandler = nullptr;
    defaultHandler = XSetErrorHandler([](Display* display, XErrorEvent* error) {
        return error->error_code == BadWindow ? 0 : defaultHandler(display, error);
    });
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
    probe.stopPinging();

    double deafOpen = -1, deafSave = -1;
    if (saveRow) {
        probe.watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (DIR* folders = ::opendir(savedFolders)) {
            while (const dirent* entry = ::readdir(folders)) {
                if (entry->d_name[0] == '.') continue;
                const std::string directory = std::string(savedFolders) + "/" + entry->d_name;
                const int descriptor =
                    ::inotify_add_watch(probe.watch, directory.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
                if (descriptor >= 0) probe.watchedDirectories.emplace_back(descriptor, directory);
            }
            ::closedir(folders);
        }
        const size_t windowsBefore = probe.targets.size();
        // Past the double-click interval, so that no earlier click pairs with the first one here.
        probe.waitFor(Clock::now() + std::chrono::milliseconds(600), never);
        probe.pinging = true;
        probe.takeLongestPing();
        probe.click(saveRow->first, saveRow->second);
        probe.click(saveRow->first, saveRow->second);
        XFlush(probe.display);
        if (!probe.waitFor(Clock::now() + std::chrono::seconds(10),
                           [&] { return probe.targets.size() > windowsBefore; }))
            return finish(1, "no editor window was mapped");
        probe.waitQuiet(std::chrono::milliseconds(300), std::chrono::seconds(10));
        deafOpen = probe.takeLongestPing();

        // The editor puts the cursor in the text of a file it opens.
        XSetInputFocus(probe.display, probe.targets.back().window, RevertToParent, CurrentTime);
        probe.marker = "qzqzq";
        for (const char letter : probe.marker) probe.key(letter == 'q' ? XK_q : XK_z);
        XFlush(probe.display);
        probe.waitQuiet(std::chrono::milliseconds(300), std::chrono::seconds(5));
        probe.takeLongestPing();
        probe.keyWithModifier(XK_Control_L, XK_s);
        XFlush(probe.display);
        if (!probe.waitFor(Clock::now() + std::chrono::seconds(10), [&] { return probe.markerWritten; }))
            return finish(1, "the save did not reach the file");
        probe.waitQuiet(std::chrono::milliseconds(300), std::chrono::seconds(10));
        deafSave = probe.takeLongestPing();
        probe.stopPinging();
    }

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

    double deafPublic = -1;
    if (publicButton) {
        // A click above may have opened an editor, which keeps the window from its input.
        while (probe.targets.size() > 1) {
            const size_t windows = probe.targets.size();
            XSetInputFocus(probe.display, probe.targets.back().window, RevertToParent, CurrentTime);
            probe.key(XK_Escape);
            XFlush(probe.display);
            if (!probe.waitFor(Clock::now() + std::chrono::seconds(5), [&] { return probe.targets.size() < windows; }))
                return finish(1, "a window other than the first did not close on Escape");
        }
        XSetInputFocus(probe.display, probe.window, RevertToParent, CurrentTime);
        probe.click(publicButton->x, publicButton->y);
        for (int step = 0; step < publicButton->backTabs; ++step) probe.keyWithModifier(XK_Shift_L, XK_Tab);
        XFlush(probe.display);
        probe.waitQuiet(std::chrono::milliseconds(300), std::chrono::seconds(5));
        probe.pinging = true;
        probe.takeLongestPing();
        probe.key(XK_space);
        XFlush(probe.display);
        probe.waitQuiet(std::chrono::milliseconds(500), std::chrono::seconds(20));
        deafPublic = probe.takeLongestPing();
        probe.stopPinging();
    }

    std::printf(
        "first-frame %.1f settled %.1f key %.1f click %.1f private-kB %ld private-dirty-kB %ld deaf-start %.1f "
        "deaf-idle %.1f deaf-change %.1f deaf-open %.1f deaf-save %.1f deaf-public %.1f\n",
        std::chrono::duration<double, std::milli>(firstFrame - start).count(),
        std::chrono::duration<double, std::milli>(settled - start).count(), median(keys), median(clicked),
        memory.kilobytes, memory.dirtyKilobytes, deafStart, deafIdle, deafChange, deafOpen, deafSave, deafPublic);
    return finish(0);
}
