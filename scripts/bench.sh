#!/usr/bin/env bash
# Runs every benchmark and the start-up measurement, then prints one table of the ratios we track,
# each against a floor measured in the same run.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
bin=build/bin
for b in "$bin"/*_bench; do
  name=$(basename "$b")
  echo "== $name" >&2
  "$b" --benchmark_out="$out/$name.json" --benchmark_out_format=json >"$out/$name.txt" 2>&1 ||
    { cat "$out/$name.txt" >&2; echo "$name failed" >&2; exit 1; }
done
echo "== start-up against a bare SDL window of the same client size" >&2
: >"$out/startup.txt"
for pair in tileslide:270x261 picjigsaw:600x367 bmpshow:688x453; do
  FLOOR_SIZE="${pair#*:}" bash bench/startup.sh -n 9 -b build "build/bin/${pair%%:*}" >>"$out/startup.txt" 2>&1 ||
    { cat "$out/startup.txt" >&2; exit 1; }
done
python3 scripts/bench_table.py "$out"
