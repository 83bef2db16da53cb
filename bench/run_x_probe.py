#!/usr/bin/env python3
"""The window app timed from outside through the X server (bench/x_probe, under Xvfb), beside an
empty QMainWindow started the same way and beside `quillary list` on the same library.
usage: python3 bench/run_x_probe.py BUILD_DIR [RUNS] [SHAPES, default S,M,L]
BUILD_DIR is a Release tree configured with -DQUILLARY_BENCHMARKS=ON and -DmakerWebHost=localhost
(so that the public catalog fails at once instead of reaching out)."""
import os, statistics, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
shapes = (sys.argv[3] if len(sys.argv) > 3 else "S,M,L").split(",")
probe = os.path.join(build, "bench", "x_probe")
floor_program = [os.path.join(build, "bench", "window_startup"), "floor", "stay"]
macos = os.path.join(build, "CorvantiQuillary.app", "Contents", "MacOS")
app_program = [os.path.join(macos, "CorvantiQuillary")]
quillary = os.path.join(macos, "quillary")
generate = os.path.join(build, "bench", "generate_library")
# The search field and two rows of the file list in the window's first size (1040 x 700).
clicks = ["--focus", "640,243", "--click", "300,272", "--click", "300,286"]
fields = ["first-frame", "settled", "key", "click", "private-kB"]


def probe_runs(program, env):
    results = {field: [] for field in fields}
    for _ in range(runs):
        out = subprocess.run([probe, *clicks, "--", *program], env=env, capture_output=True, text=True, check=True)
        values = out.stdout.split()
        for field in fields:
            results[field].append(float(values[values.index(field) + 1]))
    return {field: statistics.median(values) for field, values in results.items()}


def list_seconds(env):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([quillary, "list"], env=env, stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def show(name, r):
    print(f"{name}: first frame {r['first-frame']:.0f} ms, settled {r['settled']:.0f} ms, "
          f"key {r['key']:.1f} ms, click {r['click']:.1f} ms, private {r['private-kB'] / 1024:.1f} MiB", flush=True)


with tempfile.TemporaryDirectory() as root:
    xvfb = subprocess.Popen(["Xvfb", ":93", "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        base = dict(os.environ, DISPLAY=":93", HOME=os.path.join(root, "home"),
                    XDG_CONFIG_HOME=os.path.join(root, "config"), XDG_RUNTIME_DIR=os.path.join(root, "run"))
        base.pop("QT_QPA_PLATFORM", None)
        for directory in ("home", "config", "run", "empty"):
            os.makedirs(os.path.join(root, directory), mode=0o700)
        floor = probe_runs(floor_program, dict(base, XDG_DATA_HOME=os.path.join(root, "empty")))
        show("empty QMainWindow", floor)
        for shape in shapes:
            library = os.path.join(root, shape)
            subprocess.run([generate, shape, library], stdout=subprocess.DEVNULL, check=True)
            env = dict(base, XDG_DATA_HOME=os.path.join(library, "data"))
            library_file = os.path.join(library, "data", "group.com.corvanti.quillary", "markdown-folders.json")
            size = os.path.getsize(library_file) / 2**20
            listing = list_seconds(env) * 1000
            app = probe_runs(app_program, env)
            show(f"{shape} ({size:.1f} MiB library)", app)
            print(f"   goals: first frame <= {floor['first-frame'] + 1.5 * listing:.0f} ms (floor + 1.5 x list "
                  f"{listing:.0f} ms); private above the floor {(app['private-kB'] - floor['private-kB']) / 1024:.1f} "
                  f"MiB <= {1.2 * size:.1f} MiB", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
