"""Pillow decoding the decode benchmark's files against a memcpy of the same output bytes, in rounds.

usage: pillow_decode.py DIR ROUNDS   (DIR holds <format>_<size>.bmp as bmp_decode_bench --write-files
writes them)

Each round measures every file's decode and its floor (a copy of width x height x 4 bytes into fresh
memory) in a random order; the ratio is taken round by round, in CPU time, as the C++ benchmarks do.
Pillow's pictures of 24 and 32 bits come out as four bytes a pixel, like ours; palette pictures are
converted to RGB so that the output is the same too. Prints rows for bench/bench_table.py.
"""
import io
import os
import random
import statistics
import sys
import time

from PIL import Image

SIZES = ("0.1MP", "1MP", "12MP", "48MP")
FORMATS = ("rgb24", "rgb32", "rgb565", "pal8", "rle8")


def timed(work, min_seconds=0.05):
    """CPU and wall seconds per call of work(), repeated until min_seconds of wall time have passed."""
    calls = 0
    cpu0, wall0 = time.process_time(), time.perf_counter()
    while True:
        work()
        calls += 1
        wall = time.perf_counter() - wall0
        if wall >= min_seconds:
            return (time.process_time() - cpu0) / calls, wall / calls


def decoder(data):
    def decode():
        image = Image.open(io.BytesIO(data))
        image.load()
        if image.mode != "RGB":
            image = image.convert("RGB")
        return image

    return decode


def main():
    folder, rounds = sys.argv[1], int(sys.argv[2])
    cells = []
    for size in SIZES:
        for fmt in FORMATS:
            path = os.path.join(folder, f"{fmt}_{size}.bmp")
            if os.path.exists(path):
                with open(path, "rb") as f:
                    data = f.read()
                width, height = Image.open(io.BytesIO(data)).size
                cells.append((fmt, size, decoder(data), bytearray(os.urandom(16)) * (width * height // 4)))
    results = {}
    for _ in range(rounds):
        jobs = [(i, kind) for i in range(len(cells)) for kind in ("pillow", "floor")]
        random.shuffle(jobs)
        for i, kind in jobs:
            fmt, size, decode, source = cells[i]
            work = decode if kind == "pillow" else (lambda s=source: bytes(s))
            results.setdefault((i, kind), []).append(timed(work))
    for i, (fmt, size, _, _) in enumerate(cells):
        p, f = results[(i, "pillow")], results[(i, "floor")]
        cpu = sorted(a[0] / b[0] for a, b in zip(p, f))
        wall = statistics.median(a[1] / b[1] for a, b in zip(p, f))
        print("\t".join(("@row", f"Pillow decode {fmt} {size} / memcpy of its output",
                         f"{statistics.median(a[0] for a in p) * 1000:.3g} ms",
                         f"{statistics.median(b[0] for b in f) * 1000:.3g} ms",
                         f"{statistics.median(cpu):.2f}x (wall {wall:.2f}x)", f"{cpu[0]:.2f}-{cpu[-1]:.2f}x",
                         "-", "-")))


if __name__ == "__main__":
    main()
