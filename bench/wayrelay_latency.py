#!/usr/bin/env python3
"""Whole-process latency of Wayrelay, started fresh for each request as Chrome starts it
for one-off messages, side by side with the floor (cat of the folder file to /dev/null)
and a plain Python host. Commands run interleaved, round after round, so that load on
the machine falls on all of them alike; medians and ratios are printed. The private
memory of "list" and "listFolder" (resident anonymous pages, sampled while they run) is measured apart.

usage: bench/wayrelay_latency.py BUILD_DIR WORK_DIR [ROUNDS] [SIZES]
  BUILD_DIR  a release build with QUILLARY_BENCHMARKS=ON (Wayrelay, generate_library)
  WORK_DIR   where the synthetic libraries are generated (kept between runs)
"""
import json
import os
import random
import statistics
import struct
import subprocess
import sys
import time

build, work = sys.argv[1], sys.argv[2]
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 15
sizes = sys.argv[4].split(",") if len(sys.argv) > 4 else ["S", "M", "L"]
wayrelay = os.path.join(build, "CorvantiQuillary.app/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay")
python_host = os.path.join(os.path.dirname(os.path.abspath(__file__)), "python_host.py")


def frame(message):
    body = json.dumps(message).encode()
    return struct.pack("<I", len(body)) + body


def spawn(argv, stdin_path, env):
    stdin = os.open(stdin_path, os.O_RDONLY)
    stdout = os.open(os.devnull, os.O_WRONLY)
    try:
        return subprocess.Popen(argv, stdin=stdin, stdout=stdout, env=env)
    finally:
        os.close(stdin)
        os.close(stdout)


def timed(argv, stdin_path, env):
    start = time.perf_counter()
    process = spawn(argv, stdin_path, env)
    process.wait()
    return (time.perf_counter() - start) * 1000


def peak_anonymous_kb(argv, stdin_path, env):
    process = spawn(argv, stdin_path, env)
    peak = 0
    while process.poll() is None:
        try:
            with open(f"/proc/{process.pid}/status") as status:
                for line in status:
                    if line.startswith("RssAnon:"):
                        peak = max(peak, int(line.split()[1]))
        except (FileNotFoundError, ProcessLookupError):
            pass
    return peak


def reply_of(argv, stdin_path, env):
    with open(stdin_path, "rb") as stdin:
        out = subprocess.run(argv, stdin=stdin, capture_output=True, env=env, check=True).stdout
    return json.loads(out[4:4 + struct.unpack("<I", out[:4])[0]])


for size in sizes:
    root = os.path.join(work, size)
    data = os.path.join(root, "data")
    folders_file = os.path.join(data, "group.com.corvanti.quillary", "markdown-folders.json")
    if not os.path.exists(folders_file):
        subprocess.run([os.path.join(build, "bench", "generate_library"), size, root], check=True, stdout=subprocess.DEVNULL)
    env = {"XDG_DATA_HOME": data, "HOME": root, "PATH": os.environ["PATH"]}

    list_request = os.path.join(root, "list.request")
    with open(list_request, "wb") as file:
        file.write(frame({"action": "list"}))
    folders = reply_of([wayrelay], list_request, env)["folders"]
    folder_request = os.path.join(root, "listFolder.request")
    with open(folder_request, "wb") as file:
        file.write(frame({"action": "listFolder", "folderID": folders[len(folders) // 2]["id"]}))
    items = reply_of([wayrelay], folder_request, env)
    # A folder of more than 1 MB is answered with a warning, after the same work.
    too_large = items.get("warning", "").startswith("This folder is too large")
    assert too_large or ("warning" not in items and items["items"]), items.get("warning")
    if not too_large:
        assert reply_of(["python3", python_host], folder_request, env) == items

    commands = {
        "floor": (["cat", folders_file], list_request),
        "Wayrelay list": ([wayrelay], list_request),
        "Wayrelay listFolder": ([wayrelay], folder_request),
        "Python list": (["python3", python_host], list_request),
        "Python listFolder": (["python3", python_host], folder_request),
    }
    times = {name: [] for name in commands}
    for _ in range(rounds):
        order = list(commands)
        random.shuffle(order)
        for name in order:
            times[name].append(timed(*commands[name], env))
    median = {name: statistics.median(values) for name, values in times.items()}
    floor = median["floor"]
    print(f"{size}: file {os.path.getsize(folders_file) / 1e6:.1f} MB, {len(folders)} folders, "
          f"{'a folder too large for the browser' if too_large else str(len(items['items'])) + ' items'} "
          f"asked for; medians of {rounds} rounds")
    for name, value in median.items():
        print(f"  {name:20} {value:8.1f} ms  {value / floor:6.2f}x floor")
    print(f"  list: {median['Wayrelay list'] / median['Python list']:.3f}x Python; "
          f"listFolder: {median['Wayrelay listFolder'] / median['Python listFolder']:.3f}x Python")
    for name, request in (("list", list_request), ("listFolder", folder_request)):
        peaks = [peak_anonymous_kb([wayrelay], request, env) for _ in range(5)]
        print(f"  private memory of {name} (peak RssAnon sampled, max of 5 runs): {max(peaks) / 1024:.1f} MB")
