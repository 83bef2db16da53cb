#!/usr/bin/env python3
"""Checks a built Debian package the way a user's machine would meet it.

usage: check_package.py PACKAGE.deb

Unpacks it into a temporary root and checks the layout, the links and the host manifests,
runs the unpacked quillary, Wayrelay and app (offscreen) against a temporary container,
lists what the package would install, and runs the validators and lintian.
"""

import json
import os
import signal
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

PACKAGE = "corvanti-quillary"
DESKTOP_ID = "com.corvanti.CorvantiQuillary"
# The languages the window, its desktop entry and its AppStream data speak besides English.
LANGUAGES = ("de", "fr")
HOST_NAME = "com.corvanti.quillary"
BUNDLE = "/usr/lib/corvanti-quillary/CorvantiQuillary.app"
WAYRELAY = BUNDLE + "/Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay"
PROGRAMS = {
    "/usr/bin/corvanti-quillary": BUNDLE + "/Contents/MacOS/CorvantiQuillary",
    "/usr/bin/quillary": BUNDLE + "/Contents/MacOS/quillary",
}
# The manifests the package carries, and where its scripts put copies for the browsers.
MANIFESTS = {
    "/usr/share/corvanti-quillary/native-messaging-hosts/chromium/com.corvanti.quillary.json": "allowed_origins",
    "/usr/share/corvanti-quillary/native-messaging-hosts/firefox/com.corvanti.quillary.json": "allowed_extensions",
}
PLACED_MANIFESTS = {
    "/etc/chromium/native-messaging-hosts/com.corvanti.quillary.json": "chromium",
    "/etc/opt/chrome/native-messaging-hosts/com.corvanti.quillary.json": "chromium",
    "/usr/lib/mozilla/native-messaging-hosts/com.corvanti.quillary.json": "firefox",
}
ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512]
# Everything the package may install; their parent directories are listed too.
OWN_FILES = {
    *PROGRAMS,
    *MANIFESTS,
    f"/usr/share/applications/{DESKTOP_ID}.desktop",
    f"/usr/share/metainfo/{DESKTOP_ID}.metainfo.xml",
    f"/usr/share/icons/hicolor/scalable/apps/{DESKTOP_ID}.svg",
    *(f"/usr/share/icons/hicolor/{s}x{s}/apps/{DESKTOP_ID}.png" for s in ICON_SIZES),
    "/usr/share/man/man1/quillary.1.gz",
    "/usr/share/man/man1/corvanti-quillary.1.gz",
    "/usr/share/bash-completion/completions/quillary",
    f"/usr/share/doc/{PACKAGE}/copyright",
    f"/usr/share/doc/{PACKAGE}/changelog.gz",
}
TIMEOUT = 60

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print(f"FAIL: {message}", flush=True)
    return condition


def run(arguments, **options):
    return subprocess.run(arguments, capture_output=True, text=True, timeout=TIMEOUT, **options)


def wait_until(predicate):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


def png_size(path):
    header = path.read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", header[16:24])


def package_paths(deb):
    """Paths and owners as `dpkg --contents` lists them, without the leading "."."""
    listing = run(["dpkg-deb", "--contents", deb]).stdout.splitlines()
    entries = []
    for line in listing:
        fields = line.split(None, 5)
        path = fields[5].split(" -> ")[0]
        entries.append((path[1:].rstrip("/") or "/", fields[1]))
    return entries


def check_contents(deb):
    allowed = {"/"} | OWN_FILES
    for file in OWN_FILES | {BUNDLE}:
        allowed.update(str(parent) for parent in Path(file).parents)
    for path, owner in package_paths(deb):
        check(owner == "root/root", f"{path} is owned by {owner}, not root/root")
        ours = path in allowed or path == BUNDLE or path.startswith(BUNDLE + "/")
        check(ours, f"the package installs {path}, which is none of ours")
        # User data is never the package's: nothing in a home, a user's settings or the container.
        for foreign in ("/home", "/root", "/.", "group.com.corvanti.quillary"):
            check(foreign not in path, f"the package installs {path}, under a user's home or the container")
    control = run(["dpkg-deb", "--info", deb, "conffiles"]).stdout.split()
    check(control == [], f"conffiles lists {control}: the scripts place the manifests under /etc")


