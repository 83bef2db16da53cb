#!/usr/bin/env bash
# The companion extension's latency as its popup measures it (performance.now()), in headless Chromium
# and Firefox against the S library: the folder list from opening the popup, one folder's prompts from
# the click, and an insert into a local page. Prints medians.
# usage: bench/run_extension.sh BUILD_DIR [RUNS]   (BUILD_DIR configured with -DQUILLARY_BENCHMARKS=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(realpath "$1")"
runs="${2:-15}"
library=$(mktemp -d)
trap 'rm -rf "$library"' EXIT
"$build/bench/generate_library" S "$library" >/dev/null
python3 tests/extension/browser_e2e.py "$build/CorvantiQuillary.app" scripts/build-extension \
  --bench "$runs" --library "$library/data"
