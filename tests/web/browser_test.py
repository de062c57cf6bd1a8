#!/usr/bin/python3
"""The browser build played in headless Chromium, as a phone player would: by touch.

Serves build/web on this machine, drives Debian's chromium through chromedriver (python3-selenium),
and checks, in order:
  page      the page loads, the game draws its first frame, the console shows no error;
  menu      taps go through the opening to the menu; a name typed on the (phone) keyboard is kept;
  level1    Level1 played by touch with the stick and FIRE held together; the picture changes and
            the agent reads the stick;
  reload    after a reload the name and the money are still there (the saves in IndexedDB);
  offline   the service worker keeps this build (and only it) and the game starts with the network off;
  bot       the bot, run in the page (?autoplay-level=1), reaches Level1's car.
Every wait polls a state the game exposes (window.streetLevel.state(): frame count, scene), with
generous limits, and a failure says what was waited for and what was seen.

  tests/web/browser_test.py [--build DIR] [--screenshots DIR] [--only NAME...]
"""
import argparse
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CANVAS_W, CANVAS_H = 1920, 1080
NAME = "Web Agent"


class Failure(Exception):
    pass


def find(program, setting):
    path = os.environ.get(setting) or shutil.which(program)
    if not path:
        raise Failure(f"{program} is not installed (scripts/setup --web installs it, or set {setting})")
    return path


class Server:
    def __init__(self, folder):
        self.folder = folder
        self.port = 0
        self.proc = None
        self.start()
        self.url = f"http://127.0.0.1:{self.port}/"

    def start(self):
        """Serves on the port of the last start (any free one the first time)."""
        port_file = tempfile.mktemp(prefix="sl-web-port-")
        self.proc = subprocess.Popen([sys.executable, os.path.join(ROOT, "tests/web/serve.py"), "--dir", self.folder,
                                      "--port", str(self.port), "--port-file", port_file])
        deadline = time.time() + 20
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if self.proc.poll() is not None or time.time() > deadline:
                raise Failure("the local web server did not start")
            time.sleep(0.05)
        self.port = int(open(port_file).read().strip())
        os.unlink(port_file)

    def stop(self):
        if self.proc:
            self.proc.terminate()
            self.proc.wait(10)
            self.proc = None


class Browser:
    def __init__(self):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        self.profile = tempfile.mkdtemp(prefix="sl-web-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = find("chromium", "CHROMIUM")
        flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--window-size=1280,720", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-quic",
                 "--disable-default-apps", f"--user-data-dir={self.profile}",
                 # The headless window is never in front; the game must not slow down for that.
                 "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
                 "--disable-backgrounding-occluded-windows"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to start as root with its sandbox
        for f in flags:
            options.add_argument(f)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(find("chromedriver", "CHROMEDRIVER")), options=options)
        self.driver.set_script_timeout(60)
        self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        # A phone held sideways, at a size the screenshots read well at.
        self.cdp("Emulation.setDeviceMetricsOverride", {"width": 1280, "height": 720, "deviceScaleFactor": 1,
                                                        "mobile": False})
        self.console = []
        self.errors_from = 0

    def cdp(self, command, args=None):
        return self.driver.execute_cdp_cmd(command, args or {})

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def open(self, url):
        self.driver.get(url)

    def logs(self):
        for entry in self.driver.get_log("browser"):
            self.console.append(entry)
        return self.console

    def errors(self):
        # Chrome reports, at error level, a touch it would not let the page cancel because its main
        # thread was busy (a scene being built): the browser's own decision, which loses no touch.
        return [e["message"] for e in self.logs()[self.errors_from:]
                if e["level"] == "SEVERE" and "Ignored attempt to cancel a touch" not in e["message"]]

    def forget_errors(self):
        """The console's errors so far were caused on purpose; later checks look past them."""
        self.errors_from = len(self.logs())

    def state(self):
        return self.js("return window.streetLevel ? window.streetLevel.state() : null")

    def query(self, line):
        reply = self.js("return window.streetLevel.query(arguments[0])", line)
        if reply.startswith("error:"):
            raise Failure(f"the page's query `{line}` failed: {reply}")
        return reply

    def screenshot(self, path):
        data = self.cdp("Page.captureScreenshot", {"format": "png"})["data"]
        raw = base64.b64decode(data)
        if path:
            with open(path, "wb") as f:
                f.write(raw)
        return raw

    def close(self):
        try:
            self.driver.quit()
        finally:
            shutil.rmtree(self.profile, ignore_errors=True)


