#!/usr/bin/env bash
# Each program's command line: --help and --version answer on standard output with status 0, anything
# else it does not take gets the usage on standard error with status 2, all before a window is needed
# (no display is set). bmpshow and picjigsaw take one file; tileslide none.
# Usage: command_line_test.sh <builddir>
set -euo pipefail
BIN="${1:-build}/bin"
VERSION=$(sed -n 's/^project(desktop-trio VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")
[ -n "$VERSION" ] || { echo "FAIL: no project version in CMakeLists.txt" >&2; exit 1; }
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT

# arguments | status | stream the answer is on | how a line of the answer begins (PROG: the program)
cases=(
  "--help|0|out|Usage: PROG [--help | --version]"
  "--help|0|out|  TK_SCALE    a whole factor"
  "--help|0|out|  DRIVE_ROOT  the folder"
  "--help|0|out|  TK_BACKEND  the window system"
  "--version|0|out|PROG $VERSION"
  "--frobnicate|2|err|PROG: unknown argument \"--frobnicate\""
  "--frobnicate|2|err|Usage: PROG [--help | --version]"
  "--help --version|2|err|PROG: unknown argument \"--version\""
  "-h|2|err|PROG: unknown argument \"-h\""
)
no_file_cases=(
  "picture.bmp|2|err|PROG: unknown argument \"picture.bmp\""
  "--|2|err|PROG: unknown argument \"--\""
)
file_cases=(
  "--help|0|out|Usage: PROG [--help | --version] [--] [FILE]"
  "--help|0|out|  FILE        a Windows bitmap file"
  "a.bmp b.bmp|2|err|PROG: one FILE at most, not \"b.bmp\" as well"
  "a.bmp b.bmp|2|err|Usage: PROG [--help | --version] [--] [FILE]"
  "-- -x.bmp a.bmp|2|err|PROG: one FILE at most, not \"a.bmp\" as well"
  "a.bmp -x|2|err|PROG: unknown argument \"-x\""
)
declare -A TAKES_FILE=([tileslide]=0 [picjigsaw]=1 [bmpshow]=1)
declare -A SUMMARY=(
  [tileslide]="Slide fifteen numbered tiles"
  [picjigsaw]="Drag 25 pieces of a fish picture home"
  [bmpshow]="Load a Windows bitmap file"
)
for prog in tileslide picjigsaw bmpshow; do
  [ -x "$BIN/$prog" ] || { echo "FAIL: no $BIN/$prog: build it first" >&2; exit 1; }
  own=("${no_file_cases[@]}")
  [ "${TAKES_FILE[$prog]}" = 1 ] && own=("${file_cases[@]}")
  for row in "${cases[@]}" "${own[@]}" "--help|0|out|${SUMMARY[$prog]}"; do
    IFS='|' read -r args want_rc stream want <<<"$row"
    want=${want//PROG/$prog}
    rc=0
    # shellcheck disable=SC2086  # the arguments split at spaces on purpose
    env -u DISPLAY -u WAYLAND_DISPLAY -u TK_BACKEND "$BIN/$prog" $args >"$TMP/out" 2>"$TMP/err" || rc=$?
    other=out
    [ "$stream" = out ] && other=err
    [ "$rc" = "$want_rc" ] || { echo "FAIL: $prog $args: status $rc, expected $want_rc" >&2; exit 1; }
    awk -v w="$want" 'index($0, w) == 1 { found = 1 } END { exit !found }' "$TMP/$stream" ||
      { echo "FAIL: $prog $args: no line '$want' on std$stream:" >&2; cat "$TMP/$stream" >&2; exit 1; }
    [ ! -s "$TMP/$other" ] || { echo "FAIL: $prog $args: wrote to std$other:" >&2; cat "$TMP/$other" >&2; exit 1; }
  done
done
echo "PASS"
