#!/usr/bin/env bash
# The browser build's bytes, start-up and sizes: what a cold load of each program's page transfers,
# gzipped, each program's first picture after navigation in headless Chromium against a floor page (a
# canvas of the same size filled by script), its JS heap and idle main-thread time, and its wasm gzipped.
#
# usage: bench/web_bench.sh [-n ROUNDS] [SITE_DIR]   (the site from `make web`, build-web/site by default)
#
# The bench's server sends each file gzipped (-9) as a plain static server does (Last-Modified, "not
# modified" answers, no Cache-Control) and counts the bytes it sends, headers included. A cold load is
# one with the browser's HTTP cache and the site's service workers and caches cleared; the bytes are
# counted up to the service worker having kept the page for offline use (the site without one: up to
# the load's end), against the goals tileslide <= 300 KB, bmpshow <= 450 KB, picjigsaw <= 550 KB. Three
# visits after it give the first picture from the service worker's cache.
#
# Every round opens each program's page next to its floor page, each load cold (which goes first
# alternates from round to round) in one browser; the ratios are taken round by round: medians, with the lowest and highest
# as the spread. The first picture is the page's own mark (tkPage.firstPicture, ms since navigation
# started). Idle ticks are the page's main-thread task time over 2 s with nothing to do (from 1 s after
# the first picture, once the engine's optimising compile is done), in 10 ms ticks, the floor page's
# beside them. Goals: first picture <= 500 ms, wasm <= 600 KB (1000 bytes) gzipped (gzip -9), no idle
# ticks.
#
# Prints a table for people and the @row lines bench/bench_table.py collects (see bench/README.md).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
reps=7
while getopts "n:h" opt; do
  case "$opt" in
    n) reps="$OPTARG" ;;
    *) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
site="${1:-$here/build-web/site}"
for f in $(grep '^[^#]' "$here/programs/list"); do
  [ -f "$site/$f.wasm" ] && [ -f "$site/$f.html" ] ||
    { echo "The site is not built: there is no $site/$f.wasm (make web)." >&2; exit 1; }
done
[ -x "${TK_CHROMIUM:-/usr/bin/chromium}" ] ||
  { echo "Headless Chromium is missing (scripts/deps.sh --web installs it)." >&2; exit 1; }
/usr/bin/python3 -c 'import websockets' 2>/dev/null ||
  { echo "python3-websockets is missing (scripts/deps.sh --web installs it)." >&2; exit 1; }

exec /usr/bin/python3 "$here/bench/web_bench.py" "$here" "$site" "$reps"
