#!/usr/bin/env bash
# Runs every fuzz target (or those named after the time) for a bounded time each: the BMP targets seeded
# with the public BMP suite in tests/data and guided by the BMP dictionary, a target with seeds and a
# dictionary of its own (fuzz/<name>_seeds/, fuzz/<name>.dict for <name>_fuzz) with those. Prints each run's final figures (execs,
# execs/s, coverage, findings). Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
# The fuzz build's folder: FUZZ_BUILD_DIR when set, so several people can fuzz from one tree.
build="${FUZZ_BUILD_DIR:-build-fuzz}"
shopt -s nullglob
targets=("$build"/bin/*_fuzz)
if [ $# -gt 0 ]; then targets=(); for name in "$@"; do targets+=("$build/bin/$name"); done; fi
if [ ${#targets[@]} -eq 0 ]; then echo "no fuzz targets built"; exit 0; fi
for t in "${targets[@]}"; do
  name=$(basename "$t")
  work="$build/corpus/$name"
  mkdir -p "$work"
  seeds=(tests/data/bmpsuite/g tests/data/bmpsuite/q tests/data/bmpsuite/b)
  dict=fuzz/bmp.dict
  if [ -d "fuzz/${name%_fuzz}_seeds" ]; then
    seeds=("fuzz/${name%_fuzz}_seeds")
    dict="fuzz/${name%_fuzz}.dict"
  fi
  echo "fuzzing $name for ${seconds}s"
  "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=30 -print_final_stats=1 \
    -dict="$dict" -artifact_prefix="$build/$name-" "$work" "${seeds[@]}" 2>&1 | tail -n 12
done
