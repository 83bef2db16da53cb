#!/usr/bin/env python3
"""How soon a change on disk reaches the library file, and what an idle app costs, seen from outside.
usage: python3 bench/live_library.py BUILD_DIR [ROUNDS, default 21] [SHAPE, default M] [IDLE_SECONDS, default 60]
BUILD_DIR is a Release tree configured with -DQUILLARY_BENCHMARKS=ON and -DmakerWebHost=localhost.

The app runs under Xvfb on a generated library, first with its window open, then with the window closed
(the app keeps running). Each round writes a Markdown file (a new one, then a changed one, in turns)
into a linked folder and times how long until markdown-folders.json holds its text. The idle cost is
the process's CPU time (/proc/PID/stat, utime + stime) over IDLE_SECONDS, beside an empty QMainWindow
idling as long in the same run. For reference, `quillary refresh` (a full rescan and write in a fresh
process) is timed after the same kind of change."""
import ctypes, os, random, statistics, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1])
rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 21
shape = sys.argv[3] if len(sys.argv) > 3 else "M"
idle_seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 60
macos = os.path.join(build, "CorvantiQuillary.app", "Contents", "MacOS")
app_program = [os.path.join(macos, "CorvantiQuillary")]
quillary = os.path.join(macos, "quillary")
floor_program = [os.path.join(build, "bench", "window_startup"), "floor", "stay"]
generate = os.path.join(build, "bench", "generate_library")
display = ":94"
ticks = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks


def settle(pid, quiet=2.0, limit=120):
    """Waits until the process has used no CPU for `quiet` seconds."""
    deadline = time.monotonic() + limit
    last, since = cpu_seconds(pid), time.monotonic()
    while time.monotonic() < deadline:
        time.sleep(0.25)
        now = cpu_seconds(pid)
        if now != last:
            last, since = now, time.monotonic()
        elif time.monotonic() - since >= quiet:
            return
    raise RuntimeError("the process never went idle")


def idle_cpu(pid):
    settle(pid)
    before = cpu_seconds(pid)
    time.sleep(idle_seconds)
    return cpu_seconds(pid) - before


def identity(path):
    status = os.stat(path)
    return status.st_ino, status.st_mtime_ns, status.st_size


def arrival(library_file, before, marker, started, limit=10.0):
    """Seconds from `started` until the library file holds `marker`."""
    while time.perf_counter() - started < limit:
        now = identity(library_file)
        if now != before:
            seen = time.perf_counter()
            with open(library_file, "rb") as text:
                if marker in text.read():
                    return seen - started
            before = now
        time.sleep(0.001)
    raise RuntimeError("the change never reached the library file")


def latencies(library_file, folders, label):
    times = []
    for round_ in range(rounds):
        folder = os.path.join(folders, random.choice(sorted(os.listdir(folders))))
        marker = f"live-{label}-{round_}-{random.getrandbits(48):012x}".encode()
        if round_ % 2 == 0:
            path = os.path.join(folder, f"live-{label}-{round_}.md")
        else:
            path = os.path.join(folder, random.choice(sorted(n for n in os.listdir(folder) if n.endswith(".md"))))
        before = identity(library_file)
        started = time.perf_counter()
        with open(path, "wb") as file:
            file.write(b"# A prompt written elsewhere\n\n" + marker + b"\n")
        times.append(arrival(library_file, before, marker, started))
        time.sleep(random.uniform(0.3, 0.6))
    return times


def refresh_reference(env, library_file, folders):
    times = []
    for round_ in range(min(rounds, 7)):
        folder = os.path.join(folders, sorted(os.listdir(folders))[round_])
        with open(os.path.join(folder, f"reference-{round_}.md"), "wb") as file:
            file.write(b"reference\n")
        started = time.perf_counter()
        subprocess.run([quillary, "refresh"], env=env, stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - started)
    return times


def close_window(pid, env):
    """Sends WM_DELETE_WINDOW to the app's visible window, as a window manager's close button does."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                           capture_output=True, text=True)
    windows = [int(w) for w in found.stdout.split()]
    if not windows:
        raise RuntimeError("the app shows no window")
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):
        _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(display.encode())
    protocols = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    delete = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    for window in windows:
        event = Event()
        event.client.type = 33  # ClientMessage
        event.client.window = window
        event.client.message_type = protocols
        event.client.format = 32
        event.client.data[0] = delete
        x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)], env=env,
                               capture_output=True, text=True)
        if not shown.stdout.split():
            return
        time.sleep(0.1)
    raise RuntimeError("the window did not close")


def summary(times):
    ms = sorted(t * 1000 for t in times)
    return f"median {statistics.median(ms):.0f} ms, max {ms[-1]:.0f} ms, min {ms[0]:.0f} ms ({len(ms)} rounds)"


with tempfile.TemporaryDirectory() as root:
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    time.sleep(1)
    processes = []
    try:
        base = dict(os.environ, DISPLAY=display, HOME=os.path.join(root, "home"),
                    XDG_CONFIG_HOME=os.path.join(root, "config"), XDG_RUNTIME_DIR=os.path.join(root, "run"))
        base.pop("QT_QPA_PLATFORM", None)
        for directory in ("home", "config", "run", "empty"):
            os.makedirs(os.path.join(root, directory), mode=0o700)
        library = os.path.join(root, shape)
        subprocess.run([generate, shape, library], stdout=subprocess.DEVNULL, check=True)
        folders = os.path.join(library, "folders")
        env = dict(base, XDG_DATA_HOME=os.path.join(library, "data"))
        library_file = os.path.join(library, "data", "group.com.corvanti.quillary", "markdown-folders.json")
        print(f"{shape} library: {len(os.listdir(folders))} folders, "
              f"{os.path.getsize(library_file) / 2**20:.1f} MiB library file", flush=True)

        floor = subprocess.Popen(floor_program, env=dict(base, XDG_DATA_HOME=os.path.join(root, "empty")),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(floor)
        floor_idle = idle_cpu(floor.pid)
        floor.terminate()
        floor.wait()

        app = subprocess.Popen(app_program, env=env, stdout=subprocess.DEVNULL)
        processes.append(app)
        settle(app.pid)
        open_times = latencies(library_file, folders, "open")
        print(f"window open, change to library file: {summary(open_times)}", flush=True)
        open_idle = idle_cpu(app.pid)
        close_window(app.pid, env)
        closed_times = latencies(library_file, folders, "closed")
        print(f"window closed, change to library file: {summary(closed_times)}", flush=True)
        closed_idle = idle_cpu(app.pid)
        print(f"idle CPU over {idle_seconds:.0f} s: window open {open_idle:.2f} s, window closed "
              f"{closed_idle:.2f} s; empty QMainWindow {floor_idle:.2f} s", flush=True)
        app.terminate()
        app.wait()
        reference = refresh_reference(env, library_file, folders)
        print(f"for reference, quillary refresh after a change: {summary(reference)}", flush=True)
        print(f"goals: within 1 s, median under 300 ms; idle under 0.2 s of CPU in {idle_seconds:.0f} s", flush=True)
    finally:
        for process in processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        xvfb.terminate()
        xvfb.wait()
