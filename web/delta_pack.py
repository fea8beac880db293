#!/usr/bin/python3
"""Packs a 24-bit picture for the pages: each byte as its difference from the byte three before it
(the same colour channel of the pixel to the left), which gzip compresses about a quarter better.

usage: delta_pack.py IN OUT

The page (page.js) undoes it before the program starts, byte for byte: a preloaded file NAME.d3 becomes
NAME again.
"""
import sys


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__.split("\n\n")[1])
    with open(sys.argv[1], "rb") as f:
        data = f.read()
    packed = bytearray(data)
    for i in range(3, len(data)):
        packed[i] = (data[i] - data[i - 3]) & 0xFF
    with open(sys.argv[2], "wb") as f:
        f.write(packed)


if __name__ == "__main__":
    main()
