#!/usr/bin/env bash
# Runs every fuzz target for a bounded time, seeded with the public BMP suite.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shopt -s nullglob
targets=(build-fuzz/bin/*_fuzz)
if [ ${#targets[@]} -eq 0 ]; then echo "no fuzz targets built"; exit 0; fi
for t in "${targets[@]}"; do
  name=$(basename "$t")
  work="build-fuzz/corpus/$name"
  mkdir -p "$work"
  seeds=()
  [ -d ../shared/bmpsuite ] && seeds=(../shared/bmpsuite/g ../shared/bmpsuite/q ../shared/bmpsuite/b)
  echo "fuzzing $name for ${seconds}s"
  "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "$work" "${seeds[@]}" 2>&1 | tail -n 12
done
