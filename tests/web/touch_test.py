#!/usr/bin/env python3
"""Play by finger on a phone's screen (360 x 640 CSS px, three device pixels each): a finger does what
the mouse does, the games' taps, and the page neither scrolls nor zooms while a finger plays.

Each case plays the page by the browser's own touch input (Chromium's touch emulation, Firefox's
pointer actions of type touch) and the desktop program the same steps on the headless back end, its
reports marked as a finger's: the canvas must equal the headless screenshot pixel for pixel, and the
page's live region say what the desktop announced. picjigsaw's window is wider than the phone and is
shown smaller: each step lands on the window pixel under the finger.
Usage: touch_test.py PROGRAM --site build-web/site --bin build/bin --clock libtk_fixed_clock.so [--engine E]
"""
import argparse
import asyncio
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import engines  # noqa: E402
import page_test  # noqa: E402
import screen_reader_test  # noqa: E402

PHONE = (360, 640, 3)


def touch(*steps):
    return [step + ("touch",) for step in steps]


def tileslide_cells(first):
    """The blank's cell and a tile's beside it, from the first picture; and a cell's middle in window
    pixels."""
    _, _, rows = first
    blank = next((c, r) for c in range(4) for r in range(4) if rows[32 + r * 50 + 25][32 + c * 50 + 25] == (255, 255, 255))
    c, r = blank
    tile = next((c + dc, r + dr) for dc, dr in ((-1, 0), (1, 0), (0, -1), (0, 1)) if 0 <= c + dc < 4 and 0 <= r + dr < 4)
    return blank, tile, lambda cell: (32 + cell[0] * 50 + 25, 32 + cell[1] * 50 + 25)


def tileslide_phases(first):
    """A finger drags a tile onto the blank (it slides); then a tap on the tile beside the blank slides it
    back; then a tap on a tile beside nothing blank, and a tap on the blank, move nothing."""
    blank, tile, middle = tileslide_cells(first)
    drag = touch(("down", *middle(tile)), ("move", *middle(blank)), ("up", *middle(blank)))
    # After the drag the blank is where the tile was: the tile now on the old blank's cell is beside it.
    tap = touch(("down", *middle(blank)), ("up", *middle(blank)))
    far = next((c, r) for c in range(4) for r in range(4) if abs(c - blank[0]) + abs(r - blank[1]) > 1)
    nothing = touch(("down", *middle(far)), ("up", *middle(far)), ("down", *middle(blank)), ("up", *middle(blank)))
    mouse = [("down", *middle(tile)), ("up", *middle(tile))]
    return [("a finger's drag", drag, "Tile "), ("a tap beside the blank", tap, "Tile "),
            ("taps on a tile far from the blank and on the blank", nothing, None),
            ("the mouse's press and release on a tile beside the blank", mouse, None)]


def picjigsaw_phases(first):
    """Piece 1 dragged home by a finger; piece 2 home by two taps (one picks it, one on its home puts
    it down there, a pixel off, so it snaps); piece 3 picked by a tap and put down by a tap on itself."""
    places = page_test.picjigsaw_scatter()
    c = lambda x, y: (32 + x, 40 + y)
    hx, hy = places[0][0] + 20, places[0][1] + 20
    drag = touch(("down", *c(hx, hy)), ("move", *c(60, 50)), ("move", *c(21, 19)), ("up", *c(21, 19)))
    grabs = [(gx, gy) for gx in (54, 30, 80, 10, 100) for gy in (29, 10, 50)]
    _, two = page_test.picjigsaw_free_grab(places, 1, grabs)
    taps = touch(("down", *c(*two)), ("up", *c(*two)), ("down", *c(108 + 54 + 1, 29 + 1)), ("up", *c(108 + 54 + 1, 29 + 1)))
    _, three = page_test.picjigsaw_free_grab(places, 2, grabs)
    again = touch(("down", *c(*three)), ("up", *c(*three)), ("down", *c(*three)), ("up", *c(*three)))
    _, four = page_test.picjigsaw_free_grab(places, 3, grabs)
    mouse = [("down", *c(*four)), ("up", *c(*four))]
    return [("piece 1 dragged home by a finger", drag, "Piece 1 is home; 1 of 25."),
            ("piece 2 home by two taps", taps, "Piece 2 is home; 2 of 25."),
            ("piece 3 picked by a tap", again[:2], "Piece 3 picked."),
            ("piece 3 put down where it lies by a tap on it", again[2:], None),
            ("the mouse's press and release on piece 4", mouse, None)]


