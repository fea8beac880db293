#!/usr/bin/env python3
"""A program's page on screens of every size: phones upright and turned, a small desktop, and screens
of 1.5, 2 and 3 device pixels per CSS pixel.

On each screen the whole window must show on the page, never larger than its natural size (a device
pixel a window pixel, at the whole number of device pixels per window pixel the screen allows) and
with its aspect kept. Where it fits at its natural size it shows so, and the screenshot holds the
headless back end's picture there pixel for pixel; where it does not it is shown as large as the page's
room allows, and its picture is still the window's. Turning the phone, and a larger screen, fit it
anew without a reload. The screenshots are written to --shots for a person to look at.
Usage: screens_test.py PROGRAM --site build-web/site --bin build/bin --clock libtk_fixed_clock.so
       [--engine E] [--shots DIR]
"""
import asyncio
import io
import os
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import engines  # noqa: E402
import page_test  # noqa: E402

# name, CSS width and height, device pixels per CSS pixel, a phone's (touch, the viewport tag).
SCREENS = [
    ("phone-360x640", 360, 640, 3, True),
    ("phone-390x844", 390, 844, 3, True),
    ("phone-640x360", 640, 360, 3, True),
    ("desktop-1024x768", 1024, 768, 1, False),
    ("dpr-1.5", 1280, 900, 1.5, False),
    ("dpr-2", 1280, 900, 2, False),
    ("dpr-3", 1280, 900, 3, False),
]
# How near the page's edge a window shown smaller than its natural size comes: it takes the room.
ROOM_SLACK = 30


async def geometry(page):
    return await page.eval(
        "(() => { const f = document.querySelector('#window-host .tk-window').getBoundingClientRect();"
        " const c = document.querySelector('#window-host canvas'), r = c.getBoundingClientRect();"
        " return {frame: [f.left, f.top, f.right, f.bottom], canvas: [r.left, r.top, r.width, r.height],"
        " pixels: [c.width, c.height], view: [document.documentElement.clientWidth,"
        " document.documentElement.clientHeight], dpr: devicePixelRatio}; })()")


def mean(pixels):
    n = len(pixels)
    return tuple(sum(p[i] for p in pixels) / n for i in range(3))


async def check_screen(page, name, reference, shots):
    """The window on the screen `name`: its size, place and picture; returns its geometry."""
    g = await geometry(page)
    width, height = reference[0], reference[1]
    dpr = g["dpr"]
    k = max(1, int(dpr + 1e-9))
    natural = (width * k / dpr, height * k / dpr)
    left, top, shown_w, shown_h = g["canvas"]
    fl, ft, fr, fb = g["frame"]
    vw, vh = g["view"]
    assert fl >= 0 and ft >= 0 and fr <= vw + 0.01 and fb <= vh + 0.01, \
        "%s: the window (%s) runs off the page (%dx%d)" % (name, g["frame"], vw, vh)
    assert g["pixels"] == [width * k, height * k], "%s: canvas of %s, not %d per window pixel" % (name, g["pixels"], k)
    # Natural: to within a third of a device pixel and layout's 64th of a CSS pixel (web_window.js, fit).
    near = 0.3 / dpr + 1 / 64
    assert shown_w <= natural[0] + near and shown_h <= natural[1] + near, \
        "%s: shown at %.1fx%.1f, larger than its natural %.1fx%.1f" % (name, shown_w, shown_h, *natural)
    # The aspect kept to the CSS pixel each side is rounded to.
    assert abs(shown_w * height - shown_h * width) <= max(width, height), \
        "%s: shown at %.1fx%.1f, not in the window's aspect %dx%d" % (name, shown_w, shown_h, width, height)
    png = await page.screenshot()
    if shots:
        os.makedirs(shots, exist_ok=True)
        with open(os.path.join(shots, "%s-%s-%s.png" % (page.program, page.engine, name)), "wb") as f:
            f.write(png)
    shot = Image.open(io.BytesIO(png)).convert("RGB")
    x0, y0 = round(left * dpr), round(top * dpr)
    if abs(shown_w - natural[0]) <= near and abs(shown_h - natural[1]) <= near:
        # At its natural size, pixel for pixel: each window pixel k x k device pixels of its colour, at
        # the canvas's place on the page rounded to a device pixel either way (the browser's choice).
        failures = []
        for dy in (0, -1, 1):
            for dx in (0, -1, 1):
                box = shot.crop((x0 + dx, y0 + dy, x0 + dx + width * k, y0 + dy + height * k))
                data = list(box.getdata())
                seen = (box.width, box.height, [data[y * box.width:(y + 1) * box.width] for y in range(box.height)])
                try:
                    page_test.check("%s: the screen" % name, browser.unscaled(seen, k), reference)
                    return g
                except AssertionError as e:
                    failures.append("at (%+d, %+d): %s" % (dx, dy, e))
        raise AssertionError("%s: the window is not shown pixel for pixel: %s" % (name, failures[0]))
    else:
        assert vw - fr <= ROOM_SLACK or vh - fb <= ROOM_SLACK, \
            "%s: shown smaller (%.1fx%.1f) than the page's room (%dx%d) needs: frame %s" % (
                name, shown_w, shown_h, vw, vh, g["frame"])
        # Smaller, the picture is still the window's: its colours on average as the window's.
        box = shot.crop((x0, y0, x0 + round(shown_w * dpr), y0 + round(shown_h * dpr)))
        seen, want = mean(list(box.getdata())), mean([p for row in reference[2] for p in row])
        assert all(abs(a - b) < 6 for a, b in zip(seen, want)), \
            "%s: the window shown smaller looks otherwise (mean colour %s, the window's %s)" % (name, seen, want)
    return g


async def run(program, args):
    injected = browser.injecting(page_test.FIXED_CLOCK_JS) if args.engine == "webkit" else None
    with tempfile.TemporaryDirectory(prefix="tk-web-screens-") as workdir, \
            browser.serve(args.site, *([injected] if injected else [])) as base:
        reference = page_test.headless_pixels(program, args, [], None, workdir)[0]
        url = "%s/%s.html" % (base, program)
        fitted = {}
        async with engines.launch(args.engine) as page:
            page.program = program
            for name, width, height, dpr, mobile in SCREENS:
                await page.set_viewport(width, height, dpr, mobile)
                await page.open(url, before_load=page_test.FIXED_CLOCK_JS)
                fitted[name] = (await check_screen(page, name, reference, args.shots))["canvas"][2:]
            # Turned and resized without a reload: fitted as a fresh load on that screen fits it.
            for name in ("phone-360x640", "phone-640x360", "desktop-1024x768"):
                _, width, height, dpr, mobile = next(s for s in SCREENS if s[0] == name)
                await page.set_viewport(width, height, dpr, mobile)
                await page.settle()
                g = await check_screen(page, name + "-turned", reference, None)
                assert g["canvas"][2:] == fitted[name], "%s after a turn: %s, on a fresh load %s" % (
                    name, g["canvas"][2:], fitted[name])
    print("%s: the window fits every screen in %s" % (program, args.engine))


def main():
    def more(parser):
        parser.add_argument("--engine", choices=engines.ENGINES, default="chromium")
        parser.add_argument("--shots", help="a folder for the screenshots")
    args = page_test.program_arguments(page_test.CASES, "{program}.js", more)
    asyncio.run(run(args.program, args))

if __name__ == "__main__":
    main()
