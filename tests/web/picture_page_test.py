#!/usr/bin/env python3
"""A file chosen on the bmpshow or picjigsaw page, and the message box it may bring, in headless Chromium.

- A broken BMP chosen as "pokazený.bmp": the error box names the file as it was chosen, word for word
  the box the desktop program shows for a file of that name dropped from its working folder (no folder
  of the page's own in it), and the status line says that the file could not be used, not that it is
  shown.
- While the box is open, presses beside it and on its caption leave the focus on its OK, and a file
  chosen meanwhile is not used, which the status line says.
- A good BMP (named like a drive path, "c:obrázok.bmp", which must stay the file chosen) is used: the
  status line says what the program did with it, and the window shows what the desktop program shows.
Usage: picture_page_test.py PROGRAM --site build-web/site --bin build/bin --clock libtk_fixed_clock.so
"""
import asyncio
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import engines  # noqa: E402
import page_test  # noqa: E402

GOOD = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "drives", "c", "bitmap3.bmp")

# What the status line says after each file, by program: used, refused with a box, ignored under a box.
STATUS = {
    "bmpshow": {"used": "%s is shown, and read again at each press.",
                "refused": "%s could not be shown, as the message says; it is read again at each press.",
                "ignored": "%s was not used: close the message first."},
    "picjigsaw": {"used": "%s is the picture of a new game.",
                  "refused": "%s could not be read, as the message says; the game goes on.",
                  "ignored": "%s was not used: close the message first."},
}


def desktop(program, args, script, workdir):
    """The desktop program on the headless back end, started in `workdir`: its screenshot and the text
    of its first box (none without one)."""
    shot = os.path.join(workdir, "headless.bmp")
    env = dict(os.environ, TK_BACKEND="headless", TK_HEADLESS_EVENTS=script, TK_HEADLESS_SCREENSHOT=shot,
               LD_PRELOAD=args.clock, TK_FIXED_CLOCK_MS=str(page_test.FIXED_CLOCK_MS))
    env.pop("DRIVE_ROOT", None)
    run = subprocess.run([os.path.abspath(os.path.join(args.bin, program))], env=env, cwd=workdir,
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise AssertionError("headless %s failed (%d): %s" % (program, run.returncode, run.stderr))
    boxes = [line.split("] ", 1)[1] for line in run.stderr.splitlines() if line.startswith("[%s] " % program)]
    return browser.read_bmp(shot), boxes[0] if boxes else None


async def status(page):
    return await page.eval("document.getElementById('picture-status').textContent")


async def choose(page, path):
    """Chooses `path` and waits until the page says what became of it."""
    await page.eval("document.getElementById('picture-status').textContent = ''")
    await page_test.choose(page, path)
    await page.settle()
    return await status(page)


async def box_text(page):
    """The open box's text, as it describes itself to a screen reader (its aria-describedby): its lines
    joined by spaces, as the box broke them at spaces."""
    return await page.wait_for(
        "(() => { const b = document.querySelector('.tk-box:not([hidden])');"
        " const d = b && document.getElementById(b.getAttribute('aria-describedby') || '');"
        " return d && d.textContent.split('\\n').join(' '); })()", "the error box")


async def focus_in_box(page):
    """What has the focus: 'OK' for the open box's OK, else where it is."""
    return await page.eval(
        "(() => { const a = document.activeElement, b = document.querySelector('.tk-box');"
        " if (b && b.contains(a)) return a.tagName === 'BUTTON' && a.textContent === 'OK' ? 'OK' : 'in the box';"
        " return a ? a.tagName + (a.id ? '#' + a.id : '') : 'nothing'; })()")


async def press(page, x, y):
    await page.pointer("down", x, y)
    await page.pointer("up", x, y)
    await page.settle()
    await page.settle()


async def run(program, args):
    said = STATUS[program]
    handler = [browser.injecting(page_test.FIXED_CLOCK_JS)] if args.engine == "webkit" else []
    with tempfile.TemporaryDirectory(prefix="tk-web-") as workdir, browser.serve(args.site, *handler) as base:
        broken = os.path.join(workdir, "pokazený.bmp")
        with open(broken, "wb") as f:
            f.write(page_test.BROKEN_BMP)
        good = os.path.join(workdir, "c:obrázok.bmp")
        shutil.copyfile(GOOD, good)
        async with engines.launch(args.engine) as page:
            page.program = program
            page.scale = 1
            await page.open("%s/%s.html" % (base, program), before_load=page_test.FIXED_CLOCK_JS)

            # The broken file: the desktop's box for the name chosen, and a status line that says so.
            heard = await choose(page, broken)
            text = await box_text(page)
            _, desktop_text = desktop(program, args, "drop pokazený.bmp", workdir)
            assert desktop_text and "pokazený.bmp" in desktop_text, desktop_text
            assert text == desktop_text, "the box says %r, the desktop's %r" % (text, desktop_text)
            assert heard == said["refused"] % "pokazený.bmp", "the status line says %r" % heard

            # Presses beneath and beside the box, and on its caption, leave the focus on its OK.
            assert await focus_in_box(page) == "OK", await focus_in_box(page)
            host = await page.canvas_rect()
            caption = await page.canvas_rect(".tk-box .tk-title")
            for what, x, y in (("the window beneath", host["left"] + 20, host["top"] + 20),
                               ("the page's corner", 3, 3),
                               ("the box's caption", caption["left"] + 5, caption["top"] + 5)):
                await press(page, x, y)
                where = await focus_in_box(page)
                assert where == "OK", "after a press on %s the focus is on %s" % (what, where)
            # A file chosen under the box is not used.
            shown = await page_test.window_pixels(page)
            heard = await choose(page, good)
            assert heard == said["ignored"] % "c:obrázok.bmp", "the status line says %r" % heard
            await page.key("Enter")
            await page.settle()
            assert await page.eval("!document.querySelector('.tk-box')"), "the box is still open"
            page_test.check("after a file chosen under the box", await page_test.window_pixels(page), shown)

            # The good file, though named like a drive path, is the one chosen: used, no box.
            heard = await choose(page, good)
            assert heard == said["used"] % "c:obrázok.bmp", "the status line says %r" % heard
            assert await page.eval("!document.querySelector('.tk-box')"), "a box opened for a good file"
            reference, box = desktop(program, args, "drop pokazený.bmp; key enter; drop ./c:obrázok.bmp", workdir)
            assert box == desktop_text, box
            page_test.check("the chosen picture", await page_test.window_pixels(page), reference)
    print("%s: a chosen file is named as chosen, its fate told, and the box keeps the focus in %s" % (
        program, args.engine))


def main():
    args = page_test.program_arguments(STATUS, "{program}.js", lambda parser: parser.add_argument(
        "--engine", choices=engines.ENGINES, default="chromium"))
    asyncio.run(run(args.program, args))


if __name__ == "__main__":
    main()
