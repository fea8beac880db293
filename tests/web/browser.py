"""Headless Chromium driven through its DevTools protocol, and the site served on 127.0.0.1.

Used by the page tests and the web benchmark. Needs Debian's chromium and python3-websockets.
"""
import asyncio
import base64
import contextlib
import functools
import http.server
import io
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websockets

CHROMIUM = os.environ.get("TK_CHROMIUM", "/usr/bin/chromium")
FLAGS = [
    "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--window-size=1280,900", "--hide-scrollbars",
    "--force-device-scale-factor=1",
]


def flags(scale=1):
    """The browser's flags for a screen of `scale` device pixels per CSS pixel."""
    return FLAGS[:-1] + ["--force-device-scale-factor=%s" % scale]


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".js": "text/javascript", ".webmanifest": "application/manifest+json"}

    def log_message(self, *args):
        pass

    def end_headers(self):
        # Every load comes from the site as built, never from a cache of an older build.
        self.send_header("Cache-Control", "no-store")
        super().end_headers()


class _InjectingHandler(_QuietHandler):
    """Serves each HTML page with `script` run before the page's own (for a browser whose driver has no
    way to run a script before a page's)."""
    script = ""

    def send_head(self):
        path = self.translate_path(self.path)
        if not path.endswith(".html") or not os.path.isfile(path):
            return super().send_head()
        body = open(path, "rb").read().replace(b"<head>", b"<head><script>" + self.script.encode() + b"</script>", 1)
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        return io.BytesIO(body)


def injecting(script):
    """A request handler class that runs `script` in each HTML page before the page's own scripts."""
    return type("Injecting", (_InjectingHandler,), {"script": script})


class Server:
    """`site` served on 127.0.0.1 at a free port by `handler` (a request handler class), until stop()."""

    def __init__(self, site, handler=_QuietHandler):
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=site))
        self.url = "http://127.0.0.1:%d" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()
        self.running = True

    def stop(self):
        if self.running:
            self.running = False
            self.httpd.shutdown()
            self.httpd.server_close()


@contextlib.contextmanager
def serve(site, handler=_QuietHandler):
    """Serves `site` on 127.0.0.1 at a free port; yields the base URL."""
    server = Server(site, handler)
    try:
        yield server.url
    finally:
        server.stop()


