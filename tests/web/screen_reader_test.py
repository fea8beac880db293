#!/usr/bin/env python3
"""What a program's page tells a screen reader, read from Chromium's accessibility tree.

Each case drives the page and reads the tree through the DevTools protocol (Accessibility.getFullAXTree):
the HTML beside the canvas must name what the window shows, the polite live region must say what the
same input makes the desktop program announce on the headless back end, a message box must be an alert
dialog described by its text with the focus on its OK, and the focus must come back to the window's
own (Button1) once the box is closed (by Enter or by the mirrored OK). The cell or piece the keys work
on is the canvas's active descendant. The canvas keeps the headless back end's
pixels throughout.
Usage: screen_reader_test.py PROGRAM --site build-web/site --bin build/bin --clock libtk_fixed_clock.so
"""
import asyncio
import json
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402
import page_test  # noqa: E402


class Tree:
    """One reading of the page's accessibility tree: the nodes that are not ignored."""

    def __init__(self, nodes):
        self.nodes = {n["nodeId"]: n for n in nodes}

    @staticmethod
    def value(node, field):
        return (node.get(field) or {}).get("value")

    def prop(self, node, name):
        for p in node.get("properties", []):
            if p["name"] == name:
                return p["value"].get("value")
        return None

    def find(self, role, name=None, within=None):
        found = [n for n in (self.below(within) if within else self.nodes.values())
                 if not n.get("ignored") and self.value(n, "role") == role
                 and (name is None or self.value(n, "name") == name)]
        return found

    def one(self, role, name=None, within=None):
        found = self.find(role, name, within)
        assert len(found) == 1, "expected one %s %r, found %d" % (role, name, len(found))
        return found[0]

    def below(self, node):
        out, todo = [], list(node.get("childIds", []))
        while todo:
            n = self.nodes.get(todo.pop(0))
            if n is None:
                continue
            out.append(n)
            todo.extend(n.get("childIds", []))
        return out

    def texts(self, node):
        """The texts a screen reader reads inside `node`, in order."""
        return [self.value(n, "name") for n in self.below(node)
                if self.value(n, "role") == "StaticText" and not n.get("ignored")]

    def focused(self):
        """The focused element (the document, which holds it, aside)."""
        return [n for n in self.nodes.values()
                if self.prop(n, "focused") and self.value(n, "role") != "RootWebArea"]


async def tree(page):
    await page.settle()
    return Tree((await page.call("Accessibility.getFullAXTree"))["nodes"])


async def announcer(page, t):
    """The toolkit's live region (the page has a status line of its own too)."""
    doc = await page.call("DOM.getDocument")
    node = await page.call("DOM.querySelector", nodeId=doc["root"]["nodeId"], selector=".tk-announcer")
    backend = (await page.call("DOM.describeNode", nodeId=node["nodeId"]))["node"]["backendNodeId"]
    region = next(n for n in t.nodes.values() if n.get("backendDOMNodeId") == backend)
    assert t.value(region, "role") == "status" and t.prop(region, "live") == "polite", region
    return t.texts(region)


