#!/usr/bin/env python3
"""The companion extension in real browsers: headless Chromium and Firefox ESR load it, start the
native helper of a copied bundle registered by `quillary browsers install`, and the popup, opened as a
tab and driven by the browsers' own automation protocols, lists, selects, inserts into a local page,
copies and asks for the app. Runs inside a private network namespace, loopback only.

usage: browser_e2e.py BUNDLE_DIR EXTENSION_SCRIPT [--browser chromium|firefox] [--bench RUNS] [--library DIR]
"""

import argparse
import base64
import http.server
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import uuid
from pathlib import Path

CHROMIUM_EXTENSION_ID = "lokdfmmmllehkghehdnaebmeldbhhjcc"
FIREFOX_EXTENSION_ID = "quillary-companion@corvanti.com"
HOST_NAME = "com.corvanti.quillary"
FOLDER_TOO_LARGE = "This folder is too large for the browser (more than 1 MB of prompts). Split it into smaller folders."
HOST_NOT_REGISTERED = (
    "Quillary’s browser helper is not registered with this browser. Run “quillary browsers install” "
    "(or start the Quillary app once), then reopen this popup."
)
TIMEOUT = 30


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)


def wait_until(probe, what, timeout=TIMEOUT, interval=0.05):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(interval)


# ---------------------------------------------------------------- Chromium, DevTools over a pipe


