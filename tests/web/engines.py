"""The page tests' browsers beside Chromium: Firefox ESR through WebDriver BiDi (its remote agent) and
WebKitGTK through its WebDriver (WebKitWebDriver starting MiniBrowser, on an X display of its own).

Each gives the page the same calls as browser.Page (eval, wait_for, settle, open, canvas_rect, pixels,
pointer, key, choose_file, screenshot, set_viewport), so one body of tests drives any of the three, and
each drives the page by the browser's own trusted input (input.performActions, WebDriver actions).
`launch(engine, ...)` starts one: "chromium", "firefox" or "webkit".
"""
import asyncio
import base64
import contextlib
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

import websockets

import browser

FIREFOX = os.environ.get("TK_FIREFOX", "/usr/bin/firefox-esr")
WEBKIT_DRIVER = os.environ.get("TK_WEBKIT_DRIVER", "/usr/bin/WebKitWebDriver")
MINIBROWSER_DIRS = ["/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0",
                    "/usr/libexec/webkit2gtk-4.1", "/usr/libexec/webkit2gtk-4.0"]
ENGINES = ("chromium", "firefox", "webkit")

# WebDriver's key values (the W3C WebDriver's table of normalised keys) by the names browser.Page.key takes.
KEYS = {"enter": "\ue007", "escape": "\ue00c", "space": " ", "tab": "\ue004", "left": "\ue012", "up": "\ue013",
        "right": "\ue014", "down": "\ue015", "f2": "\ue032"}
MODIFIER_KEYS = {"shift": "\ue008", "ctrl": "\ue009", "alt": "\ue00a"}


def key_actions(name):
    """A key pressed and released, with "Shift+", "Ctrl+" or "Alt+" before it, as WebDriver key actions."""
    *held, base = name.lower().split("+")
    if base in KEYS:
        value = KEYS[base]
    elif len(base) == 1 and "a" <= base <= "z":
        value = base.upper() if "shift" in held else base
    else:
        raise ValueError("no key %r" % name)
    mods = [MODIFIER_KEYS[m] for m in held]
    return ([{"type": "keyDown", "value": m} for m in mods] + [{"type": "keyDown", "value": value},
            {"type": "keyUp", "value": value}] + [{"type": "keyUp", "value": m} for m in reversed(mods)])


def as_json(expression, await_promise):
    """The page script that gives `expression`'s value as JSON text (undefined as null), so that every
    engine's answer is read the same way."""
    inner = "await (%s)" % expression if await_promise else "(%s)" % expression
    return "(async () => { const v = %s; return v === undefined ? 'null' : JSON.stringify(v); })()" % inner


class CommonPage:
    """What every engine's page does the same way, by its eval."""

    engine = None

    async def wait_for(self, expression, what, limit=60.0):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            value = await self.eval(expression)
            if value:
                return value
            await asyncio.sleep(0.02)
        raise AssertionError("%s: timed out waiting for %s" % (self.engine, what))

    async def settle(self):
        await self.eval("new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)))", await_promise=True)
        await self.eval("new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)))", await_promise=True)

    canvas_rect = browser.Page.canvas_rect
    pixels = browser.Page.pixels


