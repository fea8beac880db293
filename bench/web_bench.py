"""The browser pages' bytes and start-up against floor pages in headless Chromium; bench/web_bench.sh runs it.

usage: web_bench.py REPO SITE_DIR ROUNDS   (REPO the repository, for tests/web/browser.py)

Prints the table and the @row lines that bench/web_bench.sh describes.
"""
import asyncio, gzip, http.server, os, re, shutil, statistics, sys, tempfile, threading, time
here, site, reps = sys.argv[1], sys.argv[2], int(sys.argv[3])
sys.path.insert(0, os.path.join(here, "tests", "web"))
import browser


def window_sizes():
    """{program: (width, height)} for each program of programs/list: its WINDOW_SIZE fact."""
    programs = os.path.join(here, "programs")
    sizes = {}
    for name in open(os.path.join(programs, "list")).read().splitlines():
        if not name or name.startswith("#"):
            continue
        with open(os.path.join(programs, name, "program.cmake")) as f:
            m = re.search(r"^set\(WINDOW_SIZE (\d+)x(\d+)\)$", f.read(), re.M)
        if not m:
            sys.exit("programs/%s/program.cmake gives no WINDOW_SIZE (WIDTHxHEIGHT)." % name)
        sizes[name] = (int(m.group(1)), int(m.group(2)))
    return sizes


SIZES = window_sizes()
FIRST_PICTURE_GOAL_MS = 500
WASM_GOAL_KB = 600
# What a cold load of each page may transfer, gzipped, in KB of 1000 bytes (a page without one: no goal).
TRANSFER_GOAL_KB = {"tileslide": 300, "picjigsaw": 550, "bmpshow": 450}
IDLE_S = 2
QUIET_S = 0.5  # a load has ended when the server has had nothing to do for this long
WARM_LOADS = 3


class _Counted:
    """The socket writer of one request, adding what it writes to its server's count."""

    def __init__(self, inner, server):
        self.inner, self.server = inner, server

    def write(self, data):
        with self.server.lock:
            self.server.sent += len(data)
            self.server.last = time.monotonic()
        return self.inner.write(data)

    def __getattr__(self, name):
        return getattr(self.inner, name)