class Chromium:
    def __init__(self, workdir, extension_dir, user_data_dir, env):
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()

        def descriptors():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        arguments = [
            # The program itself: Debian's wrapper adds extensions and flags of its own.
            "/usr/lib/chromium/chromium", "--headless=new", "--disable-background-networking", "--remote-debugging-pipe",
            f"--user-data-dir={user_data_dir}", "--no-first-run", "--no-default-browser-check",
            "--disable-gpu", "--disable-dev-shm-usage", "--disable-features=DisableLoadExtensionCommandLineSwitch",
            f"--load-extension={extension_dir}", "about:blank",
        ]
        if os.getuid() == 0:
            arguments.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(arguments, preexec_fn=descriptors, pass_fds=(3, 4),
                                        env=env, stdout=open(workdir / "chromium.log", "wb"), stderr=subprocess.STDOUT)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next_id = 0
        self._buffer = b""
        self._sessions = {}

    def call(self, method, session=None, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._to_browser, json.dumps(message).encode() + b"\0")
        while True:
            while b"\0" not in self._buffer:
                chunk = os.read(self._from_browser, 1 << 16)
                if not chunk:
                    raise Failure("Chromium closed its DevTools pipe")
                self._buffer += chunk
            raw, self._buffer = self._buffer.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("id") == self._next_id:
                if "error" in reply:
                    raise Failure(f"{method}: {reply['error']}")
                return reply["result"]

    def open_tab(self, url):
        target = self.call("Target.createTarget", url=url)["targetId"]
        session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
        self._sessions[session] = target
        self.call("Emulation.setFocusEmulationEnabled", session, enabled=True)
        return session

    def evaluate(self, tab, expression):
        result = self.call("Runtime.evaluate", tab, expression=f"(async () => {{ {expression} }})()",
                           awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            raise Failure(f"script failed: {result['exceptionDetails']}")
        return result["result"].get("value")

    def click(self, tab, selector):
        """A person's click on the element's middle, as the mouse gives it."""
        x, y = self.evaluate(tab, f"""const r = document.querySelector({json.dumps(selector)}).getBoundingClientRect();
            return [r.x + r.width / 2, r.y + r.height / 2];""")
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", tab, type=kind, x=x, y=y, button="left", clickCount=1)

    def close_tab(self, tab):
        self.call("Target.closeTarget", targetId=self._sessions.pop(tab))

    def popup_url(self, target):
        return f"chrome-extension://{CHROMIUM_EXTENSION_ID}/popup.html?target={target}"

    def quit(self):
        try:
            self.call("Browser.close")
            self.process.wait(timeout=10)
        except Exception:
            self.process.kill()
            self.process.wait()


# ---------------------------------------------------------------- Firefox, Marionette over TCP


class Firefox:
    PORT = 2828

    def __init__(self, workdir, xpi, profile, env):
        self.extension_uuid = str(uuid.uuid4())
        (profile / "extensions").mkdir(parents=True, exist_ok=True)
        shutil.copyfile(xpi, profile / "extensions" / f"{FIREFOX_EXTENSION_ID}.xpi")
        preferences = {
            "xpinstall.signatures.required": False,
            "extensions.autoDisableScopes": 0,
            "extensions.enabledScopes": 15,
            "extensions.startupScanScopes": 1,
            "extensions.webextensions.uuids": json.dumps({FIREFOX_EXTENSION_ID: self.extension_uuid}),
            "marionette.port": self.PORT,
            "browser.shell.checkDefaultBrowser": False,
            "browser.startup.homepage_override.mstone": "ignore",
            "datareporting.policy.dataSubmissionEnabled": False,
            "toolkit.telemetry.reportingpolicy.firstRun": False,
            "app.update.disabledForTesting": True,
            "dom.events.asyncClipboard.readText": True,
        }
        (profile / "user.js").write_text(
            "".join(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in preferences.items()))
        self.process = subprocess.Popen(
            ["firefox-esr", "--headless", "--marionette", "-remote-allow-system-access", "--no-remote", "--profile", str(profile)],
            env=env, stdout=open(workdir / "firefox.log", "wb"), stderr=subprocess.STDOUT)
        self._socket = wait_until(self._connect, "Marionette", timeout=60, interval=0.2)
        self._reader = self._socket.makefile("rb")
        self._read()
        self._next_id = 0
        self.call("WebDriver:NewSession", capabilities={"alwaysMatch": {"acceptInsecureCerts": True}})

    def _connect(self):
        try:
            return socket.create_connection(("127.0.0.1", self.PORT), timeout=120)
        except OSError:
            return None

    def _read(self):
        length = b""
        while not length.endswith(b":"):
            byte = self._reader.read(1)
            if not byte:
                raise Failure("Firefox closed Marionette")
            length += byte
        return json.loads(self._reader.read(int(length[:-1])))

    def call(self, command, **params):
        self._next_id += 1
        body = json.dumps([0, self._next_id, command, params]).encode()
        self._socket.sendall(str(len(body)).encode() + b":" + body)
        while True:
            _, message_id, error, result = self._read()
            if message_id == self._next_id:
                if error:
                    raise Failure(f"{command}: {error}")
                return result

    def open_tab(self, url):
        if not url.startswith("moz-extension:"):
            handle = self.call("WebDriver:NewWindow", type="tab")["handle"]
            self.call("WebDriver:SwitchToWindow", handle=handle)
            self.call("WebDriver:Navigate", url=url)
            return handle
        # Marionette navigates content only to web pages; the browser's own chrome opens extension pages.
        before = set(self.call("WebDriver:GetWindowHandles"))
        self.call("Marionette:SetContext", value="chrome")
        try:
            self.call("WebDriver:ExecuteScript", args=[url], script="""
                const browserWindow = Services.wm.getMostRecentWindow("navigator:browser");
                const tab = browserWindow.gBrowser.addTab(arguments[0], {
                    triggeringPrincipal: Services.scriptSecurityManager.getSystemPrincipal()});
                browserWindow.gBrowser.selectedTab = tab;""")
        finally:
            self.call("Marionette:SetContext", value="content")
        handle = wait_until(lambda: set(self.call("WebDriver:GetWindowHandles")) - before, "the popup tab").pop()
        self.call("WebDriver:SwitchToWindow", handle=handle)
        wait_until(lambda: self.evaluate(handle, "return document.readyState === 'complete';"), "the popup page")
        return handle

    def evaluate(self, tab, expression):
        self.call("WebDriver:SwitchToWindow", handle=tab)
        return self.call("WebDriver:ExecuteScript", script=f"return (async () => {{ {expression} }})();",
                         args=[])["value"]

    def click(self, tab, selector):
        self.call("WebDriver:SwitchToWindow", handle=tab)
        element = self.call("WebDriver:FindElement", using="css selector", value=selector)["value"]
        self.call("WebDriver:ElementClick", id=next(iter(element.values())))

    def close_tab(self, tab):
        self.call("WebDriver:SwitchToWindow", handle=tab)
        self.call("WebDriver:CloseWindow")

    def popup_url(self, target):
        return f"moz-extension://{self.extension_uuid}/popup.html?target={target}"

    def quit(self):
        try:
            self.call("Marionette:Quit")
            self.process.wait(timeout=15)
        except Exception:
            self.process.kill()
            self.process.wait()


# ---------------------------------------------------------------- the page, the library, the host


TEST_PAGE = """<!doctype html><meta charset="utf-8"><title>chat</title>
<textarea id="plain" rows="4"></textarea>
<div id="rich" contenteditable="true" style="min-height:40px"></div>
<p id="elsewhere">Earlier messages of the conversation.</p>
<script>
  // What the page learns from typing: the input events its editor would handle.
  window.typed = {plain: [], rich: []};
  for (const id of ["plain", "rich"])
    document.getElementById(id).addEventListener("input", (event) =>
      window.typed[id].push({type: event.inputType, data: event.data}));
  // The text a person sees in a box: an editable element's blocks and line breaks end its lines,
  // a block starts one, and no-break spaces look like spaces.
  window.boxText = (id) => {
    const box = document.getElementById(id);
    if (box.value !== undefined) return box.value;
    const lines = [];
    let line = null;  // none while no line is open
    const walk = (parent) => {
      for (const node of parent.childNodes) {
        if (node.nodeName === "DIV" || node.nodeName === "P") {
          if (line !== null) lines.push(line);
          line = null;
          const before = lines.length;
          walk(node);
          if (line !== null || lines.length === before) lines.push(line ?? "");
          line = null;
        } else if (node.nodeName === "BR") { lines.push(line ?? ""); line = null; }
        else line = (line ?? "") + node.textContent;
      }
    };
    walk(box);
    if (line !== null || !lines.length) lines.push(line ?? "");
    return lines.join("\\n").replaceAll("\\u00a0", " ");
  };
</script>"""


def serve_test_page():
    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = TEST_PAGE.encode()
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *arguments):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return f"http://127.0.0.1:{server.server_address[1]}/chat"


