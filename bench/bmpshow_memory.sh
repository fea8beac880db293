#!/usr/bin/env bash
# Peak memory of bmpshow showing an 8000 x 6000 picture: the program started on the headless back end,
# one press of its button, then closed; its peak resident set against the decoded picture's own bytes.
# Prints one row in the form bench/bench_table.py collects (bench/README.md).
#
# usage: bench/bmpshow_memory.sh [BUILD_DIR]   (default: $BUILD_DIR, else build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${BUILD_DIR:-$here/build}}"
for b in bmpshow bmpshow_press_bench; do
  [ -x "$build/bin/$b" ] || { echo "bmpshow_memory.sh needs $build/bin/$b (build it first)." >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/c"
"$build/bin/bmpshow_press_bench" --write-picture "$work/c/bitmap3.bmp"
# The peak resident set of the child, from wait4's resource usage (ru_maxrss, in KiB).
peak_kib="$(DRIVE_ROOT="$work" TK_BACKEND=headless TK_HEADLESS_EVENTS="key enter; close" python3 -c '
import os, sys
pid = os.fork()
if pid == 0:
    os.execv(sys.argv[1], sys.argv[1:])
_, status, usage = os.wait4(pid, 0)
sys.exit(f"bmpshow ended with status {status}") if status else print(usage.ru_maxrss)
' "$build/bin/bmpshow")"
awk -v k="$peak_kib" 'BEGIN {
  picture = 8000 * 6000 * 4 / 1048576; peak = k / 1024; over = peak - picture
  printf "bmpshow after a press with an 8000 x 6000 picture: peak %.1f MiB, the picture %.1f MiB, %.1f MiB more\n",
    peak, picture, over
  printf "@row\tbmpshow peak RSS, 48MP press - decoded picture\t%.1f MiB\t%.1f MiB\t+%.1f MiB\tone run\t<= +40 MiB\t%s\n",
    peak, picture, over, (over <= 40) ? "ok" : "MISS"
}'
