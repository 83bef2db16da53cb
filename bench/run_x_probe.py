#!/usr/bin/env python3
"""The window app timed from outside through the X server (bench/x_probe, under an Xvfb of its
own), beside an empty QMainWindow started the same way and beside `quillary list` on the same library.
Each library also holds the public library's offline copy at its limits (bench/generate_public_cache),
which the window loads at start-up; a save from the editor and the opening of the public library's
10,000-prompt category are timed too.
usage: python3 bench/run_x_probe.py BUILD_DIR [RUNS] [SHAPES, default S,M,L] [BASELINE_APP]
BUILD_DIR is a Release tree configured with -DQUILLARY_BENCHMARKS=ON and -DmakerWebHost=localhost
(so that the public catalog fails at once instead of reaching out). BASELINE_APP, a copy of an
earlier build's CorvantiQuillary.app, is measured too, in turns with this one."""
import os, statistics, subprocess, sys, tempfile, time

build = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
shapes = (sys.argv[3] if len(sys.argv) > 3 else "S,M,L").split(",")
baseline = os.path.abspath(sys.argv[4]) if len(sys.argv) > 4 else None
probe = os.path.join(build, "bench", "x_probe")
floor_program = [os.path.join(build, "bench", "window_startup"), "floor", "stay"]
macos = os.path.join(build, "CorvantiQuillary.app", "Contents", "MacOS")
app_program = [os.path.join(macos, "CorvantiQuillary")]
quillary = os.path.join(macos, "quillary")
generate = os.path.join(build, "bench", "generate_library")
# The search field and two rows of the file list in the window's first size (1040 x 700).
clicks = ["--focus", "640,243", "--click", "300,272", "--click", "300,286"]
# A file row to edit and save, and the public library's button: nine Shift+Tabs back from the search field.
edited_row = "380,304"
public_library = ["--public", "640,243,9"]
fields = ["first-frame", "settled", "key", "click", "private-kB", "private-dirty-kB", "deaf-start", "deaf-idle",
          "deaf-change", "deaf-open", "deaf-save", "deaf-public"]
generate_public_cache = os.path.join(build, "bench", "generate_public_cache")


def probe_runs(programs, env, extra=()):
    """Runs each program in turn, RUNS times; the medians per program."""
    results = [{field: [] for field in fields} for _ in programs]
    for _ in range(runs):
        for program, result in zip(programs, results):
            out = subprocess.run([probe, *clicks, *extra, "--", *program], env=env, capture_output=True, text=True,
                                 check=True)
            values = out.stdout.split()
            for field in fields:
                result[field].append(float(values[values.index(field) + 1]))
    return [{field: statistics.median(values) for field, values in result.items()} for result in results]


def list_seconds(env):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([quillary, "list"], env=env, stdout=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def show(name, r):
    print(f"{name}: first frame {r['first-frame']:.0f} ms, settled {r['settled']:.0f} ms, "
          f"key {r['key']:.1f} ms, click {r['click']:.1f} ms, private {r['private-kB'] / 1024:.1f} MiB "
          f"(dirty {r['private-dirty-kB'] / 1024:.1f} MiB); "
          f"deaf at most: start-up {r['deaf-start']:.1f} ms, idle {r['deaf-idle']:.1f} ms, "
          f"another program's change {r['deaf-change']:.1f} ms, opening the editor {r['deaf-open']:.1f} ms, "
          f"a save {r['deaf-save']:.1f} ms, the public library's large category {r['deaf-public']:.1f} ms",
          flush=True)


with tempfile.TemporaryDirectory() as root:
    # Xvfb picks a free display and tells its number, so that runs side by side do not collide.
    reading, writing = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(writing), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stderr=subprocess.DEVNULL, pass_fds=(writing,))
    os.close(writing)
    with os.fdopen(reading) as told:
        display = ":" + told.readline().strip()
    try:
        base = dict(os.environ, DISPLAY=display, HOME=os.path.join(root, "home"),
                    XDG_CONFIG_HOME=os.path.join(root, "config"), XDG_RUNTIME_DIR=os.path.join(root, "run"))
        base.pop("QT_QPA_PLATFORM", None)
        for directory in ("home", "config", "run", "empty"):
            os.makedirs(os.path.join(root, directory), mode=0o700)
        floor = probe_runs([floor_program], dict(base, XDG_DATA_HOME=os.path.join(root, "empty")))[0]
        show("empty QMainWindow", floor)
        for shape in shapes:
            library = os.path.join(root, shape)
            subprocess.run([generate, shape, library], stdout=subprocess.DEVNULL, check=True)
            env = dict(base, XDG_DATA_HOME=os.path.join(library, "data"))
            subprocess.run([generate_public_cache], env=env, stdout=subprocess.DEVNULL, check=True)
            library_file = os.path.join(library, "data", "group.com.corvanti.quillary", "markdown-folders.json")
            size = os.path.getsize(library_file) / 2**20
            listing = list_seconds(env) * 1000
            folders = os.path.join(library, "folders")
            first_folder = os.path.join(folders, sorted(os.listdir(folders))[0])
            changed = os.path.join(first_folder, sorted(os.listdir(first_folder))[0])
            programs = [app_program] + ([[os.path.join(baseline, "Contents", "MacOS", "CorvantiQuillary")]]
                                        if baseline else [])
            measured = probe_runs(programs, env, ["--change", changed, "--save", edited_row, folders, *public_library])
            app = measured[0]
            show(f"{shape} ({size:.1f} MiB library)", app)
            if baseline:
                show("   baseline", measured[1])
            print(f"   goals: first frame <= {floor['first-frame'] + 1.5 * listing:.0f} ms (floor + 1.5 x list "
                  f"{listing:.0f} ms); private above the floor {(app['private-kB'] - floor['private-kB']) / 1024:.1f} "
                  f"MiB (dirty {(app['private-dirty-kB'] - floor['private-dirty-kB']) / 1024:.1f} MiB) "
                  f"<= {1.2 * size:.1f} MiB", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()