PROMPT_WITH_EVERYTHING = 'Say "hello" to ‘them’ & <b>not bold</b>\r\nSecond line 🙂👩‍💻\r\n'


def make_library(root, quillary, env):
    """Folders in this order: Travail / Courriel / Écrits ✍, Travail / Gros dossier, 日本語."""
    letters = root / "Écrits ✍"
    letters.mkdir(parents=True)
    (letters / "Réponse polie.md").write_text(PROMPT_WITH_EVERYTHING, encoding="utf-8", newline="")
    (letters / "Zweite Antwort.md").write_text("Zweite\n", encoding="utf-8")
    large = root / "Gros dossier"
    large.mkdir()
    for index in range(3):
        (large / f"part {index}.md").write_text(f"{index} " + "x" * 400_000 + "\n", encoding="utf-8")
    japanese = root / "日本語"
    japanese.mkdir()
    (japanese / "挨拶.md").write_text("こんにちは\n", encoding="utf-8")
    for folder, category in ((letters, "Travail / Courriel"), (large, "Travail"), (japanese, None)):
        command = [quillary, "add", str(folder)] + (["--category", category] if category else [])
        subprocess.run(command, env=env, check=True, stdout=subprocess.DEVNULL)


def wayrelay_processes(executable):
    found = []
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                if os.readlink(entry / "exe") == str(executable):
                    found.append(int(entry.name))
            except OSError:
                pass
    return found


