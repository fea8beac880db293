#!/usr/bin/env python3
"""A program's page in headless Chromium against the headless back end, pixel for pixel.

Each case drives the page with the same input a TK_HEADLESS_EVENTS script gives the desktop program,
and the page's canvas must equal the headless screenshot: once at the first picture, once after the
input. With --scale 2 the screen has two device pixels per CSS pixel, and each window pixel must fill
a 2 x 2 block of the canvas.
Usage: page_test.py PROGRAM --site build-web/site --bin build/bin --clock libtk_fixed_clock.so [--scale K]
"""
import argparse
import asyncio
import math
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import engines  # noqa: E402

# The wall clock both sides read, so tileslide deals the same board (2026-01-01 10:20:30.123 UTC).
FIXED_CLOCK_MS = 1767262830123
FIXED_CLOCK_JS = "Date.now = () => %d;" % FIXED_CLOCK_MS

# A file bmpshow cannot show: the bitmap file header of a picture that ends after it.
BROKEN_BMP = b"BM" + (14 + 40).to_bytes(4, "little") + bytes(4) + (14 + 40).to_bytes(4, "little")


def picjigsaw_scatter():
    """Where picjigsaw deals its 25 pieces: the generator from seed 0, x then y for each piece."""
    seed, places = 0, []
    for _ in range(25):
        xy = []
        for n in (432, 236):
            seed = (seed * 134775813 + 1) & 0xFFFFFFFF
            xy.append((seed * n) >> 32)
        places.append(tuple(xy))
    return places


def picjigsaw_free_grab(places, i, grabs):
    """A grab point of piece i (0-based) in image coordinates that picks it: a press picks the lowest
    numbered piece under the pointer."""
    for gx, gy in grabs:
        x, y = places[i][0] + gx, places[i][1] + gy
        if not any(px < x < px + 108 and py < y < py + 59 for px, py in places[:i]):
            return (gx, gy), (x, y)
    return None


def tileslide_steps(first, broken):
    """Press on a tile beside the blank, leave the window, come back onto the blank, release; then
    slide tiles with the arrow keys."""
    _, _, rows = first
    cells = [(c, r) for c in range(4) for r in range(4)]
    blank = next((c, r) for c, r in cells if rows[32 + r * 50 + 25][32 + c * 50 + 25] == (255, 255, 255))
    c, r = blank
    tile = next((c + dc, r + dr) for dc, dr in ((-1, 0), (1, 0), (0, -1), (0, 1)) if 0 <= c + dc < 4 and 0 <= r + dr < 4)
    at = lambda cell: (32 + cell[0] * 50 + 10, 32 + cell[1] * 50 + 10)
    # Then the arrows, as the keyboard plays: each slides the tile beside the blank into it.
    return [("move", *at(tile)), ("down", *at(tile)), ("move", -20, at(tile)[1]), ("move", *at(blank)),
            ("up", *at(blank)), ("key", "left"), ("key", "up"), ("key", "right"), ("key", "down"), ("key", "left")]


def picjigsaw_steps(first, broken):
    """Drag a piece out past the window's right edge and let go there; move back in with no button
    held (a lost release would drag the piece along); then drag piece 1 to within 2 pixels of its home
    at (0, 0), where it snaps; then by keys: Tab marks piece 1, two Downs take it 2 pixels away, and
    Enter lets it go, so it snaps home again."""
    places = picjigsaw_scatter()
    # Grabbed at least 88 pixels in, a piece can follow the pointer to 40 pixels right of the window.
    grabs = [(gx, gy) for gx in (100, 95, 90) for gy in range(5, 55, 5)]
    out = next(g for g in (picjigsaw_free_grab(places, k, grabs) for k in range(1, 25)) if g)
    (gx, gy), (ox, oy) = out
    c = lambda x, y: (32 + x, 40 + y)
    hx, hy = places[0][0] + 20, places[0][1] + 20
    return [("move", *c(ox, oy)), ("down", *c(ox, oy)), ("move", *c(300, oy)), ("move", 640, c(0, oy)[1]),
            ("up", 640, c(0, oy)[1]), ("move", *c(270, 150)),
            ("move", *c(hx, hy)), ("down", *c(hx, hy)), ("move", *c(60, 50)), ("move", *c(22, 18)),
            ("up", *c(22, 18)), ("key", "tab"), ("key", "down"), ("key", "down"), ("key", "enter")]