def headless(program, args, script, drive_root, workdir):
    """The desktop program on the headless back end: its screenshot, what it announced, its stderr."""
    shot = os.path.join(workdir, "headless.bmp")
    said = os.path.join(workdir, "announced.txt")
    env = dict(os.environ, TK_BACKEND="headless", TK_HEADLESS_EVENTS=script, TK_HEADLESS_SCREENSHOT=shot,
               TK_HEADLESS_ANNOUNCEMENTS=said, LD_PRELOAD=args.clock,
               TK_FIXED_CLOCK_MS=str(page_test.FIXED_CLOCK_MS))
    if drive_root:
        env["DRIVE_ROOT"] = drive_root
    run = subprocess.run([os.path.join(args.bin, program)], env=env, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise AssertionError("headless %s failed (%d): %s" % (program, run.returncode, run.stderr))
    return browser.read_bmp(shot), open(said).read().splitlines(), run.stderr


async def same_pixels(page, what, reference):
    page_test.check(what, await page_test.window_pixels(page), reference)


async def activate(page, frame, name):
    """A screen reader's press of the mirrored button `name` in the window `frame` (a CSS selector)."""
    pressed = await page.eval(
        "(() => { const b = [...document.querySelectorAll(%s + ' .tk-mirror button')]"
        ".find(b => b.textContent === %s); if (b) b.click(); return !!b; })()" % (json.dumps(frame), json.dumps(name)))
    assert pressed, "no mirrored button %r in %s" % (name, frame)
    await page.settle()


async def focus_in_window(page):
    """What has the window's focus: the text of the focused element within the window (a button), else
    of the canvas's active descendant (the cell or piece the keys work on)."""
    return await page.eval(
        "(() => { const c = document.querySelector('#window-host canvas'); const a = document.activeElement;"
        " if (a !== c && a && c.closest('.tk-window').contains(a)) return a.textContent;"
        " const id = c.getAttribute('aria-activedescendant'); const el = id && document.getElementById(id);"
        " return el ? el.textContent : ''; })()")


async def tileslide(page, args, workdir):
    first = await page_test.window_pixels(page)
    t = await tree(page)
    grid = t.one("grid", "Board")
    rows = t.find("row", within=grid)
    assert len(rows) == 4, "%d rows" % len(rows)
    cells = [[t.value(c, "name") for c in t.find("gridcell", within=r)] for r in rows]
    assert sorted(sum(cells, [])) == sorted([str(n) for n in range(1, 16)] + ["blank"]), cells
    _, _, pixels = first
    white = [(c, r) for r in range(4) for c in range(4) if pixels[32 + r * 50 + 25][32 + c * 50 + 25] == (255, 255, 255)]
    assert [(c, r) for r in range(4) for c in range(4) if cells[r][c] == "blank"] == white, (cells, white)
    assert await announcer(page, t) == []

    # A slide by the mouse, then one by a key: the live region says each alone, as the desktop does.
    steps = page_test.tileslide_steps(first, None)
    mouse, key = steps[:5], steps[5:6]
    for done, step in ((mouse, mouse), (mouse + key, key)):
        await page_test.drive(page, step)
        reference, said, _ = headless("tileslide", args, page_test.headless_script(done), None, workdir)
        t = await tree(page)
        heard = await announcer(page, t)
        assert heard == said[-1:] and heard[0].startswith("Tile "), "heard %r, the desktop said %r" % (heard, said)
        tile = heard[0].split()[1]
        assert await focus_in_window(page) == tile, "the focus is not on the tile that slid, %s" % tile
        await same_pixels(page, "after %s" % step, reference)
    # Ctrl+Z takes the key's slide back: the live region says so, and which way the tile went back.
    undo = [("key", "ctrl+z")]
    await page_test.drive(page, undo)
    reference, said, _ = headless("tileslide", args, page_test.headless_script(mouse + key + undo), None, workdir)
    t = await tree(page)
    heard = await announcer(page, t)
    assert heard == said[-2:] and heard[0] == "Move undone.", "heard %r, the desktop said %r" % (heard, said)
    await same_pixels(page, "after Ctrl+Z", reference)
    cells = [t.value(c, "name") for c in t.find("gridcell", within=t.one("grid", "Board"))]
    _, _, pixels = await page_test.window_pixels(page)
    blank = next(i for i in range(16) if pixels[32 + (i // 4) * 50 + 25][32 + (i % 4) * 50 + 25] == (255, 255, 255))
    assert cells[blank] == "blank", "the grid's blank is cell %d, the canvas's %d" % (cells.index("blank"), blank)


async def picjigsaw(page, args, workdir):
    t = await tree(page)
    jigsaw = t.one("listbox", "Jigsaw")
    assert t.value(jigsaw, "description") == "0 of 25 pieces home.", t.value(jigsaw, "description")
    pieces = [t.value(n, "name") for n in t.find("option", within=jigsaw)]
    assert len(pieces) == 25 and pieces[0].startswith("Piece 1, "), pieces
    assert await focus_in_window(page) == pieces[0], "the focus is not on piece 1"
    # Piece 1 dragged to within 2 pixels of home: it snaps there; then Tab picks it.
    steps = page_test.picjigsaw_steps(await page_test.window_pixels(page), None)
    home = steps[6:11]
    await page_test.drive(page, home)
    reference, said, _ = headless("picjigsaw", args, page_test.headless_script(home), None, workdir)
    t = await tree(page)
    assert await announcer(page, t) == said == ["Piece 1 is home; 1 of 25."], said
    assert t.value(t.one("listbox", "Jigsaw"), "description") == "1 of 25 pieces home."
    await same_pixels(page, "piece 1 home", reference)

    await page_test.drive(page, [("key", "tab")])
    t = await tree(page)
    assert await announcer(page, t) == ["Piece 1 picked."]
    assert await focus_in_window(page) == "Piece 1, home."
    # The next Tab moves the focus to piece 2: the same options, other words and focus.
    await page_test.drive(page, [("key", "tab")])
    t = await tree(page)
    assert await announcer(page, t) == ["Piece 2 picked."]
    assert (await focus_in_window(page)).startswith("Piece 2, ")
    assert len(t.find("option", within=t.one("listbox", "Jigsaw"))) == 25


async def bmpshow(page, args, workdir):
    t = await tree(page)
    t.one("button", "Button1")
    assert not t.find("group", "Picture"), "a picture is described before one is drawn"
    # Pressed by a screen reader, the button reads the sample picture as a click does.
    await activate(page, "#window-host", "Button1")
    reference, said, _ = headless("bmpshow", args, "click 304 100", None, workdir)
    t = await tree(page)
    assert await announcer(page, t) == said and said[0].startswith("Picture drawn: "), said
    assert t.texts(t.one("group", "Picture"))[0].startswith("c:\\bitmap3.bmp, ")
    await same_pixels(page, "the picture drawn", reference)

    # A file that cannot be read: the error box, as an alert dialog, closed by Enter, by Escape and by
    # its mirrored OK; each time the focus comes back to the window's Button1.
    drive_root = os.path.join(workdir, "drives")
    os.makedirs(os.path.join(drive_root, "c"))
    with open(os.path.join(drive_root, "c", "bitmap3.bmp"), "wb") as f:
        f.write(page_test.BROKEN_BMP)
    await page.eval("tkPage.module.FS.writeFile('/drives/c/bitmap3.bmp', new Uint8Array(%s))"
                    % json.dumps(list(page_test.BROKEN_BMP)))
    _, _, stderr = headless("bmpshow", args, "click 304 100; key enter", drive_root, workdir)
    text = stderr.split("] ", 1)[1].rstrip("\n")
    for close in ("Enter", "Escape", "OK"):
        await activate(page, "#window-host", "Button1")
        t = await tree(page)
        box = t.one("alertdialog")
        assert t.value(box, "name") == "bmpshow", t.value(box, "name")
        assert t.value(box, "description") == text, "box described as %r, its text is %r" % (
            t.value(box, "description"), text)
        ok = t.one("button", "OK", within=box)
        assert t.focused() == [ok], "focus on %s, not on OK" % [t.value(n, "name") for n in t.focused()]
        if close == "OK":
            await activate(page, ".tk-box", "OK")
        else:
            await page.key(close)
        await page.settle()
        assert await page.eval("!document.querySelector('.tk-box')"), "the box is still open"
        assert await focus_in_window(page) == "Button1", "the focus did not come back to Button1 after " + close
        t = await tree(page)
        assert not t.find("alertdialog")
    t.one("button", "Button1")


CASES = {"tileslide": tileslide, "picjigsaw": picjigsaw, "bmpshow": bmpshow}


async def run(program, args):
    with tempfile.TemporaryDirectory(prefix="tk-web-") as workdir, browser.serve(args.site) as base:
        async with browser.chromium() as page:
            page.program = program
            page.scale = 1
            await page.open("%s/%s.html" % (base, program), before_load=page_test.FIXED_CLOCK_JS)
            await page.call("Accessibility.enable")
            await page.call("DOM.enable")
            await CASES[program](page, args, workdir)
    print("%s: the page says what the window shows" % program)


def main():
    args = page_test.program_arguments(CASES, "{program}.js")
    asyncio.run(run(args.program, args))

if __name__ == "__main__":
    main()