# ---------------------------------------------------------------- popup steps, as JavaScript

TREE = """
  const walk = (list) => [...list.children].map((row) => row.querySelector(':scope > button.folder')
    ? row.querySelector(':scope > button.folder').textContent
    : [row.querySelector(':scope > .group-title').textContent, walk(row.querySelector(':scope > ul'))]);
  return walk(document.getElementById('folders'));
"""


def click_folder(name):
    return f"""[...document.querySelectorAll('button.folder')].find((b) => b.textContent === {json.dumps(name)}).click();"""


def item_names():
    return """return document.getElementById('items').hidden ? null
      : [...document.querySelectorAll('#items label span')].map((s) => s.textContent);"""


def check_item(name):
    return f"""const label = [...document.querySelectorAll('#items label')]
      .find((l) => l.querySelector('span').textContent === {json.dumps(name)});
    label.querySelector('input').click();"""


MESSAGE = "const m = document.getElementById('message'); return !m || m.hidden ? '' : m.textContent;"


def wait_message(browser, popup, predicate, what):
    shown = []

    def probe():
        shown.append(browser.evaluate(popup, MESSAGE))
        return shown[-1] if predicate(shown[-1]) else None

    try:
        return wait_until(probe, what)
    except Failure as failure:
        raise Failure(f"{failure}; the popup says {shown[-1]!r}") from None


def open_popup(browser, page_pattern):
    return browser.open_tab(browser.popup_url(page_pattern))