PHASES = {"tileslide": tileslide_phases, "picjigsaw": picjigsaw_phases}


async def announced(page):
    return await page.eval("[...document.querySelectorAll('.tk-announcer p')].map(p => p.textContent)")


async def no_scroll_or_zoom(page, what):
    moved = await page.eval("[window.scrollX, window.scrollY, window.visualViewport ? visualViewport.scale : 1]")
    assert moved == [0, 0, 1], "%s: the page scrolled or zoomed (scroll x, y, zoom): %s" % (what, moved)


async def playing_holds_the_page(page):
    """A page long enough to scroll: a finger dragged up the window plays and scrolls nothing, and a
    second finger beside the window spreading from the first zooms nothing."""
    await page.eval("(() => { const d = document.createElement('div'); d.id = 'tall';"
                    " d.style.height = '3000px'; document.body.appendChild(d); })()")
    await page.settle()
    at = await page_test.window_on_page(page)
    x, y, _, _ = at(40, 200)
    await page.pointer("down", x, y, touch=True)
    for step in range(1, 8):
        await page.pointer("move", x, y - 20 * step, touch=True)
    await page.pointer("up", x, y - 140, touch=True)
    await page.settle()
    await no_scroll_or_zoom(page, "a finger dragged up the window")
    if page.engine == "chromium":
        # Two fingers: one on the window, one beside it below, drawn apart.
        below = (await page.eval("innerHeight")) - 20
        points = lambda d: [{"x": x, "y": y - d, "id": 1}, {"x": x + 10, "y": below - 10 + d // 4, "id": 2}]
        await page.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=points(0))
        for d in range(10, 120, 10):
            await page.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=points(d))
        await page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        await page.settle()
        await no_scroll_or_zoom(page, "a second finger beside the window, spread from the first")
    await page.eval("document.getElementById('tall').remove()")


async def run(program, args):
    injected = browser.injecting(page_test.FIXED_CLOCK_JS) if args.engine == "webkit" else None
    with tempfile.TemporaryDirectory(prefix="tk-web-touch-") as workdir, \
            browser.serve(args.site, *([injected] if injected else [])) as base:
        async with engines.launch(args.engine) as page:
            page.program = program
            page.scale = PHONE[2]
            await page.set_viewport(*PHONE, mobile=True)
            await page.open("%s/%s.html" % (base, program), before_load=page_test.FIXED_CLOCK_JS)
            first = await page_test.window_pixels(page)
            page_test.check("first picture", first, page_test.headless_pixels(program, args, [], None, workdir)[0])
            frame = await page.eval("(() => { const r = document.querySelector('#window-host .tk-window')"
                                    ".getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })()")
            assert frame[0] >= 0 and frame[2] <= PHONE[0], "the window runs off the phone's screen: %s" % frame
            played, before, said_before = [], first, []
            for what, steps, says in PHASES[program](first):
                played += await page_test.drive(page, steps)
                shot, said, _ = screen_reader_test.headless(program, args, page_test.headless_script(played), None,
                                                            workdir)
                after = await page_test.window_pixels(page)
                page_test.check(what, after, shot)
                heard = await announced(page)
                if says is None:
                    # Nothing said, and nothing changed.
                    assert said == said_before, "%s: the desktop said %r" % (what, said[len(said_before):])
                    assert not browser.differences(after, before), "%s changed the window" % what
                else:
                    assert heard and heard == said[-len(heard):] and heard[-1].startswith(says), \
                        "%s: the page said %r, the desktop %r; expected %r" % (what, heard, said, says)
                    assert browser.differences(after, before), "%s changed nothing" % what
                before, said_before = after, said
            await playing_holds_the_page(page)
    print("%s: a finger plays in %s as on the desktop's touch steps" % (program, args.engine))


def main():
    args = page_test.program_arguments(PHASES, "{program}.js", lambda parser: parser.add_argument(
        "--engine", choices=engines.ENGINES, default="chromium"))
    asyncio.run(run(args.program, args))

if __name__ == "__main__":
    main()
