#!/usr/bin/env python3
"""A program's page starts again with the network off, once visited: the service worker's cache.

In headless Chromium: the first visit, until the site's service worker controls the page (and Chromium
finds the page installable as an app, by its manifest); then the
network goes off through the DevTools protocol (for the page and for the service worker) and the HTTP
server stops; the page is reloaded, and its first picture (for bmpshow, the picture a press reads)
must equal the headless back end's, pixel for pixel.
With --update, a new version of the site replaces the files the first visit cached.
Usage: offline_test.py PROGRAM --site build-web/site --bin build/bin --clock libtk_fixed_clock.so [--update]
"""
import asyncio
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import engines  # noqa: E402
import page_test  # noqa: E402

# What is shown after the reload: the first picture, or for bmpshow the picture a press on the button
# reads from the page's preloaded drive.
STEPS = {
    "tileslide": [],
    "picjigsaw": [],
    "bmpshow": [("move", 304, 100), ("down", 304, 100), ("up", 304, 100)],
}
OFFLINE = dict(offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)


async def network_off(page):
    """Switches the network off for the page and for the site's service worker."""
    await page.call("Network.enable")
    await page.call("Network.emulateNetworkConditions", **OFFLINE)
    async with browser.browser_session(page) as session:
        targets = (await session.call("Target.getTargets"))["targetInfos"]
        workers = [t for t in targets if t["type"] == "service_worker" and t["url"].endswith("/sw.js")]
        assert workers, "no service worker among the browser's targets: %s" % [t["type"] for t in targets]
        for worker in workers:
            attached = await session.call("Target.attachToTarget", targetId=worker["targetId"], flatten=True)
            await session.call("Network.enable", session=attached["sessionId"])
            await session.call("Network.emulateNetworkConditions", session=attached["sessionId"], **OFFLINE)
        # The emulation lasts while a session is attached: keep this one open until the page has loaded.
        yield_to = asyncio.get_running_loop().create_future()
        page.keep_offline = yield_to
        await yield_to


async def run(program, args):
    with tempfile.TemporaryDirectory(prefix="tk-web-offline-") as workdir:
        server = browser.Server(args.site)
        try:
            async with browser.chromium() as page:
                page.program = program
                page.scale = 1
                await page.open("%s/%s.html" % (server.url, program), before_load=page_test.FIXED_CLOCK_JS)
                await page.wait_for("navigator.serviceWorker.controller !== null",
                                    "the service worker to control the page")
                # Chromium finds the page installable as an app: its manifest, icons and service worker.
                manifest = await page.call("Page.getAppManifest")
                assert manifest.get("url", "").endswith("/%s.webmanifest" % program) and not manifest["errors"], \
                    "the page's manifest: %s" % manifest
                errors = (await page.call("Page.getInstallabilityErrors"))["installabilityErrors"]
                assert not errors, "Chromium cannot install the page: %s" % errors
                page.keep_offline = None
                offline = asyncio.ensure_future(network_off(page))
                while page.keep_offline is None:
                    if offline.done():
                        offline.result()
                    await asyncio.sleep(0.02)
                server.stop()
                probe = await page.eval("fetch('%s/network-probe', {cache: 'no-store'}).then(() => 'answered',"
                                        " () => 'failed')" % server.url, await_promise=True)
                assert probe == "failed", "the network still answers the page"
                await page.eval("window.tkBeforeReload = true")
                await page.call("Page.reload")
                await page.wait_for("!window.tkBeforeReload && window.tkPage && tkPage.firstPicture !== null",
                                    "the first picture after the reload, offline")
                await page.settle()
                failure = await page.eval("document.getElementById('failure').hidden ? '' :"
                                          " document.getElementById('failure').textContent")
                assert not failure, "the page failed offline: %s" % failure
                await page_test.drive(page, STEPS[program])
                reference = page_test.headless_pixels(program, args, STEPS[program], None, workdir)[0]
                page_test.check("offline, after the reload", await page_test.window_pixels(page), reference)
                page.keep_offline.set_result(None)
                await offline
        finally:
            server.stop()
    print("%s: the page starts again offline, as the headless back end draws it" % program)


