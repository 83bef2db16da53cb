#!/usr/bin/env python3
"""A plain native messaging host in Python, the baseline Wayrelay is measured against:
json.load of the shared folder file, then the reply built from it."""
import json
import os
import struct
import sys

container = os.path.join(os.environ["XDG_DATA_HOME"], "group.com.corvanti.quillary")


def answer(request):
    with open(os.path.join(container, "markdown-folders.json"), "rb") as file:
        folders = json.load(file)
    if request.get("action") == "list":
        return {"folders": [{"id": f["id"], "name": f["name"], "category": f.get("category") or []} for f in folders]}
    for folder in folders:
        if folder.get("id") == request.get("folderID"):
            return {"items": [{"id": i["id"], "name": i["name"], "content": i["content"]} for i in folder["items"]]}
    return {"items": [], "warning": "Folder no longer available. Reopen the extension."}


def main():
    while True:
        prefix = sys.stdin.buffer.read(4)
        if len(prefix) < 4:
            return
        body = sys.stdin.buffer.read(struct.unpack("<I", prefix)[0])
        reply = json.dumps(answer(json.loads(body)), separators=(",", ":"), ensure_ascii=False).encode()
        sys.stdout.buffer.write(struct.pack("<I", len(reply)) + reply)
        sys.stdout.buffer.flush()


main()