def wait_for(what, check, timeout, browser, interval=0.1):
    """Polls check() until it returns something true; the failure names what was last seen."""
    deadline = time.time() + timeout
    seen = None
    while time.time() < deadline:
        seen = check()
        if seen:
            return seen
        errors = browser.errors()
        if errors:
            raise Failure(f"while waiting for {what}, the console showed an error: {errors[0]}")
        time.sleep(interval)
    raise Failure(f"timed out after {timeout} s waiting for {what}; the game's state: {browser.state()}")


def wait_scene(browser, scene, timeout):
    return wait_for(f"the scene {scene}", lambda: (browser.state() or {}).get("scene") == scene, timeout, browser)


def saved(browser, key, text=False):
    """A saved key as the game holds it (`getstr` / `getint` print `KEY = VALUE`)."""
    reply = browser.query(f"{'getstr' if text else 'getint'} \"{key}\"")
    return reply.split(" = ", 1)[1] if " = " in reply else reply


# --- Where things are on the screen ------------------------------------------------------------
def read_fields(browser, path):
    fields = {}
    for line in browser.query(f"list {path}").splitlines():
        line = line.strip()
        if " = " in line:
            key, value = line.split(" = ", 1)
            fields[key] = value.replace(" (read-out)", "")
    return fields


def pair(text):
    a, b = text.strip("()").split(",")
    return float(a), float(b)


def canvas_rect(browser, path):
    """The object's rectangle on the 1920x1080 canvas (y down), from its own and its parents'
    anchors, pivots, positions and sizes, as the game lays them out."""
    parts = path.split("/")
    x, y, w, h = 0.0, 0.0, float(CANVAS_W), float(CANVAS_H)
    for depth in range(1, len(parts) + 1):
        f = read_fields(browser, "/".join(parts[:depth]))
        if "RectTransform.anchorMin" not in f:
            continue
        amin, amax = pair(f["RectTransform.anchorMin"]), pair(f["RectTransform.anchorMax"])
        pivot, pos = pair(f["RectTransform.pivot"]), pair(f["RectTransform.anchoredPosition"])
        size = pair(f["RectTransform.sizeDelta"])
        ax0, ax1 = x + w * amin[0], x + w * amax[0]
        ay0, ay1 = y + h * amin[1], y + h * amax[1]
        nw, nh = ax1 - ax0 + size[0], ay1 - ay0 + size[1]
        px = ax0 + (ax1 - ax0) * pivot[0] + pos[0]
        py = ay0 + (ay1 - ay0) * pivot[1] + pos[1]
        x, y, w, h = px - nw * pivot[0], py - nh * pivot[1], nw, nh
    return x, y, w, h


def to_page(browser, cx, cy):
    """A canvas point in the page's CSS pixels, through the letterbox the game draws with."""
    r = browser.js("const r = document.getElementById('canvas').getBoundingClientRect();"
                   "return [r.left, r.top, r.width, r.height];")
    scale = min(r[2] / CANVAS_W, r[3] / CANVAS_H)
    ox = r[0] + (r[2] - CANVAS_W * scale) / 2
    oy = r[1] + (r[3] - CANVAS_H * scale) / 2
    return ox + cx * scale, oy + cy * scale


def centre_of(browser, path):
    x, y, w, h = canvas_rect(browser, path)
    return to_page(browser, x + w / 2, y + h / 2)