async def run_engine(program, args):
    """The same in a browser whose automation emulates no network (Firefox, WebKitGTK): the site's server
    stops, so that nothing but the service worker can answer the reload."""
    handler = [browser.injecting(page_test.FIXED_CLOCK_JS)] if args.engine == "webkit" else []
    with tempfile.TemporaryDirectory(prefix="tk-web-offline-") as workdir:
        server = browser.Server(args.site, *handler)
        try:
            async with engines.launch(args.engine) as page:
                page.program = program
                page.scale = 1
                await page.open("%s/%s.html" % (server.url, program), before_load=page_test.FIXED_CLOCK_JS)
                await page.wait_for("navigator.serviceWorker.controller !== null",
                                    "the service worker to control the page")
                server.stop()
                probe = await page.eval("fetch('%s/network-probe', {cache: 'no-store'}).then(() => 'answered',"
                                        " () => 'failed')" % server.url, await_promise=True)
                assert probe == "failed", "the server still answers the page"
                await page.eval("window.tkBeforeReload = true")
                await page.reload()
                await page.wait_for("!window.tkBeforeReload && window.tkPage && tkPage.firstPicture !== null",
                                    "the first picture after the reload, offline")
                await page.settle()
                failure = await page.eval("document.getElementById('failure').hidden ? '' :"
                                          " document.getElementById('failure').textContent")
                assert not failure, "the page failed offline: %s" % failure
                await page_test.drive(page, STEPS[program])
                reference = page_test.headless_pixels(program, args, STEPS[program], None, workdir)[0]
                page_test.check("offline, after the reload", await page_test.window_pixels(page), reference)
        finally:
            server.stop()
    print("%s: the page starts again offline in %s, as the headless back end draws it" % (program, args.engine))


CACHES = "caches.keys().then(k => k.filter(n => n.startsWith('tk-site-')))"


async def cached_text(page, cache, name):
    return await page.eval("caches.open(%r).then(c => c.match(%r)).then(r => r ? r.text() : null)" % (cache, name),
                           await_promise=True)


async def update(program, args):
    """A new version of the site reaches a visited page: at the next load the browser installs the new
    worker, whose cache holds the page's new files, and the old cache is gone."""
    with tempfile.TemporaryDirectory(prefix="tk-web-update-") as site:
        for name in os.listdir(args.site):
            if name not in ("sw.js", "page.css"):
                os.symlink(os.path.join(os.path.abspath(args.site), name), os.path.join(site, name))
        for name in ("sw.js", "page.css"):
            with open(os.path.join(args.site, name)) as f, open(os.path.join(site, name), "w") as out:
                out.write(f.read())
        server = browser.Server(site)
        try:
            async with browser.chromium() as page:
                url = "%s/%s.html" % (server.url, program)
                await page.open(url)
                await page.wait_for("navigator.serviceWorker.controller !== null", "the service worker")
                old = await page.eval(CACHES, await_promise=True)
                assert len(old) == 1, "caches after the first visit: %s" % old
                # The new version: another page.css, and so another hash in the worker's cache name.
                with open(os.path.join(site, "page.css"), "a") as f:
                    f.write("/* the new version */\n")
                with open(os.path.join(site, "sw.js")) as f:
                    worker = f.read()
                version = old[0][len("tk-site-"):]
                new = "tk-site-0123456789abcdef"
                assert "'%s'" % version in worker, "no version %s in sw.js" % version
                with open(os.path.join(site, "sw.js"), "w") as f:
                    f.write(worker.replace("'%s'" % version, "'0123456789abcdef'"))
                await page.eval("window.tkBeforeReload = true")
                await page.call("Page.reload")
                await page.wait_for("!window.tkBeforeReload && window.tkPage && tkPage.firstPicture !== null",
                                    "the first picture after the reload")
                for _ in range(300):
                    kept = await page.eval(CACHES, await_promise=True)
                    if kept == [new]:
                        break
                    await asyncio.sleep(0.1)
                assert kept == [new], "caches after the update: %s" % kept
                css = await cached_text(page, new, "page.css")
                assert css and "the new version" in css, "the new cache holds the old page.css"
                for name in ("%s.html" % program, "%s.wasm" % program, "%s.data" % program):
                    assert await page.eval("caches.open(%r).then(c => c.match(%r)).then(r => !!r)" % (new, name),
                                           await_promise=True), "%s is not in the new cache" % name
        finally:
            server.stop()
    print("%s: an update of the site replaces the cached files" % program)


def main():
    def more(parser):
        parser.add_argument("--update", action="store_true", help="check that an update replaces the cached files")
        parser.add_argument("--engine", choices=engines.ENGINES, default="chromium")
    args = page_test.program_arguments(STEPS, "sw.js", more)
    if args.engine != "chromium":
        asyncio.run(run_engine(args.program, args))
    else:
        asyncio.run(update(args.program, args) if args.update else run(args.program, args))

if __name__ == "__main__":
    main()
