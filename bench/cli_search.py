#!/usr/bin/env python3
"""Whole-process time of `quillary search` beside `grep -rlF` over the same Markdown files, each
started fresh, interleaved round after round so that load on the machine falls on both alike;
medians of wall and CPU time and their ratios are printed. Two queries: a word every prompt of the
synthetic libraries holds, and one that a single prompt holds. grep -rlF compares bytes, letter
case included, and grep -rliF ignores the case of ASCII letters; quillary folds case fully and
also prints an excerpt for each file.

usage: bench/cli_search.py BUILD_DIR WORK_DIR [ROUNDS] [SIZES]
  BUILD_DIR  a release build with QUILLARY_BENCHMARKS=ON (quillary, generate_library)
  WORK_DIR   where the synthetic libraries are generated (kept between runs, shared with
             cli_latency.py)
"""
import os
import random
import statistics
import subprocess
import sys

from process_timing import run

build, work = sys.argv[1], sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 11
sizes = sys.argv[4].split(",") if len(sys.argv) > 4 else ["M"]
quillary = os.path.join(build, "CorvantiQuillary.app/Contents/MacOS/quillary")


for size in sizes:
    root = os.path.join(work, size)
    data = os.path.join(root, "data")
    folders = os.path.join(root, "folders")
    if not os.path.exists(os.path.join(data, "group.com.corvanti.quillary", "markdown-folders.json")):
        subprocess.run([os.path.join(build, "bench", "generate_library"), size, root], check=True,
                       stdout=subprocess.DEVNULL)
    env = {"XDG_DATA_HOME": data, "HOME": root, "PATH": os.environ["PATH"]}
    for query in ["reviewer", "Prompt 4200042"]:
        commands = {
            "quillary search": [quillary, "search", query],
            "grep -rlF": ["grep", "-rlF", query, folders],
            "grep -rliF": ["grep", "-rliF", query, folders],
        }
        wall = {name: [] for name in commands}
        cpu = {name: [] for name in commands}
        for _ in range(rounds):
            order = list(commands)
            random.shuffle(order)
            for name in order:
                elapsed, used = run(commands[name], env, (0, 1))
                wall[name].append(elapsed)
                cpu[name].append(used)
        print(f"{size}, \"{query}\": medians of {rounds} rounds")
        for name in commands:
            print(f"  {name:16} wall {statistics.median(wall[name]):7.1f} ms   cpu {statistics.median(cpu[name]):7.1f} ms")
        for grep in ["grep -rlF", "grep -rliF"]:
            ratio_wall = statistics.median(a / b for a, b in zip(wall["quillary search"], wall[grep]))
            ratio_cpu = statistics.median(a / b for a, b in zip(cpu["quillary search"], cpu[grep]))
            print(f"  quillary / {grep}: wall {ratio_wall:.2f}, cpu {ratio_cpu:.2f} (median of the rounds' ratios)")