def bmpshow_steps(first, broken):
    """Choose a broken BMP: as a file dropped on the window, it is read at once, so an error box opens;
    Enter closes it. A press reads the same file again: the box again."""
    return [("choose", broken), ("box",), ("key", "enter"),
            ("move", 304, 100), ("down", 304, 100), ("up", 304, 100), ("box",), ("key", "enter")]


# Then the games' own keys, a phase at a time, each changing the window: moves taken back and made
# again, then a new game (tileslide deals at the fixed clock again, picjigsaw scatters anew).
GAME_KEYS = {
    "tileslide": [[("key", "ctrl+z"), ("key", "ctrl+z"), ("key", "ctrl+z"), ("key", "ctrl+shift+z")],
                  [("key", "f2")]],
    "picjigsaw": [[("key", "ctrl+z"), ("key", "ctrl+z"), ("key", "ctrl+y")], [("key", "ctrl+n")]],
}

CASES = {
    "tileslide": tileslide_steps,
    "picjigsaw": picjigsaw_steps,
    "bmpshow": bmpshow_steps,
}


def headless_script(steps):
    parts = []
    for step in steps:
        if step[0] in ("move", "down", "up"):
            parts.append("%s %d %d" % step[:3] + (" touch" if step[3:] == ("touch",) else ""))
        elif step[0] == "key":
            parts.append("key " + step[1])
        elif step[0] == "choose":
            parts.append("drop " + step[1])
    return "; ".join(parts)


def headless_pixels(program, args, steps, drive_root, workdir):
    shot = os.path.join(workdir, "headless.bmp")
    env = dict(os.environ, TK_BACKEND="headless", TK_HEADLESS_EVENTS=headless_script(steps),
               TK_HEADLESS_SCREENSHOT=shot, LD_PRELOAD=args.clock, TK_FIXED_CLOCK_MS=str(FIXED_CLOCK_MS))
    if drive_root:
        env["DRIVE_ROOT"] = drive_root
    run = subprocess.run([os.path.join(args.bin, program)], env=env, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise AssertionError("headless %s failed (%d): %s" % (program, run.returncode, run.stderr))
    return browser.read_bmp(shot), run.stderr


async def window_on_page(page):
    """Where the main window's pixels lie on the page: a function from window pixel (x, y) to a point
    on the page in whole CSS pixels (what every engine's input can reach) over that pixel or, where the
    window is shown smaller than its natural size, the nearest after it, and the window pixel under that
    point. The canvas shows each window pixel over the same share of it."""
    rect = await page.canvas_rect()
    size = await page.eval("(() => { const c = document.querySelector('#window-host canvas');"
                           " return [c.width, c.height]; })()")
    width, height = size[0] // page.scale, size[1] // page.scale
    sx, sy = width / rect["width"], height / rect["height"]

    def at(x, y):
        cx = math.ceil(rect["left"] + x / sx - 1e-9)
        cy = math.ceil(rect["top"] + y / sy - 1e-9)
        return cx, cy, math.floor((cx - rect["left"]) * sx), math.floor((cy - rect["top"]) * sy)
    return at


async def drive(page, steps):
    """Plays `steps` on the page; returns them as played: each pointer step at the window pixel under the
    point it was given at (the same pixel where the window shows at its natural size)."""
    at = await window_on_page(page)
    played = []
    for step in steps:
        kind = step[0]
        if kind in ("move", "down", "up"):
            x, y, wx, wy = at(step[1], step[2])
            played.append((kind, wx, wy) + tuple(step[3:]))
            await page.pointer(kind, x, y, touch=step[3:] == ("touch",))
        else:
            played.append(step)
        if kind == "key":
            await page.key(step[1])
        elif kind == "choose":
            await choose(page, step[1])
        elif kind == "box":
            await page.settle()
            caption = await page.wait_for(
                "(() => { const b = document.querySelector('.tk-box:not([hidden])');"
                " return b && b.querySelector('.tk-title').textContent; })()", "the error box")
            assert caption == page.program, "box caption %r, expected %r" % (caption, page.program)
            w, h, _ = await page.pixels(".tk-box canvas")
            assert w > 100 and h > 40, "box of %dx%d" % (w, h)
        await page.settle()
    if any(s[0] == "box" for s in steps):
        gone = await page.eval("!document.querySelector('.tk-box')")
        assert gone, "the box is still open after Enter"
    return played


async def choose(page, path):
    """Hands `path` to the page's file chooser, as a user picking it would."""
    await page.choose_file("#picture-file", path)
    await page.wait_for("document.getElementById('picture-status').textContent", "the chosen file")


async def chosen_picture_starts_a_new_game(page, args, steps, workdir):
    """A BMP chosen on the picjigsaw page, after `steps`, reaches the program as a dropped file: a new
    game with it as the picture, in the same program, as the desktop program shows it after the same
    input and that file dropped on its window."""
    chosen = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "drives", "c", "bitmap3.bmp")
    await choose(page, chosen)
    await page.settle()
    starts = await page.eval("tkPage.starts")
    assert starts == 1, "the program was started %d times: a new game needs no new start" % starts
    windows = await page.eval("document.querySelectorAll('#window-host canvas').length")
    assert windows == 1, "%d windows on the page after the new game" % windows
    reference = headless_pixels("picjigsaw", args, steps + [("choose", os.path.abspath(chosen))], None, workdir)[0]
    check("the chosen picture", await window_pixels(page), reference)