class FirefoxPage(CommonPage):
    """Firefox's first tab, driven through WebDriver BiDi."""

    engine = "firefox"

    def __init__(self, ws):
        self.ws = ws
        self.next_id = 0
        self.context = None
        self.held = False
        self.console = []

    async def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        await self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        while True:
            msg = json.loads(await self.ws.recv())
            if msg.get("id") == my_id:
                if msg.get("type") == "error" or "error" in msg and msg.get("type") != "success":
                    raise RuntimeError("%s: %s %s" % (method, msg.get("error"), msg.get("message", "")))
                return msg.get("result", {})
            if msg.get("method") == "log.entryAdded":
                self.console.append(msg["params"].get("text"))

    async def eval(self, expression, await_promise=False):
        r = await self.call("script.evaluate", expression=as_json(expression, await_promise),
                            target={"context": self.context}, awaitPromise=True)
        if r.get("type") == "exception":
            raise RuntimeError("page script failed: %s" % json.dumps(r.get("exceptionDetails"))[:800])
        return json.loads(r["result"]["value"])

    async def open(self, url, before_load=None):
        if before_load:
            await self.call("script.addPreloadScript", functionDeclaration="() => { %s }" % before_load)
        await self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")
        await self.wait_for("window.tkPage && tkPage.firstPicture !== null", "the first picture")
        await self.settle()

    async def reload(self):
        await self.call("browsingContext.reload", context=self.context, wait="complete")

    async def set_viewport(self, width, height, scale=1, mobile=False):
        await self.call("browsingContext.setViewport", context=self.context,
                        viewport={"width": width, "height": height}, devicePixelRatio=scale)

    async def actions(self, source):
        await self.call("input.performActions", context=self.context, actions=[source])

    async def pointer(self, kind, x, y, touch=False):
        if touch and kind == "move" and not getattr(self, "finger_down", False):
            return  # a finger off the screen has no place
        if touch:
            self.finger_down = kind != "up"
        kind_actions = {"move": [], "down": [{"type": "pointerDown", "button": 0}],
                        "up": [{"type": "pointerUp", "button": 0}]}[kind]
        await self.actions({"type": "pointer", "id": "finger" if touch else "mouse",
                            "parameters": {"pointerType": "touch" if touch else "mouse"},
                            "actions": [{"type": "pointerMove", "x": x, "y": y, "origin": "viewport"}] + kind_actions})

    async def key(self, name):
        await self.actions({"type": "key", "id": "keyboard", "actions": key_actions(name)})

    async def choose_file(self, selector, path):
        r = await self.call("script.evaluate", expression="document.querySelector(%s)" % json.dumps(selector),
                            target={"context": self.context}, awaitPromise=False, resultOwnership="root")
        await self.call("input.setFiles", context=self.context, element={"sharedId": r["result"]["sharedId"]},
                        files=[os.path.abspath(path)])

    async def screenshot(self):
        r = await self.call("browsingContext.captureScreenshot", context=self.context)
        return base64.b64decode(r["data"])