def check_layout(root, version):
    contents = root / BUNDLE.lstrip("/") / "Contents"
    info = json.loads((contents / "Info.json").read_text())
    check(info == {"CFBundleIdentifier": "com.corvanti.CorvantiQuillary.CorvantiQuillary",
                   "CFBundleShortVersionString": version, "CFBundleExecutable": "CorvantiQuillary"},
          f"Info.json is {info}")
    for program in [*PROGRAMS.values(), WAYRELAY,
                    BUNDLE + "/Contents/PlugIns/CorvantiQuillary_Extension.appex/Contents/MacOS/CorvantiQuillary_Extension"]:
        check(os.access(root / program.lstrip("/"), os.X_OK), f"{program} is missing or not executable")
    check((contents / "Resources" / "CorvantiLogo.svg").is_file(), "the bundle has no Resources/CorvantiLogo.svg")
    for language in LANGUAGES:
        qm = contents / "Resources" / "translations" / f"quillary_{language}.qm"
        check(qm.is_file() and qm.stat().st_size > 0, f"the bundle has no {qm.name}")
    for link, target in PROGRAMS.items():
        path = root / link.lstrip("/")
        destination = os.readlink(path) if path.is_symlink() else None
        check(destination is not None and not destination.startswith("/"), f"{link} is no relative link")
        check(path.resolve() == (root / target.lstrip("/")).resolve(), f"{link} does not lead to {target}")
    for size in ICON_SIZES:
        icon = root / f"usr/share/icons/hicolor/{size}x{size}/apps/{DESKTOP_ID}.png"
        check(icon.is_file() and png_size(icon) == (size, size), f"{icon.name} at {size} is not a {size}x{size} PNG")
    for path, origins_key in MANIFESTS.items():
        manifest = json.loads((root / path.lstrip("/")).read_text())
        check(manifest.get("name") == HOST_NAME and manifest.get("type") == "stdio", f"{path}: {manifest}")
        check(manifest.get("path") == WAYRELAY, f"{path} points at {manifest.get('path')}, not {WAYRELAY}")
        check(isinstance(manifest.get(origins_key), list) and manifest[origins_key], f"{path} has no {origins_key}")


def check_install_and_purge(deb, work):
    """Installs and purges the package in a root of its own, its scripts run with DPKG_ROOT: the
    manifests are where the browsers look, and afterwards the root is as it was, /etc/opt and a
    /usr/lib/mozilla that no package owns included."""
    root = work / "dpkg-root"
    admin = root / "var/lib/dpkg"
    (admin / "info").mkdir(parents=True)
    (admin / "updates").mkdir()
    for name in ("status", "available"):
        (admin / name).touch()
    # Folders there before, owned by no package: base-files' postinst makes /etc/opt.
    for existing in ("etc/opt", "usr/lib/mozilla"):
        (root / existing).mkdir(parents=True)

    def tree():
        return {str(path.relative_to(root)) for path in root.rglob("*") if admin not in (path, *path.parents)}

    before = tree()
    dpkg = ["dpkg", f"--root={root}", "--log=/dev/null", "--force-script-chrootless", "--force-depends"]
    installed = run(dpkg + ["--install", deb])
    if not check(installed.returncode == 0, f"dpkg --install failed: {installed.stdout}{installed.stderr}"):
        return
    for path, family in PLACED_MANIFESTS.items():
        placed = root / path.lstrip("/")
        check(placed.is_file() and placed.read_bytes() == (root / next(
            m for m in MANIFESTS if f"/{family}/" in m).lstrip("/")).read_bytes(),
              f"the package put no {family} manifest at {path}")
    purged = run(dpkg + ["--purge", PACKAGE])
    check(purged.returncode == 0, f"dpkg --purge failed: {purged.stdout}{purged.stderr}")
    after = tree()
    check(after == before, f"purging left {sorted(after - before)} and took {sorted(before - after)}")


def environment(work):
    env = {
        "PATH": f"{work / 'root/usr/bin'}:/usr/bin:/bin",
        "HOME": str(work / "home"),
        "XDG_DATA_HOME": str(work / "data"),
        "XDG_CONFIG_HOME": str(work / "config"),
        "XDG_RUNTIME_DIR": str(work),
        "LANG": "C.UTF-8",
    }
    (work / "home").mkdir(exist_ok=True)
    return env


def check_programs(root, work, version, env):
    quillary = str(root / "usr/bin/quillary")
    shown = run([quillary, "--version"], env=env)
    check(shown.returncode == 0 and shown.stdout == f"quillary {version}\n",
          f"quillary --version said {shown.stdout!r} {shown.stderr!r}")

    folder = work / "Prompts"
    folder.mkdir()
    (folder / "hello.md").write_text("# Hello\n")
    added = run([quillary, "add", str(folder), "--category", "Work"], env=env)
    if not check(added.returncode == 0, f"quillary add failed: {added.stderr}"):
        return None
    folder_id = added.stdout.strip()

    # Wayrelay as the browser starts it: the manifest's path, the origin as argument, frames on stdin.
    request = json.dumps({"action": "list"}).encode()
    host = subprocess.run([str(root / WAYRELAY.lstrip("/")), "chrome-extension://lokdfmmmllehkghehdnaebmeldbhhjcc/"],
                          input=struct.pack("=I", len(request)) + request, capture_output=True, env=env,
                          timeout=TIMEOUT, cwd=str(root / WAYRELAY.lstrip("/")).rsplit("/", 1)[0])
    reply = host.stdout
    length = struct.unpack("=I", reply[:4])[0] if len(reply) >= 4 else -1
    check(host.returncode == 0 and length == len(reply) - 4, f"Wayrelay gave {reply!r} {host.stderr!r}")
    if length == len(reply) - 4:
        folders = json.loads(reply[4:]).get("folders")
        check(folders == [{"id": folder_id, "name": "Prompts", "category": ["Work"]}], f"Wayrelay listed {folders}")
    return folder_id


