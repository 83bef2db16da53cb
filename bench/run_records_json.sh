#!/usr/bin/env bash
# Runs each decoding/encoding benchmark in a process of its own, interleaved, so that no
# figure depends on the heap another benchmark left behind; prints the medians and ratios.
# usage: bench/run_records_json.sh BUILD_DIR [REPETITIONS]
set -euo pipefail
bench="$1/bench/records_json_bench"
repetitions="${2:-5}"
names=(BM_DecodeFolders BM_SimdjsonDomParse BM_EncodeFolders BM_CopyIntoFreshMemory)
results=$(mktemp)
for ((r = 0; r < repetitions; r++)); do
  for shape in 0 1; do
    for name in "${names[@]}"; do
      "$bench" --benchmark_filter="^$name/$shape\$" --benchmark_format=csv 2>/dev/null | grep "^\"$name/" >>"$results"
    done
  done
done
python3 - "$results" <<'PY'
import csv, statistics, sys
times = {}
for row in csv.reader(open(sys.argv[1])):
    times.setdefault(row[0].strip('"'), []).append(float(row[2]))
median = {k: statistics.median(v) for k, v in times.items()}
for shape, label in (("0", "M"), ("1", "L")):
    get = lambda n: median[f"{n}/{shape}"]
    print(f"{label}: decode {get('BM_DecodeFolders'):.1f} ms, simdjson DOM parse {get('BM_SimdjsonDomParse'):.1f} ms "
          f"(ratio {get('BM_DecodeFolders') / get('BM_SimdjsonDomParse'):.2f}); encode {get('BM_EncodeFolders'):.1f} ms, "
          f"fresh-memory copy {get('BM_CopyIntoFreshMemory'):.1f} ms (ratio {get('BM_EncodeFolders') / get('BM_CopyIntoFreshMemory'):.2f})")
PY
rm -f "$results"