class GzipHandler(http.server.SimpleHTTPRequestHandler):
    """Serves the site as a plain static server does (Last-Modified, "not modified" answers, no
    Cache-Control), each file gzipped (-9) when the browser accepts it, and counts every byte it sends,
    headers included."""
    extensions_map = browser._QuietHandler.extensions_map
    packed = {}

    def log_message(self, *args):
        pass

    def setup(self):
        super().setup()
        self.wfile = _Counted(self.wfile, self.server)

    def do_GET(self):
        with self.server.lock:
            self.server.busy += 1
        try:
            self.answer()
        finally:
            with self.server.lock:
                self.server.busy -= 1
                self.server.last = time.monotonic()

    def answer(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        if not os.path.isfile(path):
            self.send_error(404)
            return
        modified = self.date_time_string(int(os.stat(path).st_mtime))
        if self.headers.get("If-Modified-Since") == modified:
            self.send_response(304)
            self.send_header("Last-Modified", modified)
            self.end_headers()
            return
        with open(path, "rb") as f:
            body = f.read()
        packed = "gzip" in self.headers.get("Accept-Encoding", "")
        if packed:
            key = (path, modified, len(body))
            if key not in GzipHandler.packed:
                GzipHandler.packed[key] = gzip.compress(body, 9)
            body = GzipHandler.packed[key]
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        if packed:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Last-Modified", modified)
        self.end_headers()
        self.wfile.write(body)


def counting_server(work):
    server = browser.Server(work, GzipHandler)
    server.httpd.lock = threading.Lock()
    server.httpd.sent, server.httpd.busy, server.httpd.last = 0, 0, time.monotonic()
    return server


async def quiet(httpd):
    """Waits until the server has answered everything and had nothing to do for QUIET_S."""
    while True:
        with httpd.lock:
            idle = httpd.busy == 0 and time.monotonic() - httpd.last >= QUIET_S
        if idle:
            return
        await asyncio.sleep(0.05)


async def forget(page, base):
    """Forgets everything the browser keeps of the site: its HTTP cache, service workers, caches."""
    await page.call("Network.clearBrowserCache")
    await page.call("Storage.clearDataForOrigin", origin=base, storageTypes="all")
FLOOR = """<!doctype html><html><head><meta charset="utf-8"><link rel="stylesheet" href="page.css"></head>
<body><main><div id="window-host"><canvas width="%d" height="%d"></canvas></div></main><script>
window.tkPage = {firstPicture: null};
const c = document.querySelector('canvas'), g = c.getContext('2d', {alpha: false});
g.fillStyle = '#c0c0c0'; g.fillRect(0, 0, c.width, c.height);
tkPage.firstPicture = performance.now();
</script></body></html>"""


async def metrics(page):
    m = await page.call("Performance.getMetrics")
    return {x["name"]: x["value"] for x in m["metrics"]}


async def measure(page, url, base):
    """(first picture ms, JS heap MiB, idle ticks) of one cold page load."""
    await page.call("Page.navigate", url="about:blank")
    await forget(page, base)
    await page.open(url)
    first = await page.eval("tkPage.firstPicture")
    await asyncio.sleep(1)
    before = await metrics(page)
    await asyncio.sleep(IDLE_S)
    after = await metrics(page)
    idle_ticks = round((after["TaskDuration"] - before["TaskDuration"]) * 100)
    return first, after["JSHeapTotalSize"] / 2**20, idle_ticks


def row(*fields):
    print("@row\t" + "\t".join(str(f).replace("\t", " ") for f in fields))


def spread(ratios):
    return "%.2f-%.2fx" % (min(ratios), max(ratios))


async def transfer(page, server, prog, offline):
    """(KB sent up to the first picture, KB sent in all, first picture ms of each warm load): a cold
    load of the page, up to the service worker's caching when the site has one, then WARM_LOADS
    loads again (from that cache, or from the browser's HTTP cache)."""
    base = server.url
    await page.call("Page.navigate", url="about:blank")
    await forget(page, base)
    await quiet(server.httpd)
    with server.httpd.lock:
        server.httpd.sent = 0
    await page.open(base + "/" + prog + ".html")
    at_picture = server.httpd.sent
    if offline:
        await page.wait_for("navigator.serviceWorker.controller !== null", "the service worker")
    await quiet(server.httpd)
    total = server.httpd.sent
    warm = []
    for _ in range(WARM_LOADS):
        await page.call("Page.navigate", url="about:blank")
        await page.open(base + "/" + prog + ".html")
        warm.append(await page.eval("tkPage.firstPicture"))
    return at_picture / 1000, total / 1000, warm


async def run(work):
    rounds = {prog: [] for prog in SIZES}  # per round: (floor result, program result)
    sent = {}
    offline = os.path.exists(os.path.join(work, "sw.js"))
    server = counting_server(work)
    try:
        base = server.url
        async with browser.chromium() as page:
            await page.call("Performance.enable")
            await page.call("Network.enable")
            # One load left uncounted: the browser's own first navigation is neither page's cost.
            await page.open(base + "/floor_%dx%d.html" % next(iter(SIZES.values())))
            for prog in SIZES:
                sent[prog] = await transfer(page, server, prog, offline)
            for r in range(reps):
                for prog, (w, h) in SIZES.items():
                    urls = [base + "/floor_%dx%d.html" % (w, h), base + "/" + prog + ".html"]
                    if r % 2:
                        urls.reverse()
                    got = [await measure(page, u, base) for u in urls]
                    rounds[prog].append(tuple(got[::-1]) if r % 2 else tuple(got))
    finally:
        server.stop()
    return rounds, sent, offline


def report(rounds, sent, offline):
    print("Bytes of a cold page load, as sent gzipped (-9) by the bench's server, headers included%s:"
          % (", up to the service worker's caching" if offline else ""))
    print("%-10s %12s %10s %8s %16s" % ("page", "at picture", "in all", "goal", "warm first ms"))
    for prog, (at_picture, total, warm) in sent.items():
        goal = TRANSFER_GOAL_KB.get(prog)
        print("%-10s %9.1f KB %7.1f KB %8s %16s" % (prog, at_picture, total, "%d KB" % goal if goal else "-",
                                                   " ".join("%.0f" % w for w in warm)))
        row(prog + " in the browser cold load, KB sent gzipped", "%.1f KB" % total, "-", "-",
            "%.1f KB by the first picture" % at_picture, "<= %d KB" % goal if goal else "-",
            ("ok" if total <= goal else "MISS") if goal else "-")
        row(prog + " in the browser first picture, visit again (%s)" %
            ("service worker's cache" if offline else "HTTP cache"), "%.1f ms" % statistics.median(warm),
            "-", "-", "%.0f-%.0f ms" % (min(warm), max(warm)), "-", "-")
    print()
    print("First picture after a cold navigation in headless Chromium, %d rounds, idle page over %d s; %d CPUs, load %s"
          % (reps, IDLE_S, os.cpu_count(), " ".join(open("/proc/loadavg").read().split()[:3])))
    print("%-10s %10s %10s %7s %10s %10s %7s %11s %9s" % ("page", "first ms", "floor ms", "ratio", "heap MiB",
                                                         "floor MiB", "ratio", "idle ticks", "wasm KB"))
    for prog, runs in rounds.items():
        first = [p[0] for _, p in runs]
        floor_first = [f[0] for f, _ in runs]
        heap = [p[1] for _, p in runs]
        floor_heap = [f[1] for f, _ in runs]
        ticks = max(p[2] for _, p in runs)
        floor_ticks = max(f[2] for f, _ in runs)
        r_first = [p[0] / f[0] for f, p in runs if f[0] > 0]
        r_heap = [p[1] / f[1] for f, p in runs if f[1] > 0]
        with open(os.path.join(site, prog + ".wasm"), "rb") as f:
            kb = len(gzip.compress(f.read(), 9)) / 1000
        ms, fms = statistics.median(first), statistics.median(floor_first)
        mib, fmib = statistics.median(heap), statistics.median(floor_heap)
        print("%-10s %10.1f %10.1f %6.2fx %10.1f %10.1f %6.2fx %11d %9.1f" % (
            prog, ms, fms, statistics.median(r_first), mib, fmib, statistics.median(r_heap), ticks, kb))

        name = prog + " in the browser"
        verdict = "ok" if ms <= FIRST_PICTURE_GOAL_MS else "MISS"
        if min(first) <= FIRST_PICTURE_GOAL_MS <= max(first):
            verdict += " (goal within rounds' %.0f-%.0f ms)" % (min(first), max(first))
        row(name + " first picture after navigation, wall / floor page", "%.1f ms" % ms, "%.1f ms" % fms,
            "%.2fx" % statistics.median(r_first), spread(r_first), "<= %d ms" % FIRST_PICTURE_GOAL_MS, verdict)
        row(name + " JS heap / floor page", "%.1f MiB" % mib, "%.1f MiB" % fmib, "%.2fx" % statistics.median(r_heap),
            spread(r_heap), "-", "-")
        row(name + " main-thread ticks over %d s idle" % IDLE_S, ticks, floor_ticks, "-", "highest of %d" % len(runs), "0",
            "ok" if ticks == 0 else "MISS")
        row(prog + ".wasm gzipped (-9)", "%.1f KB" % kb, "-", "-", "-", "<= %d KB" % WASM_GOAL_KB,
            "ok" if kb <= WASM_GOAL_KB else "MISS")


def main():
    work = tempfile.mkdtemp(prefix="tk-web-bench-")
    try:
        for name in os.listdir(site):
            os.symlink(os.path.join(os.path.abspath(site), name), os.path.join(work, name))
        for w, h in SIZES.values():
            with open(os.path.join(work, "floor_%dx%d.html" % (w, h)), "w") as f:
                f.write(FLOOR % (w, h))
        report(*asyncio.run(run(work)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