def touch(browser, kind, points):
    browser.cdp("Input.dispatchTouchEvent", {
        "type": kind,
        "touchPoints": [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for i, (x, y) in points],
    })


def tap(browser, x, y):
    touch(browser, "touchStart", [(0, (x, y))])
    time.sleep(0.08)
    touch(browser, "touchEnd", [])


def frame_after(browser, frames=2):
    """Waits until the game has run `frames` more frames, so a touch has been read."""
    start = browser.state()["frame"]
    wait_for(f"{frames} more frames", lambda: browser.state()["frame"] >= start + frames, 20, browser, 0.02)


# --- The checks --------------------------------------------------------------------------------
def check_page(browser, url, report):
    browser.open(url)
    wait_for("the game's first frame", lambda: (browser.state() or {}).get("frame", 0) > 0, 90, browser)
    first = wait_for("the first frame's time", lambda: browser.js("return window.streetLevel.firstFrameMs"), 10, browser)
    report["first_frame_ms"] = round(first)
    if browser.errors():
        raise Failure(f"the console showed an error on loading: {browser.errors()[0]}")


def check_menu(browser, shots, report):
    wait_for("the opening to hand over to the title", lambda: browser.state()["scene"] in ("SceneSplash", "SceneMenu"),
             60, browser)
    width, height = browser.js("return [innerWidth, innerHeight]")

    def tapped_through():
        if browser.state()["scene"] == "SceneMenu":
            return True
        tap(browser, width / 2, height / 2)
        time.sleep(0.5)
        return browser.state()["scene"] == "SceneMenu"

    wait_for("the menu after tapping the title", tapped_through, 60, browser, 0.2)
    frame_after(browser, 30)
    field = centre_of(browser, "Front/NameCard/NameField")
    tap(browser, *field)
    wait_for("the name field to take text", lambda: browser.state()["textInput"], 10, browser)
    wait_for("the page's keyboard field to be focused",
             lambda: browser.js("return document.activeElement && document.activeElement.id === 'keys'"), 10, browser)
    # As a phone's keyboard types: text into the focused field, not key presses on the game.
    browser.cdp("Input.insertText", {"text": NAME + "x"})
    wait_for("the typed name in the field",
             lambda: read_fields(browser, "Front/NameCard/NameField").get("TextField.text") == NAME + "x", 10, browser)
    # A slip taken back with the keyboard's Backspace, as a phone's keyboard (or a real one) sends it.
    for kind in ("rawKeyDown", "keyUp"):
        browser.cdp("Input.dispatchKeyEvent", {"type": kind, "key": "Backspace", "code": "Backspace",
                                               "windowsVirtualKeyCode": 8})
    wait_for("Backspace to take the slip back",
             lambda: read_fields(browser, "Front/NameCard/NameField").get("TextField.text") == NAME, 10, browser)
    tap(browser, *centre_of(browser, "Front/NameCard/OkName"))
    wait_for("the name to be saved", lambda: saved(browser, "Name", True) == NAME, 10, browser)
    frame_after(browser, 10)
    browser.screenshot(os.path.join(shots, "web_menu.png") if shots else None)


