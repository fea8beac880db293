#!/usr/bin/python3
"""Cuts the pages' font down to the characters the programs and the toolkit can show.

usage: font_cut.py FONT OUT [TEXT_FILE...]

Kept: Latin-1 and Latin Extended-A whole, every character of the Windows code pages 1250 and 1252
(the typographic quotes, dashes, the euro sign...), the replacement character U+FFFD (what invalid
UTF-8 draws), and every character that occurs in the TEXT_FILEs (the programs' and the toolkit's
sources, translation catalogues), so Western and Central European text and file names draw.

What stays is what FreeType reads to draw a glyph: outlines, metrics, the hinting (font programs,
control values, each glyph's instructions) and the .notdef outline, so that every kept glyph comes out
pixel for pixel as from the full font and a character outside the cut draws the font's own
missing-glyph box. The layout tables (GSUB, GPOS, kerning), which the toolkit never reads, go.
The output depends on nothing but the inputs (the font's own time stamps are kept).
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

RANGES = [(0x20, 0x7E), (0xA0, 0x17F)]
CODE_PAGES = ["cp1250", "cp1252"]
EXTRA = [0xFFFD]
DROPPED_TABLES = ["GSUB", "GPOS", "GDEF", "kern", "MATH", "FFTM", "JSTF", "BASE", "DSIG"]


def wanted(text_files):
    cps = set(EXTRA)
    for lo, hi in RANGES:
        cps.update(range(lo, hi + 1))
    for page in CODE_PAGES:
        for byte in range(0x20, 0x100):
            try:
                cps.add(ord(bytes([byte]).decode(page)))
            except UnicodeDecodeError:
                pass  # a byte the code page leaves undefined
    for path in text_files:
        with open(path, encoding="utf-8") as f:
            cps.update(ord(c) for c in f.read() if ord(c) >= 0x20)
    return cps


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.split("\n\n")[1])
    source, out, texts = sys.argv[1], sys.argv[2], sys.argv[3:]
    options = subset.Options()
    options.notdef_glyph = True
    options.notdef_outline = True
    options.hinting = True
    options.drop_tables += DROPPED_TABLES
    options.recalc_timestamp = False
    font = TTFont(source, recalcTimestamp=False)
    cut = subset.Subsetter(options)
    cut.populate(unicodes=sorted(wanted(texts)))
    cut.subset(font)
    font.save(out)


if __name__ == "__main__":
    main()