class Page:
    """One browser tab: protocol calls, events, and helpers for the program pages."""

    def __init__(self, ws, port=None):
        self.ws = ws
        self.port = port  # the browser's DevTools port
        self.next_id = 0
        self.events = []
        self.console = []

    async def call(self, method, session=None, **params):
        """Calls `method` on the page, or on the target attached as `session` (flat sessions)."""
        self.next_id += 1
        my_id = self.next_id
        message = {"id": my_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        await self.ws.send(json.dumps(message))
        while True:
            msg = json.loads(await self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise RuntimeError("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})
            if msg.get("method") == "Runtime.consoleAPICalled":
                self.console.append(" ".join(str(a.get("value", "")) for a in msg["params"]["args"]))
            elif msg.get("method") == "Runtime.exceptionThrown":
                self.console.append("exception: " + json.dumps(msg["params"]["exceptionDetails"])[:500])
            self.events.append(msg)

    async def eval(self, expression, await_promise=False):
        r = await self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                            awaitPromise=await_promise)
        if "exceptionDetails" in r:
            raise RuntimeError("page script failed: %s" % json.dumps(r["exceptionDetails"])[:800])
        return r["result"].get("value")

    async def wait_for(self, expression, what, limit=60.0):
        """Waits until `expression` is truthy. The limit only stops a hung page; it is no measurement."""
        end = time.monotonic() + limit
        while time.monotonic() < end:
            value = await self.eval(expression)
            if value:
                return value
            await asyncio.sleep(0.02)
        raise AssertionError("timed out waiting for %s; console: %s" % (what, self.console[-10:]))

    async def settle(self):
        """Lets the page run everything the last input started, and paint."""
        await self.eval("new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)))", await_promise=True)

    async def open(self, url, before_load=None):
        await self.call("Page.enable")
        await self.call("Runtime.enable")
        if before_load:
            await self.call("Page.addScriptToEvaluateOnNewDocument", source=before_load)
        await self.call("Page.navigate", url=url)
        await self.wait_for("window.tkPage && tkPage.firstPicture !== null", "the first picture")
        await self.settle()

    async def canvas_rect(self, selector="#window-host canvas"):
        return await self.eval(
            "(() => { const r = document.querySelector(%s).getBoundingClientRect();"
            " return {left: r.left, top: r.top, width: r.width, height: r.height}; })()" % json.dumps(selector))

    async def pixels(self, selector="#window-host canvas"):
        """The canvas as (width, height, rows of (r, g, b))."""
        data = await self.eval(
            "(() => { const c = document.querySelector(%s);"
            " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;"
            " let s = ''; for (let i = 0; i < d.length; i += 32768)"
            "   s += String.fromCharCode.apply(null, d.subarray(i, i + 32768));"
            " return {w: c.width, h: c.height, b: btoa(s)}; })()" % json.dumps(selector))
        raw = base64.b64decode(data["b"])
        w, h = data["w"], data["h"]
        rows = [[tuple(raw[(y * w + x) * 4:(y * w + x) * 4 + 3]) for x in range(w)] for y in range(h)]
        return w, h, rows

    async def mouse(self, kind, x, y, button="none", buttons=0):
        await self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button, buttons=buttons,
                        clickCount=1 if kind != "mouseMoved" else 0)

    # The calls every engine's page answers (tests/web/engines.py): a pointer's move, press or release
    # ("move", "down", "up") at CSS pixel (x, y), by the mouse's left button or by a finger.
    async def pointer(self, kind, x, y, touch=False):
        if touch:
            if not getattr(self, "touch_on", False):
                await self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
                self.touch_on = True
            if kind == "move" and not getattr(self, "finger_down", False):
                return  # a finger off the screen has no place
            self.finger_down = kind != "up"
            await self.call("Input.dispatchTouchEvent",
                            type={"down": "touchStart", "move": "touchMove", "up": "touchEnd"}[kind],
                            touchPoints=[] if kind == "up" else [{"x": x, "y": y}])
            return
        held = getattr(self, "held", False)
        if kind == "down":
            self.held = True
            await self.mouse("mousePressed", x, y, "left", 1)
        elif kind == "up":
            self.held = False
            await self.mouse("mouseReleased", x, y, "left", 0)
        else:
            await self.mouse("mouseMoved", x, y, "left" if held else "none", 1 if held else 0)

    async def choose_file(self, selector, path):
        doc = await self.call("DOM.getDocument")
        node = await self.call("DOM.querySelector", nodeId=doc["root"]["nodeId"], selector=selector)
        await self.call("DOM.setFileInputFiles", nodeId=node["nodeId"], files=[os.path.abspath(path)])

    async def screenshot(self):
        """The viewport as PNG bytes, in device pixels."""
        return base64.b64decode((await self.call("Page.captureScreenshot", format="png"))["data"])

    async def set_viewport(self, width, height, scale=1, mobile=False):
        """A screen of `width` x `height` CSS pixels at `scale` device pixels each; `mobile`: a phone's
        (touch, and the page's viewport meta tag in force)."""
        await self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                        mobile=mobile, screenOrientation={"type": "portraitPrimary" if height >= width
                                                          else "landscapePrimary", "angle": 0 if height >= width else 90})
        if mobile:
            await self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
            self.touch_on = True

    async def key(self, name):
        """Presses and releases a key: "Enter", "Escape", "Space", "Tab", an arrow ("Left"), "F2" or a
        letter, with "Shift+", "Ctrl+" or "Alt+" before it ("Ctrl+Shift+Z"); case does not matter."""
        *held, base = name.lower().split("+")
        modifiers = sum({"alt": 1, "ctrl": 2, "shift": 8}[m] for m in held)
        named = {"enter": ("Enter", "Enter", 13, "\r"), "escape": ("Escape", "Escape", 27, ""),
                 "space": (" ", "Space", 32, " "), "tab": ("Tab", "Tab", 9, ""),
                 "left": ("ArrowLeft", "ArrowLeft", 37, ""), "up": ("ArrowUp", "ArrowUp", 38, ""),
                 "right": ("ArrowRight", "ArrowRight", 39, ""), "down": ("ArrowDown", "ArrowDown", 40, ""),
                 "f2": ("F2", "F2", 113, "")}
        if base in named:
            key, code, number, text = named[base]
        elif len(base) == 1 and "a" <= base <= "z":
            key = base.upper() if modifiers & 8 else base
            code, number, text = "Key" + base.upper(), ord(base.upper()), key
        else:
            raise ValueError("no key %r" % name)
        if modifiers & 3:
            text = ""  # with Ctrl or Alt a key types nothing
        common = dict(key=key, code=code, windowsVirtualKeyCode=number, nativeVirtualKeyCode=number,
                      modifiers=modifiers)
        await self.call("Input.dispatchKeyEvent", type="keyDown", text=text, **common)
        await self.call("Input.dispatchKeyEvent", type="keyUp", **common)