class WebKitPage(CommonPage):
    """MiniBrowser's window, driven through WebKitWebDriver (W3C WebDriver over HTTP)."""

    engine = "webkit"

    def __init__(self, base, session):
        self.base = base
        self.session = session
        self.console = []

    def _request(self, method, path, body=None):
        url = "%s/session/%s%s" % (self.base, self.session, path)
        data = json.dumps(body if body is not None else {}).encode() if method == "POST" else None
        req = urllib.request.Request(url, data=data, method=method, headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(req, timeout=120) as r:
                return json.loads(r.read() or b"{}").get("value")
        except urllib.error.HTTPError as e:
            raise RuntimeError("%s %s: %s" % (method, path, e.read().decode(errors="replace")[:800]))

    async def call(self, method, path, body=None):
        return await asyncio.get_running_loop().run_in_executor(None, self._request, method, path, body)

    async def eval(self, expression, await_promise=False):
        script = ("const done = arguments[arguments.length - 1]; %s.then(done, e => done('!' + e));"
                  % as_json(expression, await_promise))
        r = await self.call("POST", "/execute/async", {"script": script, "args": []})
        if isinstance(r, str) and r.startswith("!"):
            raise RuntimeError("page script failed: %s" % r[1:800])
        return json.loads(r)

    async def open(self, url, before_load=None):
        # WebDriver has no script before the page's own: the server puts `before_load` into the page.
        await self.call("POST", "/url", {"url": url})
        await self.wait_for("window.tkPage && tkPage.firstPicture !== null", "the first picture")
        await self.settle()

    async def reload(self):
        await self.call("POST", "/refresh")

    async def set_viewport(self, width, height, scale=1, mobile=False):
        # The window's outer size: the viewport is what remains inside it (MiniBrowser has no toolbar
        # under automation; the difference is measured and made up).
        await self.call("POST", "/window/rect", {"width": width, "height": height})
        inner = await self.eval("[innerWidth, innerHeight]")
        await self.call("POST", "/window/rect", {"width": 2 * width - inner[0], "height": 2 * height - inner[1]})

    async def actions(self, source):
        await self.call("POST", "/actions", {"actions": [source]})
        await self.call("DELETE", "/actions")

    pointer = FirefoxPage.pointer
    key = FirefoxPage.key

    async def choose_file(self, selector, path):
        el = await self.call("POST", "/element", {"using": "css selector", "value": selector})
        element = next(iter(el.values()))
        await self.call("POST", "/element/%s/value" % element, {"text": os.path.abspath(path)})

    async def screenshot(self):
        return base64.b64decode(await self.call("GET", "/screenshot"))


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def _stop(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


@contextlib.asynccontextmanager
async def firefox():
    """A fresh headless Firefox ESR with a private profile; yields a FirefoxPage on its first tab."""
    profile = tempfile.mkdtemp(prefix="tk-firefox-")
    with open(os.path.join(profile, "user.js"), "w") as f:
        f.write('user_pref("browser.shell.checkDefaultBrowser", false);\n'
                'user_pref("datareporting.policy.dataSubmissionEnabled", false);\n'
                'user_pref("dom.w3c_touch_events.enabled", 1);\n')
    proc = subprocess.Popen([FIREFOX, "--headless", "--no-remote", "--profile", profile,
                             "--remote-debugging-port=0", "about:blank"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        port_file = os.path.join(profile, "WebDriverBiDiServer.json")
        end = time.monotonic() + 60
        port = None
        while port is None:
            if proc.poll() is not None or time.monotonic() > end:
                raise RuntimeError("firefox did not start (%s)" % FIREFOX)
            try:
                port = json.load(open(port_file))["ws_port"]
            except (OSError, ValueError, KeyError):
                await asyncio.sleep(0.05)
        async with websockets.connect("ws://127.0.0.1:%s/session" % port, max_size=None) as ws:
            page = FirefoxPage(ws)
            await page.call("session.new", capabilities={"alwaysMatch": {"unhandledPromptBehavior": "ignore"}})
            tree = await page.call("browsingContext.getTree")
            page.context = tree["contexts"][0]["context"]
            yield page
    finally:
        _stop(proc)
        shutil.rmtree(profile, ignore_errors=True)


@contextlib.contextmanager
def x_display():
    """An X display of its own (Xvfb), as DISPLAY for what is started within."""
    proc = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1600x1200x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        number = proc.stdout.readline().decode().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        yield ":" + number
    finally:
        _stop(proc)


@contextlib.asynccontextmanager
async def webkit():
    """WebKitGTK's MiniBrowser under WebKitWebDriver, on an X display of its own; yields a WebKitPage."""
    minibrowser = next((os.path.join(d, "MiniBrowser") for d in MINIBROWSER_DIRS
                        if os.path.exists(os.path.join(d, "MiniBrowser"))), None)
    if not minibrowser:
        raise RuntimeError("no MiniBrowser in %s" % MINIBROWSER_DIRS)
    with x_display() as display:
        port = _free_port()
        home = tempfile.mkdtemp(prefix="tk-webkit-")
        env = dict(os.environ, DISPLAY=display, HOME=home, XDG_CACHE_HOME=home + "/cache",
                   XDG_DATA_HOME=home + "/data", XDG_CONFIG_HOME=home + "/config", WEBKIT_DISABLE_COMPOSITING_MODE="1")
        env.pop("WAYLAND_DISPLAY", None)
        proc = subprocess.Popen([WEBKIT_DRIVER, "--port=%d" % port], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        base = "http://127.0.0.1:%d" % port
        session = None
        try:
            end = time.monotonic() + 60
            caps = {"capabilities": {"alwaysMatch": {"webkitgtk:browserOptions": {
                "binary": minibrowser, "args": ["--automation"]}}}}
            while session is None:
                try:
                    req = urllib.request.Request(base + "/session", data=json.dumps(caps).encode(), method="POST",
                                                 headers={"Content-Type": "application/json"})
                    with urllib.request.urlopen(req, timeout=60) as r:
                        session = json.loads(r.read())["value"]["sessionId"]
                except (urllib.error.URLError, ConnectionError):
                    if proc.poll() is not None or time.monotonic() > end:
                        raise RuntimeError("WebKitWebDriver did not start a session (%s)" % WEBKIT_DRIVER)
                    await asyncio.sleep(0.1)
            page = WebKitPage(base, session)
            await page.call("POST", "/window/rect", {"width": 1280, "height": 900})
            yield page
        finally:
            if session:
                with contextlib.suppress(Exception):
                    urllib.request.urlopen(urllib.request.Request("%s/session/%s" % (base, session), method="DELETE"),
                                           timeout=30)
            _stop(proc)
            shutil.rmtree(home, ignore_errors=True)


@contextlib.asynccontextmanager
async def launch(engine, scale=1):
    """The page of a fresh browser of `engine`, at `scale` device pixels per CSS pixel."""
    if engine == "chromium":
        async with browser.chromium(scale) as page:
            page.engine = "chromium"
            yield page
    elif engine == "firefox":
        async with firefox() as page:
            if scale != 1:
                await page.set_viewport(1280, 900, scale)
            yield page
    elif engine == "webkit":
        if scale != 1:
            raise RuntimeError("WebKitGTK's driver sets no device pixel ratio")
        async with webkit() as page:
            yield page
    else:
        raise ValueError("no engine %r" % engine)
