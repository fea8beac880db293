#!/usr/bin/env python3
"""Turns the benchmark results of one run into a single table of ratios against their floors."""
import glob
import json
import os
import platform
import re
import statistics
import sys


def load_times(folder):
    """Median real time in milliseconds of every benchmark, keyed "<benchmark binary>/<name>"."""
    samples = {}
    medians = {}
    for path in glob.glob(os.path.join(folder, "*.json")):
        with open(path) as f:
            data = json.load(f)
        binary = os.path.basename(path)[:-len(".json")]
        for b in data.get("benchmarks", []):
            unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
            # Drop the settings Google Benchmark appends ("/min_time:0.500/repeats:5/real_time").
            parts = [x for x in b.get("run_name", b["name"]).split("/")
                     if not re.match(r"^(min_time|repeats|iterations|real_time|manual_time|threads)", x)]
            name = binary + "/" + "/".join(parts)
            if b.get("run_type") == "aggregate":
                if b.get("aggregate_name") == "median":
                    medians[name] = b["real_time"] * unit
            else:
                samples.setdefault(name, []).append(b["real_time"] * unit)
    times = {n: statistics.median(v) for n, v in samples.items()}
    times.update(medians)
    return times


def main():
    folder = sys.argv[1]
    t = load_times(folder)
    rows = []

    def ratio(label, num, den, target):
        if num in t and den in t and t[den] > 0:
            rows.append((label, f"{t[num]:.3f} ms", f"{t[den]:.3f} ms", f"{t[num] / t[den]:.2f}x", target))

    d = "bmp_decode_bench/"
    for fmt in ("rgb24", "rgb32", "pal8", "rle8"):
        ratio(f"decode 8000x6000 {fmt} / memcpy of its output", f"{d}decode/{fmt}", f"{d}memcpy_floor", "<= 2x")
        peers = [t[p] for p in (f"{d}stb/{fmt}", f"{d}sdl/{fmt}") if p in t]
        if peers and f"{d}decode/{fmt}" in t:
            best = min(peers)
            mine = t[f"{d}decode/{fmt}"]
            rows.append((f"faster peer (stb_image, SDL) / decode {fmt}", f"{best:.1f} ms", f"{mine:.1f} ms",
                         f"{best / mine:.1f}x faster", ">= 10x"))
    ratio("picjigsaw drag step / memcpy of its bytes", "picjigsaw_drag_bench/BM_DragStep",
          "picjigsaw_drag_bench/BM_MemcpyFloor", "<= 3x")
    ratio("tileslide exchanging move / memcpy of its bytes", "tileslide_move_bench/BM_MoveReportThatExchanges",
          "tileslide_move_bench/BM_MemcpyFloor", "-")
    ratio("bmpshow press 8000x6000 / read + decode", "bmpshow_press_bench/BM_Press",
          "bmpshow_press_bench/BM_ReadAndDecodeFloor", "<= 1.1x")

    with open(os.path.join(folder, "startup.txt")) as f:
        startup = f.read()
    floor = None
    for line in startup.splitlines():
        f = re.match(r"^\S*bare_sdl_window\s+\d+\s+\d+\s+([\d.]+)\s+[\d.]+x\s+([\d.]+)", line)
        if f:
            floor = f
        m = re.match(r"^(\S*?(tileslide|picjigsaw|bmpshow))\s+([\d.]+)\s+([\d.]+)x\s+([\d.]+)\s+([\d.]+)x\s+(\d+)", line)
        if m:
            prog = m.group(2)
            rows.append((f"{prog} start to first window / bare SDL window", f"{m.group(3)} ms",
                         f"{floor.group(1)} ms" if floor else "", f"{m.group(4)}x", "<= 1.2x"))
            rows.append((f"{prog} peak RSS / bare SDL window", f"{m.group(5)} MiB",
                         f"{floor.group(2)} MiB" if floor else "", f"{m.group(6)}x", "<= 1.5x"))
            rows.append((f"{prog} CPU ticks while idle 2 s", m.group(7), "", "", "0"))

    width = max(len(r[0]) for r in rows) if rows else 10
    print(f"Machine: {platform.node()}, {os.cpu_count()} cores, {platform.processor() or platform.machine()}, "
          f"load {os.getloadavg()[0]:.2f}")
    print(f"{'measure':<{width}}  {'measured':>12}  {'floor':>12}  {'ratio':>14}  target")
    for r in rows:
        print(f"{r[0]:<{width}}  {r[1]:>12}  {r[2]:>12}  {r[3]:>14}  {r[4]}")


if __name__ == "__main__":
    main()