def run_scenario(browser, name, page_url, page_pattern, bundle, unregister):
    wayrelay = bundle / "Contents/Helpers/Wayrelay.app/Contents/MacOS/Wayrelay"
    page = browser.open_tab(page_url)
    wait_until(lambda: browser.evaluate(page, "return typeof window.typed === 'object';"), "the test page")
    popup = open_popup(browser, page_pattern)

    try:
        tree = wait_until(
            lambda: browser.evaluate(popup, f"if (!document.querySelector('button.folder')) return null; {TREE}"),
            "the folder list")
    except Failure as failure:
        raise Failure(f"{failure}; the popup shows {browser.evaluate(popup, 'return document.body.innerText;')!r}")
    check(tree == [["Travail", [["Courriel", ["Écrits ✍"]], "Gros dossier"]], "日本語"], f"{name}: folder tree {tree}")
    check(wayrelay_processes(wayrelay), f"{name}: the popup's helper runs from the registered bundle")

    # Selections across two folders, checked in the reverse of the app's order.
    browser.evaluate(popup, click_folder("日本語"))
    names = wait_until(lambda: browser.evaluate(popup, item_names()), "items")
    check(names == ["挨拶.md"], f"{name}: 日本語 items {names}")
    browser.evaluate(popup, check_item("挨拶.md"))
    browser.evaluate(popup, "document.getElementById('back').click();")
    browser.evaluate(popup, click_folder("Écrits ✍"))
    names = wait_until(lambda: browser.evaluate(popup, item_names()), "items")
    check(names == ["Réponse polie.md", "Zweite Antwort.md"], f"{name}: Écrits items {names}")
    browser.evaluate(popup, check_item("Réponse polie.md"))
    count = browser.evaluate(popup, "return document.getElementById('count').textContent;")
    check(count == "2 prompts selected", f"{name}: count {count!r}")
    expected = 'Say "hello" to ‘them’ & <b>not bold</b>\nSecond line 🙂👩‍💻\n\nこんにちは'

    # The textarea holds text with the cursor inside it: the prompts go in at the cursor.
    browser.evaluate(page, """const plain = document.getElementById('plain');
      plain.value = 'Before:  :after'; plain.focus(); plain.setSelectionRange(8, 8);""")
    for box, wanted in (("plain", f"Before: {expected} :after"), ("rich", expected)):
        browser.evaluate(page, f"document.getElementById({json.dumps(box)}).focus();")
        browser.evaluate(popup, "document.getElementById('insert').click();")
        wait_message(browser, popup, lambda text: text == "Inserted 2 prompts.", f"{name}: insert into {box}")
        typed = browser.evaluate(page, f"return window.typed[{json.dumps(box)}];")
        seen = browser.evaluate(page, f"return window.boxText({json.dumps(box)});")
        # The whole text is one edit: one input event, however many lines it has.
        check(len(typed) == 1, f"{name}: {box} saw {typed}")
        check(seen == wanted, f"{name}: {box} holds {seen!r}")
        check(browser.evaluate(page, "return document.querySelector('#rich b') === null;"), f"{name}: HTML was inserted")

    # A page whose message box is rich text, as on two of the sites: a draft in it, then a click
    # elsewhere on the page. The prompts go after the draft, on a paragraph of their own.
    browser.evaluate(page, """document.getElementById('plain').hidden = true;
      const rich = document.getElementById('rich');
      rich.textContent = ''; rich.focus(); document.execCommand('insertText', false, 'My draft');""")
    browser.click(page, "#elsewhere")
    check(browser.evaluate(page, """const rich = document.getElementById('rich');
      return document.activeElement !== rich && !rich.contains(getSelection().anchorNode);"""),
          f"{name}: the click elsewhere left the caret in the box")
    browser.evaluate(popup, "document.getElementById('message').hidden = true;")
    browser.evaluate(popup, "document.getElementById('insert').click();")
    wait_message(browser, popup, lambda text: text == "Inserted 2 prompts.", f"{name}: insert after a draft")
    seen = browser.evaluate(page, "return window.boxText('rich');")
    check(seen == f"My draft\n{expected}", f"{name}: after a draft, rich holds {seen!r}")

    check_large_insertion(browser, name, page)

    browser.evaluate(popup, "document.getElementById('copy').click();")
    wait_message(browser, popup, lambda text: text == "Copied 2 prompts.", f"{name}: copy")
    copied = browser.evaluate(popup, "return await navigator.clipboard.readText();")
    check(copied == expected, f"{name}: clipboard holds {copied!r}")

    browser.evaluate(popup, "document.getElementById('back').click();")
    browser.evaluate(popup, click_folder("Gros dossier"))
    wait_message(browser, popup, lambda text: text == FOLDER_TOO_LARGE, f"{name}: the too-large warning")
    check(browser.evaluate(popup, "return document.getElementById('count').textContent;") == "2 prompts selected",
          f"{name}: selection kept")

    browser.evaluate(popup, "document.getElementById('message').hidden = true;")
    browser.evaluate(popup, "document.getElementById('open-manager').click();")
    wait_message(browser, popup, lambda text: text == "Opening Quillary.", f"{name}: openManager with the app")
    app = bundle / "Contents/MacOS/CorvantiQuillary"
    app_kept = app.with_name("CorvantiQuillary.kept")
    app.rename(app_kept)
    try:
        browser.evaluate(popup, "document.getElementById('message').hidden = true;")
        browser.evaluate(popup, "document.getElementById('open-manager').click();")
        wait_message(browser, popup, lambda text: text.startswith(f"Unable to open Quillary at {bundle}: "),
                     f"{name}: openManager without the app")
    finally:
        app_kept.rename(app)

    browser.close_tab(popup)
    wait_until(lambda: not wayrelay_processes(wayrelay), f"{name}: the helper to end with the popup", timeout=10)

    unregister()
    popup = open_popup(browser, page_pattern)
    wait_message(browser, popup, lambda text: text == HOST_NOT_REGISTERED, f"{name}: an unregistered helper")
    browser.close_tab(popup)
    browser.close_tab(page)


INSERTION_SOURCE = (Path(__file__).resolve().parents[2] / "extension/lib/insertion.js").read_text(encoding="utf-8")


