#!/usr/bin/env python3
"""The bmpshow page in Slovak and in English: with navigator.languages asking for Slovak the page's own
texts are Slovak and the toolkit's error box for a broken BMP carries the Slovak text (a box of another
width than the English one); with English first, or a language without a catalogue, the page is as
written. Optionally saves the Slovak page with its box as a PNG.

Usage: l10n_page_test.py --site SITE [--screenshot OUT.png]
"""
import argparse
import asyncio
import base64
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402


async def box_width(page, broken):
    doc = await page.call("DOM.getDocument")
    node = await page.call("DOM.querySelector", nodeId=doc["root"]["nodeId"], selector="#picture-file")
    await page.call("DOM.setFileInputFiles", nodeId=node["nodeId"], files=[broken])
    await page.wait_for("!!document.querySelector('.tk-box:not([hidden]) canvas')", "the error box")
    await page.settle()
    w, h, _ = await page.pixels(".tk-box canvas")
    return w


async def visit(base, languages, broken, screenshot=None):
    async with browser.chromium() as page:
        await page.call("Emulation.setUserAgentOverride", userAgent="Mozilla/5.0 (X11; Linux x86_64)",
                        acceptLanguage=",".join(languages))
        await page.open("%s/bmpshow.html" % base)
        texts = await page.eval(
            "({lang: document.documentElement.lang, title: document.title,"
            " h1: document.querySelector('h1').textContent, back: document.querySelector('header a').textContent,"
            " label: document.querySelector('label').textContent,"
            " help: document.getElementById('picture-help').textContent,"
            " languages: navigator.languages.join(',')})")
        assert texts["languages"] == ",".join(languages), texts
        width = await box_width(page, broken)
        if screenshot:
            shot = await page.call("Page.captureScreenshot", format="png")
            with open(screenshot, "wb") as f:
                f.write(base64.b64decode(shot["data"]))
        return texts, width


async def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        broken = os.path.join(tmp, "pokazený.bmp")
        with open(broken, "wb") as f:
            f.write(b"BM not a bitmap")
        with browser.serve(args.site) as base:
            english, english_width = await visit(base, ["en-US", "sk"], broken)
            other, other_width = await visit(base, ["de-DE", "de"], broken)
            slovak, slovak_width = await visit(base, ["sk-SK", "sk", "en"], broken, args.screenshot)
    as_written = {"lang": "en", "title": "bmpshow — show a bitmap", "h1": "bmpshow — show a bitmap",
                  "back": "All three programs", "label": "Choose a BMP file, or drop one on the page:",
                  "help": "it is shown at once, and read again at each press of the button."}
    for texts, languages in ((english, "en-US,sk"), (other, "de-DE,de")):
        got = {k: v for k, v in texts.items() if k != "languages"}
        assert got == as_written, "with %s the page says %r" % (languages, got)
    assert english_width == other_width, "the English box is %d wide, with German asked %d" % (
        english_width, other_width)
    expected = {"lang": "sk", "title": "bmpshow — zobrazenie bitmapy", "h1": "bmpshow — zobrazenie bitmapy",
                "back": "Všetky tri programy", "label": "Vyberte súbor BMP alebo ho pustite na stránku:",
                "help": "hneď sa zobrazí a pri každom stlačení tlačidla sa prečíta znova."}
    got = {k: v for k, v in slovak.items() if k != "languages"}
    assert got == expected, "in Slovak the page says %r" % got
    assert slovak_width != english_width, "the Slovak box is as wide as the English one: not translated?"
    print("PASS: the page and its error box follow navigator.languages (box %d px in English, %d in Slovak)"
          % (english_width, slovak_width))


asyncio.run(main())