def check_level1(browser, shots, report):
    tap(browser, *centre_of(browser, "Front/Play"))
    wait_scene(browser, "Level1", 60)
    choice = "StartPanel/Window/ShieldChoice"
    wait_for("the level's start panel", lambda: browser.query(f"active {choice}").endswith("true"), 30, browser)
    frame_after(browser, 30)
    tap(browser, *centre_of(browser, f"{choice}/NoShield"))  # PLAY, without a shield
    wait_for("the start panel to close", lambda: browser.query(f"active {choice}").endswith("false"), 30, browser)
    frame_after(browser, 30)
    stick = centre_of(browser, "LevelControls/Joystick")
    fire = centre_of(browser, "LevelControls/Fire")
    before_shot = browser.screenshot(None)
    # The stick pushed right and FIRE held with a second finger, for several seconds.
    touch(browser, "touchStart", [(1, stick)])
    touch(browser, "touchMove", [(1, (stick[0] + 60, stick[1]))])
    touch(browser, "touchStart", [(1, (stick[0] + 60, stick[1])), (2, fire)])
    frame_after(browser, 3)
    held = read_fields(browser, "LevelControls/Joystick")
    pressed = read_fields(browser, "LevelControls/Fire").get("Button.pressed")
    if held.get("Joystick.held") != "true" or float(held.get("Joystick.horizontal", 0)) <= 0.2 or pressed != "true":
        raise Failure(f"two fingers did not hold the stick and FIRE together: stick {held}, FIRE pressed={pressed}")
    # What the agent reads of the stick (Sc_Player.x: -1 left, 1 right) and whether he walks; where
    # he goes depends on the level's opening moments (a ride may take him), so his place is not asked.
    seen = {"x": set(), "walk": set()}
    end = time.time() + 4
    wiggle = 0
    while time.time() < end:
        wiggle = 1 - wiggle
        touch(browser, "touchMove", [(1, (stick[0] + 60 + wiggle * 4, stick[1])), (2, fire)])
        seen["x"].add(browser.query("get Sc_Player.x").split(" = ")[-1])
        seen["walk"].add(browser.query("get Sc_Player.walk").split(" = ")[-1])
        time.sleep(0.1)
    browser.screenshot(os.path.join(shots, "web_level1.png") if shots else None)
    touch(browser, "touchEnd", [])
    frame_after(browser, 3)
    if "1" not in seen["x"]:
        raise Failure(f"the agent never read the stick pushed right (Sc_Player.x read {sorted(seen['x'])})")
    if browser.screenshot(None) == before_shot:
        raise Failure("the picture did not change while playing")
    if read_fields(browser, "LevelControls/Joystick").get("Joystick.held") != "false":
        raise Failure("the stick is still held after the fingers were lifted")
    if browser.query("get Sc_Player.x").split(" = ")[-1] != "0":
        raise Failure("the agent still reads the stick after the fingers were lifted")
    report["agent_read"] = {k: sorted(v) for k, v in seen.items()}


def check_reload(browser, url, report):
    keys = ["Name", "TotalMoeny", "Moeny", "Score", "Level"]
    # Money as the store leaves it after a purchase (a few seconds of play earn none): a value no
    # fresh start has, so a save that did not last shows.
    browser.query("setint TotalMoeny 4321")
    before = {k: saved(browser, k, k == "Name") for k in keys}
    wait_for("the saves to reach IndexedDB",
             lambda: browser.js("const s = window.streetLevel.saves;"
                                "return s.persistent && s.synced > 0 && !s.syncing && !s.pending && !s.again"),
             20, browser)
    browser.open(url)
    wait_for("the game's first frame after the reload", lambda: (browser.state() or {}).get("frame", 0) > 0, 90, browser)
    again = {k: saved(browser, k, k == "Name") for k in keys}
    if again != before:
        raise Failure(f"the saves changed over a reload: before {before}, after {again}")
    if again["Name"] != NAME or again["TotalMoeny"] != "4321":
        raise Failure(f"the name and money read back are {again['Name']!r} and {again['TotalMoeny']}, "
                      f"not {NAME!r} and 4321")
    report["kept"] = again