@contextlib.asynccontextmanager
async def browser_session(page):
    """The browser's own DevTools endpoint (every target, service workers among them), as a Page."""
    info = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/version" % page.port))
    async with websockets.connect(info["webSocketDebuggerUrl"], max_size=None) as ws:
        yield Page(ws, page.port)


@contextlib.asynccontextmanager
async def chromium(scale=1):
    """A fresh headless Chromium with a private profile; yields a Page on its first tab."""
    profile = tempfile.mkdtemp(prefix="tk-chromium-")
    proc = subprocess.Popen([CHROMIUM, *flags(scale), "--user-data-dir=" + profile, "--remote-debugging-port=0",
                             "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        port_file = os.path.join(profile, "DevToolsActivePort")
        end = time.monotonic() + 60
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if proc.poll() is not None or time.monotonic() > end:
                raise RuntimeError("chromium did not start (%s)" % CHROMIUM)
            await asyncio.sleep(0.05)
        port = open(port_file).read().split()[0]
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%s/json/list" % port))
        url = next(t["webSocketDebuggerUrl"] for t in targets if t["type"] == "page")
        async with websockets.connect(url, max_size=None) as ws:
            yield Page(ws, port)
    finally:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        shutil.rmtree(profile, ignore_errors=True)


def read_bmp(path):
    """A 24-bit BMP (the headless back end's screenshot) as (width, height, rows of (r, g, b))."""
    data = open(path, "rb").read()
    offset = int.from_bytes(data[10:14], "little")
    w = int.from_bytes(data[18:22], "little", signed=True)
    h = int.from_bytes(data[22:26], "little", signed=True)
    bpp = int.from_bytes(data[28:30], "little")
    if bpp != 24:
        raise ValueError("%s: expected a 24-bit picture, got %d bits" % (path, bpp))
    stride = (w * 3 + 3) & ~3
    rows = []
    for y in range(abs(h)):
        src = y if h < 0 else abs(h) - 1 - y
        base = offset + src * stride
        rows.append([(data[base + 3 * x + 2], data[base + 3 * x + 1], data[base + 3 * x]) for x in range(w)])
    return w, abs(h), rows


def unscaled(picture, k):
    """A canvas of k x k device pixels per window pixel as window pixels; a block that is not one
    colour (a blurred or misplaced picture) is an error."""
    w, h, rows = picture
    if k == 1:
        return picture
    if w % k or h % k:
        raise AssertionError("a %dx%d canvas is no whole multiple of %d" % (w, h, k))
    out = []
    for y in range(0, h, k):
        row = []
        for x in range(0, w, k):
            block = {rows[y + dy][x + dx] for dy in range(k) for dx in range(k)}
            if len(block) != 1:
                raise AssertionError("device pixels of window pixel (%d,%d) differ: %s" % (x // k, y // k, block))
            row.append(block.pop())
        out.append(row)
    return w // k, h // k, out


def differences(a, b):
    """Where two pictures differ: a description, or None when they are the same pixel for pixel."""
    (aw, ah, arows), (bw, bh, brows) = a, b
    if (aw, ah) != (bw, bh):
        return "sizes differ: %dx%d against %dx%d" % (aw, ah, bw, bh)
    diff = [(x, y) for y in range(ah) for x in range(aw) if arows[y][x] != brows[y][x]]
    if not diff:
        return None
    xs, ys = [p[0] for p in diff], [p[1] for p in diff]
    x, y = diff[0]
    return "%d pixels differ within (%d,%d)-(%d,%d); first at (%d,%d): %s against %s" % (
        len(diff), min(xs), min(ys), max(xs), max(ys), x, y, arows[y][x], brows[y][x])
