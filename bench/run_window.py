#!/usr/bin/env python3
"""Start-up to the first painted frame and resident memory of the window app, beside the floor
of an empty QMainWindow started the same way and beside `quillary list` on the same library.
usage: python3 bench/run_window.py BUILD_DIR [RUNS] [SHAPES, default SML]   (BUILD_DIR configured with -DQUILLARY_BENCHMARKS=ON)"""
import os, statistics, subprocess, sys, tempfile, time

build, runs = sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 15
shapes = sys.argv[3] if len(sys.argv) > 3 else "SML"
startup = os.path.join(build, "bench", "window_startup")
generate = os.path.join(build, "bench", "generate_library")
quillary = os.path.join(build, "CorvantiQuillary.app", "Contents", "MacOS", "quillary")


def environment(data_home, config_home):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=config_home)
    env["XDG_DATA_HOME"] = data_home
    return env


def median_seconds(command, env):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def resident_kb(command, env):
    return statistics.median(int(subprocess.run(command, env=env, capture_output=True, text=True, check=True).stdout)
                             for _ in range(3))


with tempfile.TemporaryDirectory() as root:
    config = os.path.join(root, "config")
    empty = os.path.join(root, "empty")
    os.makedirs(empty)
    floor = median_seconds([startup, "floor", "first-frame"], environment(empty, config))
    floor_kb = resident_kb([startup, "floor", "memory"], environment(empty, config))
    print(f"empty QMainWindow: first frame {floor * 1000:.0f} ms, resident {floor_kb / 1024:.1f} MiB")
    for shape in shapes:
        library = os.path.join(root, shape)
        subprocess.run([generate, shape, library], stdout=subprocess.DEVNULL, check=True)
        env = environment(os.path.join(library, "data"), config)
        library_file = os.path.join(library, "data", "group.com.corvanti.quillary", "markdown-folders.json")
        size_mib = os.path.getsize(library_file) / 2**20
        app = median_seconds([startup, "app", "first-frame"], env)
        listing = median_seconds([quillary, "list"], env)
        app_kb = resident_kb([startup, "app", "memory"], env)
        goal = floor + 1.5 * listing
        print(f"{shape}: first frame {app * 1000:.0f} ms (goal <= {goal * 1000:.0f} ms = floor + 1.5 x list "
              f"{listing * 1000:.0f} ms); resident {app_kb / 1024:.1f} MiB, {(app_kb - floor_kb) / 1024:.1f} MiB "
              f"above the floor for a {size_mib:.1f} MiB library file (goal <= {2 * size_mib:.1f})")