async def window_pixels(page):
    return browser.unscaled(await page.pixels(), page.scale)


def check(what, page_pixels, reference):
    diff = browser.differences(page_pixels, reference)
    if diff:
        raise AssertionError("%s: page and headless back end differ: %s" % (what, diff))


async def run(program, args):
    # A browser whose driver runs no script of ours before the page's gets the fixed clock from the server.
    handler = [browser.injecting(FIXED_CLOCK_JS)] if args.engine == "webkit" else []
    with tempfile.TemporaryDirectory(prefix="tk-web-") as workdir, browser.serve(args.site, *handler) as base:
        drive_root = None
        if program == "bmpshow":
            drive_root = os.path.join(workdir, "drives")
            os.makedirs(os.path.join(drive_root, "c"))
            broken = os.path.join(drive_root, "c", "bitmap3.bmp")
            with open(broken, "wb") as f:
                f.write(BROKEN_BMP)
        async with engines.launch(args.engine, args.scale) as page:
            page.program = program
            page.scale = args.scale
            await page.open("%s/%s.html" % (base, program), before_load=FIXED_CLOCK_JS)
            first = await window_pixels(page)
            check("first picture", first, headless_pixels(program, args, [], drive_root, workdir)[0])
            steps = CASES[program](first, broken if program == "bmpshow" else None)
            steps = await drive(page, steps)
            reference, stderr = headless_pixels(program, args, steps, drive_root, workdir)
            after = await window_pixels(page)
            check("after the input", after, reference)
            if program != "bmpshow" and not browser.differences(after, first):
                raise AssertionError("the input changed nothing on the page")
            if program == "bmpshow" and "is not a valid bitmap" not in stderr:
                raise AssertionError("the headless run showed no error box: %s" % stderr)
            for phase in GAME_KEYS.get(program, []):
                await drive(page, phase)
                steps = steps + phase
                before, after = after, await window_pixels(page)
                check("after %s" % [s[1] for s in phase], after, headless_pixels(program, args, steps, None, workdir)[0])
                if not browser.differences(after, before):
                    raise AssertionError("%s changed nothing on the page" % [s[1] for s in phase])
            if program == "picjigsaw":
                await chosen_picture_starts_a_new_game(page, args, steps, workdir)
    print("%s: the page matches the headless back end in %s" % (program, args.engine))


def program_arguments(programs, built, more=lambda parser: None):
    """The command line a page test takes: the program (one of `programs`), the site, the desktop
    build's programs and the fixed clock, and whatever `more` adds; ends the run when the site has no
    file `built` (with {program} for the program's name)."""
    parser = argparse.ArgumentParser()
    parser.add_argument("program", choices=sorted(programs))
    parser.add_argument("--site", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--clock", required=True)
    more(parser)
    args = parser.parse_args()
    path = os.path.join(args.site, built.format(program=args.program))
    if not os.path.exists(path):
        sys.exit("%s is not built: run `make web` first" % path)
    return args


def main():
    def more(parser):
        parser.add_argument("--scale", type=int, default=1)
        parser.add_argument("--engine", choices=engines.ENGINES, default="chromium")
    args = program_arguments(CASES, "{program}.js", more)
    asyncio.run(run(args.program, args))

if __name__ == "__main__":
    main()
