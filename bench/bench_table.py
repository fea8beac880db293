#!/usr/bin/env python3
"""Turns the results of one `make bench` run into a single table of ratios against their floors.

usage: bench_table.py FOLDER

FOLDER holds what scripts/bench.sh gathered:
- NAME.json: Google Benchmark output of bench binary NAME; bmp_decode_bench ran with
  GLIBC_TUNABLES=glibc.malloc.hugetlb=1 (every malloc on huge pages, as the decoder's own memory), and
  bmp_decode_bench@plain.json, when there, without it. Benchmarks run in interleaved rounds (bench/rounds.h), so a
  work and its floor are paired round by round (repetition_index): the ratio shown is the median of
  the rounds' ratios of CPU time, the spread the lowest and highest of them.
- NAME.out: what bench/NAME.sh printed. Its lines of the form
      @row<TAB>measure<TAB>measured<TAB>floor<TAB>ratio<TAB>spread<TAB>goal<TAB>verdict
  are rows of the table as they stand (bench/README.md describes the fields); everything else is ignored.
"""
import glob
import json
import os
import platform
import re
import statistics
import sys

SIZES = ("0.1MP", "1MP", "12MP", "48MP")
FORMATS = ("rgb24", "rgb32", "rgb565", "pal8", "rle8")
PEERS = ("stb", "sdl", "gdk-pixbuf", "imagemagick")


def load_rounds(path):
    """{benchmark name: {round: (real ms, cpu ms)}} from one Google Benchmark JSON file."""
    with open(path) as f:
        data = json.load(f)
    rounds = {}
    for b in data.get("benchmarks", []):
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b.get("time_unit", "ns")]
        # Drop the settings Google Benchmark appends ("/min_time:0.050/repeats:7/real_time").
        parts = [x for x in b.get("run_name", b["name"]).split("/")
                 if not re.match(r"^(min_time|repeats|iterations|real_time|manual_time|threads|process_time)", x)]
        rounds.setdefault("/".join(parts), {})[b.get("repetition_index", 0)] = (b["real_time"] * unit,
                                                                                  b["cpu_time"] * unit)
    return rounds


def context(folder, name, key):
    """A value from the context stanza of benchmark binary NAME's JSON, or None."""
    try:
        with open(os.path.join(folder, name + ".json")) as f:
            return json.load(f).get("context", {}).get(key)
    except (OSError, ValueError):
        return None


class Pair:
    """A work and the floor it is measured against, paired round by round."""

    def __init__(self, rounds, work, floor):
        w, f = rounds.get(work, {}), rounds.get(floor, {})
        common = sorted(set(w) & set(f))
        self.ok = bool(common) and all(f[r][1] > 0 and f[r][0] > 0 for r in common)
        if not self.ok:
            return
        self.work_cpu = statistics.median(w[r][1] for r in common)
        self.floor_cpu = statistics.median(f[r][1] for r in common)
        cpu = sorted(w[r][1] / f[r][1] for r in common)
        wall = [w[r][0] / f[r][0] for r in common]
        self.ratio, self.low, self.high = statistics.median(cpu), cpu[0], cpu[-1]
        self.wall = statistics.median(wall)
        self.rounds = len(common)


def ms(value):
    """A time in milliseconds, shown with three significant figures in a fitting unit."""
    if value < 0.1:
        return f"{value * 1000:.3g} us"
    return f"{value:.3g} ms" if value < 1000 else f"{value / 1000:.3g} s"


def verdict(value, goal, low=None, high=None):
    """"ok" or "MISS" against a goal such as "<= 1.2x" or ">= 1x"; notes a goal inside the spread."""
    m = re.match(r"^([<>]=)\s*([\d.]+)x?$", goal)
    if not m:
        return "-"
    bound = float(m.group(2))
    met = value <= bound if m.group(1) == "<=" else value >= bound
    text = "ok" if met else "MISS"
    if low is not None and low <= bound <= high:
        text += " (goal within spread)"
    return text


def pair_row(rows, label, pair, goal):
    if not pair.ok:
        return
    rows.append((label, ms(pair.work_cpu), ms(pair.floor_cpu),
                 f"{pair.ratio:.2f}x (wall {pair.wall:.2f}x)", f"{pair.low:.2f}-{pair.high:.2f}x", goal,
                 verdict(pair.ratio, goal, pair.low, pair.high)))


def decode_rows(rows, rounds, equal):
    """Decode against the memcpy floor, and the fastest peer against decode, cell by cell."""
    treatment = "equal huge-page memory" if equal else "peers on plain malloc"
    for size in SIZES:
        for fmt in FORMATS:
            cell = f"{fmt}/{size}"
            if equal:
                pair_row(rows, f"decode {fmt} {size} / memcpy of its output", Pair(rounds, f"decode/{cell}",
                                                                                    f"floor/{size}"), "<= 1.2x")
            peers = [(name, Pair(rounds, f"{name}/{cell}", f"decode/{cell}")) for name in PEERS]
            peers = [(name, p) for name, p in peers if p.ok]
            if not peers:
                continue
            name, best = min(peers, key=lambda np: np[1].ratio)
            goal = ">= 1x" if equal else "-"
            rows.append((f"fastest peer ({name}) / decode {fmt} {size}, {treatment}", ms(best.work_cpu), ms(best.floor_cpu), f"{best.ratio:.2f}x (wall {best.wall:.2f}x)",
                         f"{best.low:.2f}-{best.high:.2f}x", goal, verdict(best.ratio, goal, best.low, best.high)))