def check_offline(browser, server, report):
    url = server.url
    browser.open(url)
    wait_for("the game's first frame", lambda: (browser.state() or {}).get("frame", 0) > 0, 90, browser)
    wait_for("the service worker to control the page",
             lambda: browser.js("return !!navigator.serviceWorker.controller"), 60, browser, 0.2)
    build = browser.js("return window.streetLevel.build")
    caches = browser.js("return caches.keys()")
    if caches != [f"street-level-{build}"]:
        raise Failure(f"the offline cache should be this build's alone (street-level-{build}), not {caches}")
    server.stop()  # the network gone, as a phone in a tunnel
    try:
        browser.open(url)
        wait_for("the game's first frame offline", lambda: (browser.state() or {}).get("frame", 0) > 0, 90, browser)
        if browser.js("return window.streetLevel.build") != build:
            raise Failure("offline, the page came from another build")
        # A file the worker does not keep must fail now, or the server was not off.
        reached = browser.js("return fetch('build-id.txt').then(() => true, () => false)")
        if reached:
            raise Failure("a file outside the offline cache was still fetched: the server was not off")
        browser.forget_errors()  # the failed fetch was the point
        if saved(browser, "Name", True) != NAME:
            raise Failure("offline, the save was not there")
    finally:
        server.start()
    report["offline_cache"] = caches[0]


def check_bot(browser, url, report):
    browser.open(url + "?autoplay-level=1&seed=3&speed=4")
    wait_for("the bot's run to start", lambda: (browser.state() or {}).get("frame", 0) > 0, 90, browser)
    start = time.time()
    # About 3 minutes on 2 free cores; 7 with three such runs sharing a machine.
    ended = wait_for("the bot to reach Level1's car",
                     lambda: browser.state()["ended"] >= 0 and browser.state(), 1500, browser, 0.5)
    lines = [e["message"] for e in browser.logs() if "autoplay:" in e["message"]]
    if ended["ended"] != 0:
        raise Failure(f"the bot did not get through (exit code {ended['ended']}): {lines[-3:]}")
    if not any("won" in line for line in lines):
        raise Failure(f"the bot ended without saying it won: {lines[-3:]}")
    report["bot_seconds"] = round(time.time() - start, 1)


CHECKS = ["page", "menu", "level1", "reload", "offline", "bot"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build/web"))
    parser.add_argument("--screenshots", help="save web_menu.png and web_level1.png here")
    parser.add_argument("--only", nargs="*", choices=CHECKS)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.build, "index.html")):
        print(f"browser test: no build in {args.build}; run scripts/web first", file=sys.stderr)
        return 2
    try:
        import selenium  # noqa: F401
    except ImportError:
        print("browser test: python3-selenium is not installed (scripts/setup --web)", file=sys.stderr)
        return 2
    wanted = args.only or CHECKS
    server = Server(args.build)
    browser = Browser()
    report, passed, failed = {}, 0, 0
    try:
        for name in CHECKS:
            if name not in wanted:
                continue
            started = time.time()
            try:
                if name == "page":
                    check_page(browser, server.url, report)
                elif name == "menu":
                    check_menu(browser, args.screenshots, report)
                elif name == "level1":
                    check_level1(browser, args.screenshots, report)
                elif name == "reload":
                    check_reload(browser, server.url, report)
                elif name == "offline":
                    check_offline(browser, server, report)
                elif name == "bot":
                    check_bot(browser, server.url, report)
                passed += 1
                print(f"ok     {name} ({time.time() - started:.1f} s)", flush=True)
            except Exception as e:  # noqa: BLE001 - every failure is reported the same way
                failed += 1
                print(f"FAILED {name}: {e}", flush=True)
                if not isinstance(e, Failure):
                    traceback.print_exc()
                picture = os.path.join(tempfile.gettempdir(), f"street-level-web-{name}-failure.png")
                try:
                    browser.screenshot(picture)
                    print(f"       the page as it was: {picture}")
                except Exception:  # noqa: BLE001 - a browser gone cannot show anything
                    pass
                warnings = [m["message"] for m in browser.logs() if m["level"] in ("SEVERE", "WARNING")]
                for m in warnings[-8:]:
                    print(f"       console: {m[:300]}")
                break  # the later checks build on the earlier ones
    finally:
        browser.close()
        server.stop()
    print("browser test: " + json.dumps(report))
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
