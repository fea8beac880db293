#!/usr/bin/env python3
"""A program's page starts again with the network off, once visited: the service worker's cache.

In headless Chromium: the first visit, until the site's service worker controls the page; then the
network goes off through the DevTools protocol (for the page and for the service worker) and the HTTP
server stops; the page is reloaded, and its first picture (for bmpshow, the picture a press reads)
must equal the headless back end's, pixel for pixel.
Usage: offline_test.py PROGRAM --site build-web/site --bin build/bin --clock libtk_fixed_clock.so
"""
import argparse
import asyncio
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program", choices=sorted(STEPS))
    parser.add_argument("--site", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--clock", required=True)
    args = parser.parse_args()
    if not os.path.exists(os.path.join(args.site, "sw.js")):
        sys.exit("%s is not built: run `make web` first" % os.path.join(args.site, "sw.js"))
    asyncio.run(run(args.program, args))


if __name__ == "__main__":
    main()
