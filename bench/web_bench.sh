#!/usr/bin/env bash
# The browser build's sizes and start-up: each program's wasm gzipped, and its first picture after
# navigation in headless Chromium against a floor page (a canvas of the same size filled by script),
# runs interleaved, medians printed in the rows bench/startup.sh prints; idle ticks are the page's
# main-thread task time over 2 s with nothing to do (from 1 s after it), in 10 ms ticks.
# Usage: bench/web_bench.sh [-n RUNS] [SITE_DIR]   (the site from `make web`, build-web/site by default)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
reps=9
if [ "${1:-}" = "-n" ]; then reps=$2; shift 2; fi
site="${1:-$here/build-web/site}"
for f in tileslide picjigsaw bmpshow; do
  [ -f "$site/$f.wasm" ] || { echo "The site is not built: there is no $site/$f.wasm (make web)." >&2; exit 1; }
done
exec /usr/bin/python3 - "$here" "$site" "$reps" <<'PY'
import asyncio, gzip, os, shutil, statistics, sys, tempfile
here, site, reps = sys.argv[1], sys.argv[2], int(sys.argv[3])
sys.path.insert(0, os.path.join(here, "tests", "web"))
import browser

SIZES = {"tileslide": (270, 261), "picjigsaw": (600, 367), "bmpshow": (688, 453)}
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
    await page.open(url)
    first = await page.eval("tkPage.firstPicture")
    # A second for what loading leaves behind (the engine's optimising compile of the wasm), then idle.
    await asyncio.sleep(1)
    before = await metrics(page)
    await asyncio.sleep(2)
    after = await metrics(page)
    idle_ticks = round((after["TaskDuration"] - before["TaskDuration"]) * 100)
    return first, after["JSHeapTotalSize"] / 2**20, idle_ticks


async def main():
    work = tempfile.mkdtemp(prefix="tk-web-bench-")
    try:
        for name in os.listdir(site):
            os.symlink(os.path.join(site, name), os.path.join(work, name))
        pages = []
        for prog, (w, h) in SIZES.items():
            floor = "floor_%dx%d.html" % (w, h)
            with open(os.path.join(work, floor), "w") as f:
                f.write(FLOOR % (w, h))
            pages += [("web/" + floor.replace(".html", ""), floor), ("web/" + prog, prog + ".html")]
        results = {label: [] for label, _ in pages}
        with browser.serve(work) as base:
            async with browser.chromium() as page:
                await page.call("Performance.enable")
                for _ in range(reps):
                    for label, path in pages:
                        results[label].append(await measure(page, base + "/" + path))
        print("First picture after navigation in headless Chromium, %d runs each, interleaved; idle page over 2 s;"
              " %d CPUs, load %s" % (reps, os.cpu_count(), " ".join(open("/proc/loadavg").read().split()[:3])))
        width = max(len(label) for label in results)
        print("%-*s %10s %7s %10s %7s %11s" % (width, "command", "start ms", "ratio", "peak MiB", "ratio", "idle ticks"))
        floor = None
        for label, runs in results.items():
            ms = statistics.median(r[0] for r in runs)
            mib = statistics.median(r[1] for r in runs)
            ticks = max(r[2] for r in runs)
            if "floor_" in label:
                floor = (ms, mib)
            print("%-*s %10.1f %6.2fx %10.1f %6.2fx %11d" % (width, label, ms, ms / floor[0], mib, mib / floor[1], ticks))
        print()
        print("%-*s %10s %7s" % (width, "wasm", "gzip KiB", "goal"))
        for prog in SIZES:
            data = open(os.path.join(site, prog + ".wasm"), "rb").read()
            print("%-*s %10.1f %7s" % (width, "web/" + prog + ".wasm", len(gzip.compress(data, 9)) / 1024, "<= 600"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


asyncio.run(main())
PY