def check_url_handover(root, work, env):
    """The desktop entry's command with a corvantiquillary://open link while a copy runs."""
    env = dict(env, QT_QPA_PLATFORM="offscreen")
    container = work / "data" / "group.com.corvanti.quillary"
    request = container / "manager-open-request.json"
    entry = (root / f"usr/share/applications/{DESKTOP_ID}.desktop").read_text()
    exec_line = next(line[5:] for line in entry.splitlines() if line.startswith("Exec="))
    command = exec_line.split()
    check(command == ["corvanti-quillary", "%u"], f"the desktop entry runs {exec_line}")
    first = subprocess.Popen([command[0]], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        registered = container / "manager-app-path.txt"
        if not check(wait_until(registered.exists), "the first copy never registered its location"):
            return
        location = registered.read_text().strip()
        check(Path(location) == (root / BUNDLE.lstrip("/")).resolve(),
              f"the first copy registered {location}, not the unpacked bundle")
        second = run([command[0], "corvantiquillary://open"], env=env)
        check(second.returncode == 0, f"the second copy exited with {second.returncode}: {second.stderr}")
        # The running copy deletes the request when it takes it for its window.
        check(wait_until(lambda: not request.exists()), "the running copy never took the open request")
        check(first.poll() is None, "the first copy ended")
    finally:
        first.send_signal(signal.SIGTERM)
        try:
            first.wait(TIMEOUT)
        except subprocess.TimeoutExpired:
            first.kill()
            first.wait()


def check_completion(root, env, folder_id):
    """Completions as bash gives them, from the unpacked quillary's help and library."""
    system = Path("/usr/share/bash-completion/bash_completion")
    script = root / "usr/share/bash-completion/completions/quillary"
    cases = {  # the line typed so far: the completions, sorted, or some that must be among them
        "quillary ": {"browsers", "categories", "--version"},
        "quillary remove ": [folder_id],
        f"quillary reorder {folder_id} ": [folder_id],
        f"quillary set-category {folder_id} ": ["Work"],
        "quillary add x --category W": ["Work"],
        "quillary sort x ": ["ascending", "descending"],
        "quillary list --": ["--help", "--json"],
        "quillary browsers install --browser fi": ["firefox"],
    }
    for line, expected in cases.items():
        words = line.split(" ")
        program = (f'source {system}; source {script}; COMP_LINE="{line}"; COMP_POINT={len(line)}; '
                   f'COMP_WORDS=({" ".join(repr(w) for w in words)}); COMP_CWORD={len(words) - 1}; '
                   '_quillary quillary; printf "%s\\n" "${COMPREPLY[@]}"')
        got = sorted(run(["bash", "-c", program], env=env).stdout.split())
        matches = expected <= set(got) if isinstance(expected, set) else got == expected
        check(matches, f"completing {line!r} gave {got}, not {expected}")


def check_validators(root, deb):
    desktop = run(["desktop-file-validate", str(root / f"usr/share/applications/{DESKTOP_ID}.desktop")])
    check(desktop.returncode == 0 and not desktop.stdout.strip(), f"desktop-file-validate: {desktop.stdout}")
    entry = (root / f"usr/share/applications/{DESKTOP_ID}.desktop").read_text()
    metadata = (root / f"usr/share/metainfo/{DESKTOP_ID}.metainfo.xml").read_text()
    for language in LANGUAGES:
        for key in ("Name", "GenericName", "Comment"):
            check(f"\n{key}[{language}]=" in entry, f"the desktop entry has no {key}[{language}]")
        for element in ("name", "summary"):
            check(f'<{element} xml:lang="{language}">' in metadata, f"the AppStream data has no {element} in {language}")
    metainfo = run(["appstreamcli", "validate", "--no-net", str(root / f"usr/share/metainfo/{DESKTOP_ID}.metainfo.xml")])
    check(metainfo.returncode == 0, f"appstreamcli validate: {metainfo.stdout}{metainfo.stderr}")
    lintian = subprocess.run(["lintian", "--fail-on", "error", deb], capture_output=True, text=True, timeout=600)
    print(lintian.stdout.rstrip("\n"))
    check(lintian.returncode == 0, f"lintian reports errors: {lintian.stderr}")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    deb = os.path.abspath(sys.argv[1])
    version = run(["dpkg-deb", "--field", deb, "Version"]).stdout.strip()
    with tempfile.TemporaryDirectory() as temporary:
        work = Path(temporary)
        root = work / "root"
        subprocess.run(["dpkg-deb", "-x", deb, str(root)], check=True)
        env = environment(work)
        check_contents(deb)
        check_layout(root, version)
        folder_id = check_programs(root, work, version, env)
        check_url_handover(root, work, env)
        if folder_id:
            check_completion(root, env, folder_id)
        check_validators(root, deb)
        if os.getuid() == 0:
            check_install_and_purge(deb, work)
        else:
            print("skipped installing and purging the package: dpkg needs root")
    if failures:
        sys.exit(f"{len(failures)} package check(s) failed")
    print(f"{Path(deb).name}: every package check passed")


if __name__ == "__main__":
    main()
