"""The browser pages' start-up against floor pages in headless Chromium; bench/web_bench.sh runs it.

usage: web_bench.py REPO SITE_DIR ROUNDS   (REPO the repository, for tests/web/browser.py)

Prints the table and the @row lines that bench/web_bench.sh describes.
"""
import asyncio, gzip, os, shutil, statistics, sys, tempfile
here, site, reps = sys.argv[1], sys.argv[2], int(sys.argv[3])
sys.path.insert(0, os.path.join(here, "tests", "web"))
import browser

SIZES = {"tileslide": (270, 261), "picjigsaw": (600, 367), "bmpshow": (688, 453)}
FIRST_PICTURE_GOAL_MS = 500
WASM_GOAL_KB = 600
IDLE_S = 2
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


async def measure(page, url):
    """(first picture ms, JS heap MiB, idle ticks) of one page load."""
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


async def run(work):
    rounds = {prog: [] for prog in SIZES}  # per round: (floor result, program result)
    with browser.serve(work) as base:
        async with browser.chromium() as page:
            await page.call("Performance.enable")
            # One load left uncounted: the browser's own first navigation is neither page's cost.
            await page.open(base + "/floor_%dx%d.html" % SIZES["tileslide"])
            for r in range(reps):
                for prog, (w, h) in SIZES.items():
                    urls = [base + "/floor_%dx%d.html" % (w, h), base + "/" + prog + ".html"]
                    if r % 2:
                        urls.reverse()
                    got = [await measure(page, u) for u in urls]
                    rounds[prog].append(tuple(got[::-1]) if r % 2 else tuple(got))
    return rounds


def report(rounds):
    print("First picture after navigation in headless Chromium, %d rounds, idle page over %d s; %d CPUs, load %s"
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
        report(asyncio.run(run(work)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
