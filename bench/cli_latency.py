#!/usr/bin/env python3
"""Whole-process latency and peak memory of `quillary list`, `list --json` and an idle
`quillary refresh`, each started fresh, side by side with their floors: `cat` of the
library file for the listings, and for the refresh one process that reads the library
file and lists, lstats and reads every Markdown file of the linked folders (read_all_floor).
Commands run interleaved, round after round, so that load on the machine falls on all of
them alike; medians of wall and CPU time and their ratios are printed. On a shared machine
the CPU ratios are the steadier ones.

usage: bench/cli_latency.py BUILD_DIR WORK_DIR [ROUNDS] [SIZES]
  BUILD_DIR  a release build with QUILLARY_BENCHMARKS=ON (quillary, generate_library, read_all_floor)
  WORK_DIR   where the synthetic libraries are generated (kept between runs, shared with
             wayrelay_latency.py)
"""
import glob
import os
import random
import statistics
import subprocess
import sys

from process_timing import run

build, work = sys.argv[1], sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 11
sizes = sys.argv[4].split(",") if len(sys.argv) > 4 else ["S", "M", "L"]
quillary = os.path.join(build, "CorvantiQuillary.app/Contents/MacOS/quillary")


def peak_mb(argv, env):
    """Peak resident memory, as GNU time reports it for the process after its exec."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, env=env, check=True, text=True)
    return int(result.stderr.strip().splitlines()[-1]) / 1024


for size in sizes:
    root = os.path.join(work, size)
    data = os.path.join(root, "data")
    folders_file = os.path.join(data, "group.com.corvanti.quillary", "markdown-folders.json")
    if not os.path.exists(folders_file):
        subprocess.run([os.path.join(build, "bench", "generate_library"), size, root], check=True,
                       stdout=subprocess.DEVNULL)
    env = {"XDG_DATA_HOME": data, "HOME": root, "PATH": os.environ["PATH"]}
    # The first refresh may write what the generator left out; later ones find nothing to do.
    run([quillary, "refresh"], env)
    markdown = sorted(glob.glob(os.path.join(root, "folders", "**", "*.md"), recursive=True))
    commands = {
        "cat library file": ["cat", folders_file],
        "quillary list": [quillary, "list"],
        "quillary list --json": [quillary, "list", "--json"],
        "read-all floor": [os.path.join(build, "bench", "read_all_floor"), folders_file, os.path.join(root, "folders")],
        "quillary refresh": [quillary, "refresh"],
    }
    times = {name: [] for name in commands}
    cpu = {name: [] for name in commands}
    for _ in range(rounds):
        order = list(commands)
        random.shuffle(order)
        for name in order:
            elapsed, used = run(commands[name], env)
            times[name].append(elapsed)
            cpu[name].append(used)
    wall = {name: statistics.median(values) for name, values in times.items()}
    cpu_time = {name: statistics.median(values) for name, values in cpu.items()}
    file_mb = os.path.getsize(folders_file) / 1e6
    print(f"{size}: file {file_mb:.1f} MB, {len(markdown)} Markdown files; medians of {rounds} rounds")
    for name in commands:
        floor = "read-all floor" if name == "quillary refresh" else "cat library file"
        peak = peak_mb(commands[name], env)
        print(f"  {name:22} {wall[name]:8.1f} ms wall {wall[name] / wall[floor]:6.2f}x  "
              f"{cpu_time[name]:8.1f} ms CPU {cpu_time[name] / cpu_time[floor]:6.2f}x its floor  "
              f"peak {peak:7.1f} MB ({peak / file_mb:.2f}x the file)")
