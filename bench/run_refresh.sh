#!/usr/bin/env bash
# Runs the refresh benchmarks in one process, their repetitions interleaved, so the idle
# refresh and its list-and-lstat floor are measured side by side; prints medians and the ratio.
# usage: bench/run_refresh.sh BUILD_DIR [REPETITIONS]
set -euo pipefail
bench="$1/bench/refresh_bench"
repetitions="${2:-9}"
results=$(mktemp)
"$bench" --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_format=csv 2>/dev/null | grep '^"BM_' | grep -v '_mean\|_median\|_stddev\|_cv' >"$results"
python3 - "$results" <<'PY'
import csv, statistics, sys
wall, cpu = {}, {}
for row in csv.reader(open(sys.argv[1])):
    wall.setdefault(row[0], []).append(float(row[2]))
    cpu.setdefault(row[0], []).append(float(row[3]))
for name in wall:
    print(f"{name}: median {statistics.median(wall[name]):.1f} ms wall, {statistics.median(cpu[name]):.1f} ms CPU")
idle, floor = "BM_IdleRefreshAll", "BM_ListAndLstatFloor"
print(f"idle refresh / floor: {statistics.median(wall[idle]) / statistics.median(wall[floor]):.2f} wall, "
      f"{statistics.median(cpu[idle]) / statistics.median(cpu[floor]):.2f} CPU")
PY
rm -f "$results"