def check_large_insertion(browser, name, page):
    """5,000 prompts of three lines go into the rich box as one edit; the time it took is printed."""
    outcome = browser.evaluate(page, INSERTION_SOURCE.replace("export function", "function") + """
      const text = Array.from({length: 5000}, (_, i) => `Prompt ${i}\\n  indented <i>line</i>\\nthird`).join('\\n\\n');
      const rich = document.getElementById('rich');
      rich.hidden = false; rich.textContent = ''; rich.focus(); window.typed.rich = [];
      const started = performance.now();
      const result = insertIntoMessageBox(text);
      // Until the page has laid the text out and drawn it.
      await new Promise((drawn) => requestAnimationFrame(() => setTimeout(drawn)));
      const took = performance.now() - started;
      const events = window.typed.rich.length;
      document.execCommand('insertText', false, '!');  // at the caret, which follows the text
      return {result, took, events, same: window.boxText('rich') === text + '!'};""")
    check(outcome["result"] == "inserted" and outcome["events"] == 1 and outcome["same"],
          f"{name}: a large insertion gave {outcome}")
    print(f"{name}: 5,000 prompts inserted and drawn in {outcome['took']:.0f} ms")


def run_bench(browser, name, page_url, page_pattern, runs):
    page = browser.open_tab(page_url)
    # The folder list from opening the popup; of it, the helper's start and its "list" reply.
    timings = {"folder-list": [], "list-reply": [], "folder-items": [], "insert": []}
    for _ in range(runs):
        popup = open_popup(browser, page_pattern)
        wait_until(lambda: browser.evaluate(popup, "return document.querySelector('button.folder') !== null;"),
                   "the folder list")
        browser.evaluate(popup, "document.querySelector('button.folder').click();")
        wait_until(lambda: browser.evaluate(popup, "return performance.getEntriesByName('folder-items').length;"),
                   "a folder's items")
        browser.evaluate(popup, "document.querySelector('#items input').click();")
        browser.evaluate(page, "document.getElementById('plain').focus();")
        browser.evaluate(popup, "document.getElementById('insert').click();")
        wait_until(lambda: browser.evaluate(popup, "return performance.getEntriesByName('insert').length;"), "insert")
        for measure in timings:
            timings[measure].append(browser.evaluate(popup, f"return performance.getEntriesByName('{measure}')[0].duration;"))
        browser.close_tab(popup)
        browser.evaluate(page, "document.getElementById('plain').value = '';")
    browser.close_tab(page)
    for measure, values in timings.items():
        print(f"{name} {measure}: median {statistics.median(values):.1f} ms over {len(values)} runs "
              f"(min {min(values):.1f}, max {max(values):.1f})")


def take_screenshots(browser, page_pattern, directory):
    """The popup with a folder open and one prompt chosen, in the light and the dark scheme."""
    directory.mkdir(parents=True, exist_ok=True)
    for scheme in ("light", "dark"):
        popup = open_popup(browser, page_pattern)
        browser.call("Emulation.setDeviceMetricsOverride", popup, width=400, height=480, deviceScaleFactor=1,
                     mobile=False)
        browser.call("Emulation.setEmulatedMedia", popup, features=[{"name": "prefers-color-scheme", "value": scheme}])
        wait_until(lambda: browser.evaluate(popup, "return document.querySelector('button.folder') !== null;"),
                   "the folder list")
        browser.call("Page.captureScreenshot", popup)  # lets the first layout settle
        shot = browser.call("Page.captureScreenshot", popup, format="png")
        (directory / f"popup-folders-{scheme}.png").write_bytes(base64.b64decode(shot["data"]))
        browser.evaluate(popup, click_folder("Écrits ✍"))
        wait_until(lambda: browser.evaluate(popup, item_names()), "items")
        browser.evaluate(popup, check_item("Réponse polie.md"))
        shot = browser.call("Page.captureScreenshot", popup, format="png")
        (directory / f"popup-prompts-{scheme}.png").write_bytes(base64.b64decode(shot["data"]))
        browser.close_tab(popup)


# ---------------------------------------------------------------- set-up


