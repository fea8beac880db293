#!/usr/bin/env python3
"""The pages' own controls are pointer targets of at least 24 x 24 CSS px (WCAG 2.2, 2.5.8): the links,
the file chooser and a box's close button, on a phone and on a desktop screen. A target is measured by
where the browser sends a press: every point of the 24 x 24 square around its middle must land on it.
The screen-reader mirror's buttons, out of sight, are no pointer targets and are left out.
Usage: targets_test.py --site build-web/site [--engine E]
"""
import argparse
import asyncio
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import engines  # noqa: E402
import page_test  # noqa: E402

PAGES = ["index", "tileslide", "picjigsaw", "bmpshow"]
SCREENS = [(360, 640, 3, True), (1024, 768, 1, False)]

# Each visible control within the element SCOPE (the page, or the open box, which covers the page):
# the points of the square around its middle that a press does not reach it at.
MISSES = """(() => {
  const out = [];
  const controls = [...document.querySelector(SCOPE).querySelectorAll('a[href], input, button, select, textarea')]
      .filter(el => !el.closest('.tk-mirror') && !el.closest('[hidden]') && el.getClientRects().length);
  for (const el of controls) {
    el.scrollIntoView({block: 'center', inline: 'center'});
    const r = el.getBoundingClientRect(), cx = r.left + r.width / 2, cy = r.top + r.height / 2;
    const missed = [];
    for (const dx of [-11.5, 0, 11.5]) for (const dy of [-11.5, 0, 11.5]) {
      const hit = document.elementFromPoint(cx + dx, cy + dy);
      if (!hit || !(hit === el || el.contains(hit))) missed.push([dx, dy, hit ? hit.tagName + '.' + hit.className : null]);
    }
    if (missed.length) out.push([el.tagName, el.className || el.id || el.textContent.trim().slice(0, 30), missed]);
  }
  window.scrollTo(0, 0);
  return [controls.length, out];
})()"""


async def open_box(page):
    """bmpshow's error box: a picture that cannot be read, and the button pressed (as a screen reader
    presses it)."""
    broken = json.dumps(list(page_test.BROKEN_BMP))
    await page.eval("tkPage.module.FS.writeFile('/drives/c/bitmap3.bmp', new Uint8Array(%s))" % broken)
    await page.eval("document.querySelector('#window-host .tk-mirror button').click()")
    await page.wait_for("!!document.querySelector('.tk-box:not([hidden]) .tk-close')", "the error box")


async def run(args):
    handler = [browser.injecting(page_test.FIXED_CLOCK_JS)] if args.engine == "webkit" else []
    failures, counted = [], {}
    with browser.serve(args.site, *handler) as base:
        async with engines.launch(args.engine) as page:
            page.scale = 1
            # WebKitGTK's driver sets neither a phone's density nor a width under MiniBrowser's least.
            for width, height, dpr, mobile in SCREENS[1:] if args.engine == "webkit" else SCREENS:
                await page.set_viewport(width, height, dpr, mobile)
                page.scale = max(1, int(dpr))
                for name in PAGES:
                    if name == "index":
                        await page.eval("location.href = %s" % json.dumps("%s/index.html" % base))
                        await page.wait_for("document.readyState === 'complete' && location.pathname.endsWith('index.html')",
                                            "the index page")
                    else:
                        await page.open("%s/%s.html" % (base, name), before_load=page_test.FIXED_CLOCK_JS)
                    scopes = [("the page", "body")]
                    for what, scope in scopes:
                        if what == "the page" and name == "bmpshow":
                            scopes.append(("its box", ".tk-box"))
                        if what == "its box":
                            await open_box(page)
                        count, misses = await page.eval(MISSES.replace("SCOPE", json.dumps(scope)))
                        counted[(name, width, what)] = count
                        for miss in misses:
                            failures.append("%s, %s at %dx%d: %s" % (name, what, width, height, miss))
    assert counted[("bmpshow", 1024, "the page")] == 2 and counted[("bmpshow", 1024, "its box")] == 1, \
        "bmpshow's link and chooser, its box's close button: %s" % counted
    assert not failures, "targets under 24 x 24 CSS px:\n" + "\n".join(failures)
    print("every control of the pages takes a press over 24 x 24 CSS px in %s" % args.engine)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--engine", choices=engines.ENGINES, default="chromium")
    asyncio.run(run(parser.parse_args()))


if __name__ == "__main__":
    main()
