#!/usr/bin/env bash
# Runs every benchmark binary and every bench/*.sh measuring script, then prints one table of the
# ratios we track, each against a floor measured beside it in the same run (bench/bench_table.py).
# The decode benchmark runs with every malloc given huge pages as the decoder's own pictures get them, so
# the peers are compared on equal memory; BENCH_PLAIN_MEMORY=1 runs it a second time as the programs
# run, peers on plain malloc pages.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
build="${BUILD_DIR:-build}"
run() {  # run NAME COMMAND...: keeps NAME's JSON results, shows its output only when it fails
  local name="$1"
  shift
  echo "== $name" >&2
  "$@" --benchmark_out="$out/$name.json" --benchmark_out_format=json >"$out/$name.txt" 2>&1 ||
    { cat "$out/$name.txt" >&2; echo "$name failed" >&2; exit 1; }
}
for b in "$build"/bin/*_bench; do
  name=$(basename "$b")
  if [ "$name" = bmp_decode_bench ]; then
    run "$name" env GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$b"
    if [ "${BENCH_PLAIN_MEMORY:-0}" = 1 ]; then run "$name@plain" "$b"; fi
  else
    run "$name" "$b"
  fi
done
# The browser pages are measured as this tree builds them: with emscripten installed the site is
# brought up to date first (quick when it is), so web_bench never times a stale one.
web_unbuilt=""
if command -v emcc >/dev/null; then
  echo "== web site" >&2
  bash scripts/web_build.sh --site-only >"$out/web_build.log" 2>&1 ||
    web_unbuilt="the site did not build: $(tail -n 1 "$out/web_build.log" | tr '\t' ' ')"
fi
for script in bench/*.sh; do
  name=$(basename "$script" .sh)
  echo "== $name" >&2
  if [ "$name" = web_bench ] && [ -n "$web_unbuilt" ]; then
    printf '@row\t%s: not measured\t-\t-\t-\t-\t-\t%s\n' "$name" "$web_unbuilt" >"$out/$name.out"
    continue
  fi
  # A script that cannot measure here (a build or tool missing) becomes one row saying why.
  if ! BUILD_DIR="$build" bash "$script" >"$out/$name.out" 2>&1; then
    printf '@row\t%s: not measured\t-\t-\t-\t-\t-\t%s\n' "$name" \
      "$(grep -v '^@row' "$out/$name.out" | tail -n 1 | tr '\t' ' ')" >>"$out/$name.out"
  fi
done
python3 bench/bench_table.py "$out"