def enter_private_network(arguments):
    if os.environ.get("QUILLARY_E2E_NETNS") == "1":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        return
    env = dict(os.environ, QUILLARY_E2E_NETNS="1")
    unshare = ["unshare", "--net"] + ([] if os.getuid() == 0 else ["--map-root-user"])
    os.execvpe(unshare[0], unshare + [sys.executable, os.path.abspath(__file__)] + arguments, env)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bundle", type=Path)
    parser.add_argument("build_extension", type=Path)
    parser.add_argument("--browser", choices=("chromium", "firefox"), action="append")
    parser.add_argument("--bench", type=int, metavar="RUNS")
    parser.add_argument("--library", type=Path, help="with --bench: a generated library's data directory")
    parser.add_argument("--screenshots", type=Path, metavar="DIR", help="Chromium only: PNG files of the popup")
    arguments = parser.parse_args()
    enter_private_network(sys.argv[1:])

    browsers = arguments.browser or (("chromium",) if arguments.screenshots else ("chromium", "firefox"))
    workdir = Path(tempfile.mkdtemp(prefix="quillary-browsers-"))
    failures = []
    try:
        home = workdir / "home"
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": str(home),
            "XDG_CONFIG_HOME": str(home / ".config"),
            "XDG_DATA_HOME": str(home / ".local/share"),
            "XDG_CACHE_HOME": str(home / ".cache"),
            "XDG_RUNTIME_DIR": str(workdir / "run"),
            "LANG": "C.UTF-8",
        }
        if arguments.bench and arguments.library:
            shutil.copytree(arguments.library, home / ".local/share")
        for directory in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"):
            Path(env[directory]).mkdir(parents=True, exist_ok=True)
        os.chmod(env["XDG_RUNTIME_DIR"], 0o700)
        # A copy, so that the app can be taken away for "openManager" without the app.
        bundle = workdir / "CorvantiQuillary.app"
        shutil.copytree(arguments.bundle.resolve(), bundle, symlinks=True)
        quillary = str(bundle / "Contents/MacOS/quillary")
        if not arguments.bench:
            make_library(workdir / "prompts", quillary, env)

        page_url = serve_test_page()
        page_pattern = "http://127.0.0.1/*"
        subprocess.run([str(arguments.build_extension), "--out", str(workdir / "extension"),
                        "--test-page-origin", "http://127.0.0.1"], check=True, stdout=subprocess.DEVNULL)

        for name in browsers:
            started = time.monotonic()
            subprocess.run([quillary, "browsers", "install", "--browser", name], env=env, check=True,
                           stdout=subprocess.DEVNULL)

            def unregister(name=name):
                subprocess.run([quillary, "browsers", "uninstall", "--browser", name], env=env, check=True,
                               stdout=subprocess.DEVNULL)

            browser = None
            try:
                if name == "chromium":
                    browser = Chromium(workdir, workdir / "extension/chromium", home / ".config/chromium", env)
                else:
                    browser = Firefox(workdir, workdir / "extension/quillary-companion.xpi", workdir / "firefox-profile",
                                      env)
                if arguments.bench:
                    run_bench(browser, name, page_url, page_pattern, arguments.bench)
                elif arguments.screenshots:
                    take_screenshots(browser, page_pattern, arguments.screenshots.resolve())
                else:
                    run_scenario(browser, name, page_url, page_pattern, bundle, unregister)
                    print(f"ok {name} ({time.monotonic() - started:.0f} s)")
            except Failure as failure:
                failures.append(f"{name}: {failure}")
                print(f"FAILED {name}: {failure}")
                for log in workdir.glob(f"{name}*.log"):
                    print(log.read_text(errors="replace")[-3000:])
            finally:
                if browser:
                    browser.quit()
    finally:
        if os.environ.get("QUILLARY_E2E_KEEP"):
            print(f"kept {workdir}")
        else:
            shutil.rmtree(workdir, ignore_errors=True)
    print(f"{len(browsers) - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
