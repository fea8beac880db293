#!/usr/bin/env python3
"""Each page installed as an app: its manifest lets either orientation be, and names a 192 and a 512
pixel PNG icon and a maskable one, each the size it says; the maskable icon is opaque and keeps its
drawing inside the middle circle a launcher's mask leaves (80% of its size), on one background colour.
Usage: manifest_test.py --site build-web/site
"""
import argparse
import json
import math
import os

from PIL import Image

PROGRAMS = ("tileslide", "picjigsaw", "bmpshow")


def check(site, program):
    manifest = json.load(open(os.path.join(site, program + ".webmanifest")))
    assert manifest.get("display") == "standalone", manifest.get("display")
    assert manifest.get("orientation") == "any", "orientation %r" % manifest.get("orientation")
    icons = manifest["icons"]
    pngs = {}
    for icon in icons:
        if icon.get("type") != "image/png":
            continue
        size = icon["sizes"]
        image = Image.open(os.path.join(site, icon["src"]))
        assert "%dx%d" % image.size == size, "%s: %s is %s, the manifest says %s" % (program, icon["src"], image.size, size)
        pngs.setdefault(icon.get("purpose", "any"), {})[size] = image
    for size in ("192x192", "512x512"):
        assert size in pngs.get("any", {}), "%s: no %s icon for any purpose" % (program, size)
    maskable = [image for image in pngs.get("maskable", {}).values()]
    assert len(maskable) == 1, "%s: %d maskable icons" % (program, len(maskable))
    image = maskable[0].convert("RGBA")
    w, h = image.size
    assert min(a for *_, a in image.getdata()) == 255, "%s: the maskable icon is not opaque" % program
    # Outside the safe circle, only the background (the corner's colour); inside, a drawing.
    background = image.getpixel((0, 0))
    outside_drawn = inside_drawn = 0
    for y in range(0, h, 2):
        for x in range(0, w, 2):
            drawn = image.getpixel((x, y)) != background
            if math.hypot(x + 0.5 - w / 2, y + 0.5 - h / 2) > 0.4 * w:
                outside_drawn += drawn
            else:
                inside_drawn += drawn
    assert outside_drawn == 0, "%s: the maskable icon draws %d pixels outside its safe circle" % (program, outside_drawn)
    assert inside_drawn > w * h // 40, "%s: the maskable icon draws next to nothing" % program


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    args = parser.parse_args()
    for program in PROGRAMS:
        check(args.site, program)
    print("the manifests allow either orientation and carry 192, 512 and maskable icons")


if __name__ == "__main__":
    main()