def older_startup_rows(script, lines):
    """Rows from a script that prints only the older start-up table ("command  start ms  ratio  peak MiB
    ratio  idle ticks", medians of runs that were not interleaved, wall time only)."""
    rows = []
    for line in lines:
        m = re.match(r"^(\S+)\s+([\d.]+)\s+([\d.]+)x\s+([\d.]+)\s+([\d.]+)x\s+(\d+)\s*$", line)
        if not m or "bare_sdl_window" in m.group(1):
            continue
        name = f"{script}: {os.path.basename(m.group(1))}"
        start, memory = float(m.group(3)), float(m.group(5))
        rows.append((f"{name} start to first window, wall / floor", f"{m.group(2)} ms", "-", f"{start:.2f}x",
                     "medians only", "<= 1.15x", verdict(start, "<= 1.15x")))
        rows.append((f"{name} peak RSS / floor", f"{m.group(4)} MiB", "-", f"{memory:.2f}x", "medians only",
                     "<= 1.4x", verdict(memory, "<= 1.4x")))
        rows.append((f"{name} CPU ticks while idle", m.group(6), "-", "-", "medians only", "0",
                     "ok" if m.group(6) == "0" else "MISS"))
    return rows


def release(path="/etc/os-release"):
    """The system's name and release, as os-release gives them ("Debian GNU/Linux 13 (trixie)")."""
    fields = {}
    try:
        with open(path) as f:
            for line in f:
                key, _, value = line.strip().partition("=")
                fields[key] = value.strip('"')
    except OSError:
        return "unknown release"
    return fields.get("PRETTY_NAME") or f"{fields.get('NAME', 'unknown')} {fields.get('VERSION_ID', '')}".strip()


def main():
    folder = sys.argv[1]
    rows = []
    runs = {os.path.basename(p)[:-len(".json")]: load_rounds(p) for p in glob.glob(os.path.join(folder, "*.json"))}

    if "bmp_decode_bench" in runs:
        decode_rows(rows, runs["bmp_decode_bench"], equal=True)
    if "bmp_decode_bench@plain" in runs:
        decode_rows(rows, runs["bmp_decode_bench@plain"], equal=False)
    r = runs.get("picjigsaw_drag_bench", {})
    pair_row(rows, "picjigsaw drag step / memcpy of its bytes", Pair(r, "BM_DragStep", "BM_MemcpyFloor"), "<= 3x")
    r = runs.get("tileslide_move_bench", {})
    pair_row(rows, "tileslide exchanging move / memcpy of its bytes",
             Pair(r, "BM_MoveReportThatExchanges", "BM_MemcpyFloor"), "-")
    r = runs.get("bmpshow_press_bench", {})
    pair_row(rows, "bmpshow press 48MP / decode from the mapped file", Pair(r, "BM_Press", "BM_MappedDecodeFloor"),
             "<= 1.1x")
    pair_row(rows, "codec file load 48MP / decode from the mapped file",
             Pair(r, "BM_LoadBmpFile", "BM_MappedDecodeFloor"), "-")
    r = runs.get("fresh_pages_bench", {})
    pair_row(rows, "this machine: filling 4 MiB of fresh pages / of pages in place",
             Pair(r, "BM_FreshPages", "BM_WarmPagesFloor"), "-")

    for path in sorted(glob.glob(os.path.join(folder, "*.out"))):
        with open(path) as f:
            lines = f.read().splitlines()
        found = [tuple(x.split("\t")[1:]) for x in lines if x.startswith("@row\t") and len(x.split("\t")) == 8]
        rows.extend(found or older_startup_rows(os.path.basename(path)[:-len(".out")], lines))

    print(f"Machine: {platform.node()}, {os.cpu_count()} cores, {platform.processor() or platform.machine()}, "
          f"load {' '.join(f'{x:.2f}' for x in os.getloadavg())} (1, 5, 15 min) at the end; {release()}")
    kernels = context(folder, "bmp_decode_bench", "decoder_row_kernels")
    if kernels:
        print(f"Decoder row kernels: {kernels}")
    print("Ratios: median over interleaved rounds of CPU time (wall time beside); spread: lowest-highest round.")
    head = ("measure", "measured", "floor", "ratio", "spread", "goal", "verdict")
    widths = [max(len(str(r[i])) for r in rows + [head]) for i in range(7)]
    for r in [head] + rows:
        print("  ".join(f"{str(v):<{widths[i]}}" if i in (0, 6) else f"{str(v):>{widths[i]}}" for i, v in enumerate(r)))


if __name__ == "__main__":
    main()
