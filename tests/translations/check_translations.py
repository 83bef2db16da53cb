#!/usr/bin/env python3
"""Checks translations/*.ts against the window's texts as the sources have them today.

Runs scripts/update-translations on copies of the .ts files, so a text added, changed or
removed in src/ui or src/app since the last update counts, then fails, naming each entry,
when one is untranslated or unfinished, when a translation's placeholders (%1, %n, %L1 …)
differ from its source's, or when the committed files hold texts the sources no longer use.
"""
import collections
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%L?(?:n|[1-9][0-9]?)")
HOW_TO_UPDATE = (
    "To update them: run scripts/update-translations (it adds new texts to translations/*.ts marked "
    'type="unfinished" and drops texts no longer used), translate each entry listed above in '
    "translations/quillary_<language>.ts (Qt Linguist: linguist translations/*.ts, or a text editor), "
    'remove its type="unfinished", and commit the .ts files.'
)


def messages(path):
    """(context, source) -> (translation element, is numerus) for every message of a .ts file."""
    found = {}
    for context in ET.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            found[(name, message.findtext("source"))] = (message.find("translation"),
                                                         message.get("numerus") == "yes")
    return found


def placeholders(text):
    return collections.Counter(PLACEHOLDER.findall(text or ""))


def problems(committed, updated):
    found = []
    for (context, source), (translation, numerus) in sorted(updated.items()):
        where = f"[{context}] {source!r}"
        forms = [form.text for form in translation.iter("numerusform")] if numerus else [translation.text]
        if translation.get("type") in ("unfinished", "vanished", "obsolete") or not all(forms):
            state = "untranslated" if (context, source) not in committed or not any(forms) else "unfinished"
            found.append(f"{state}: {where}")
            continue
        for form in forms:
            if placeholders(form) != placeholders(source):
                found.append(f"placeholders differ: {where} -> {form!r}")
    for context, source in sorted(committed.keys() - updated.keys()):
        found.append(f"no longer in the sources: [{context}] {source!r}")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
    ts_files = sorted((root / "translations").glob("quillary_*.ts"))
    if not ts_files:
        print("no translations/quillary_*.ts found")
        return 1
    failed = False
    with tempfile.TemporaryDirectory() as work:
        for ts in ts_files:
            shutil.copy(ts, work)
        subprocess.run([root / "scripts" / "update-translations", work], check=True)
        for ts in ts_files:
            found = problems(messages(ts), messages(pathlib.Path(work) / ts.name))
            if found:
                failed = True
                print(f"translations/{ts.name}: {len(found)} entries to fix")
                for line in found:
                    print("  " + line)
    if failed:
        print(HOW_TO_UPDATE)
        return 1
    print(f"{len(ts_files)} translations complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
