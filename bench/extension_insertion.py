#!/usr/bin/env python3
"""Inserting many prompts into a rich-text message box in headless Chromium: the extension's
insertion beside the one of an earlier commit, in one run, until the page has drawn the text.
Prints the median of each and their ratio.

usage: bench/extension_insertion.py OLD_COMMIT [PROMPTS] [RUNS]
"""

import os
import statistics
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "tests/extension"))
import browser_e2e  # noqa: E402


def main():
    old_commit = sys.argv[1]
    prompts = int(sys.argv[2]) if len(sys.argv) > 2 else 100
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    sources = {
        "old": subprocess.run(["git", "-C", str(ROOT), "show", f"{old_commit}:extension/lib/insertion.js"],
                              check=True, capture_output=True, text=True).stdout,
        "new": (ROOT / "extension/lib/insertion.js").read_text(encoding="utf-8"),
    }
    work = Path(tempfile.mkdtemp(prefix="quillary-insertion-"))
    (work / "extension").mkdir()
    (work / "extension/manifest.json").write_text('{"manifest_version": 3, "name": "bench", "version": "1"}')
    browser = browser_e2e.Chromium(work, work / "extension", work / "profile", dict(os.environ))
    try:
        page = browser.open_tab(browser_e2e.serve_test_page())
        browser_e2e.wait_until(lambda: browser.evaluate(page, "return typeof window.typed === 'object';"), "page")
        timings = {name: [] for name in sources}
        for _ in range(runs):
            for name, source in sources.items():
                timings[name].append(browser.evaluate(page, source.replace("export function", "function") + f"""
                  const text = Array.from({{length: {prompts}}},
                                          (_, i) => `Prompt ${{i}}\\n  indented <i>line</i>\\nthird`).join('\\n\\n');
                  const rich = document.getElementById('rich');
                  rich.textContent = ''; rich.focus();
                  const started = performance.now();
                  insertIntoMessageBox(text);
                  await new Promise((drawn) => requestAnimationFrame(() => setTimeout(drawn)));
                  return performance.now() - started;"""))
        medians = {name: statistics.median(values) for name, values in timings.items()}
        for name, median in medians.items():
            print(f"{name}: {prompts} prompts, median {median:.0f} ms over {runs} runs")
        print(f"old / new: {medians['old'] / medians['new']:.1f}")
    finally:
        browser.quit()


if __name__ == "__main__":
    sys.exit(main())
