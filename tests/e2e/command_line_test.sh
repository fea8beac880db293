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
# The desktop back end the build has (sdl2 or sdl3), as --help names it.
SDL_BACKEND="sdl$(sed -n 's/^TK_SDL_BUILT:INTERNAL=//p' "$BIN/../CMakeCache.txt")"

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
# The games list their keys, a new game and taking a move back among them; bmpshow has none to list.
game_cases=(
  "--help|0|out|Keys:"
  "--help|0|out|  F2, Ctrl+N      a new game: the "
  "--help|0|out|  Ctrl+Z          take the last move back"
  "--help|0|out|  Ctrl+Shift+Z, Ctrl+Y"
  "--frobnicate|2|err|  Ctrl+Z          take the last move back"
  "--help|0|out|  F8              show the game's number, moves and time"
  "--help|0|out|Options:"
  "--help|0|out|  --resume    go on with the game kept"
  "--help|0|out|  --game N    "
  "--help|0|out|  --stats     print the games started and won"
  "--help|0|out|       PROG [OPTION...]"
  "--stats|0|out|Games started: "
  "--stats|0|out|Games won: "
  "--game|2|err|PROG: --game takes a whole number from 0 to "
  "--game -1|2|err|PROG: --game takes a whole number from 0 to "
  "--game 1x|2|err|PROG: --game takes a whole number from 0 to "
  "--game 1000000000|2|err|PROG: --game takes a whole number from 0 to "
  "--resume --resume|2|err|PROG: unknown argument \"--resume\""
)
declare -A TAKES_FILE=([tileslide]=0 [picjigsaw]=1 [bmpshow]=1)
declare -A IS_GAME=([tileslide]=1 [picjigsaw]=1 [bmpshow]=0)
declare -A SUMMARY=(
  [tileslide]="Slide fifteen numbered tiles"
  [picjigsaw]="Drag 25 pieces of a fish picture home"
  [bmpshow]="Load a Windows bitmap file"
)
for prog in tileslide picjigsaw bmpshow; do
  [ -x "$BIN/$prog" ] || { echo "FAIL: no $BIN/$prog: build it first" >&2; exit 1; }
  own=("${no_file_cases[@]}")
  [ "${TAKES_FILE[$prog]}" = 1 ] && own=("${file_cases[@]}")
  [ "${IS_GAME[$prog]}" = 1 ] && own+=("${game_cases[@]}")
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
if env -u DISPLAY -u WAYLAND_DISPLAY "$BIN/bmpshow" --help | grep -q '^Keys:'; then
  echo "FAIL: bmpshow lists game keys" >&2
  exit 1
fi

# The same answers in Slovak for a Slovak locale, found in the build's catalogue whether or not the
# machine has the locale; byte for byte the English ones for C, POSIX, English or a language without
# a catalogue, LANGUAGE included.
declare -A SLOVAK_SUMMARY=(
  [tileslide]="Zoraďte pätnásť očíslovaných dlaždíc na doske 4 × 4."
  [picjigsaw]="Presuňte 25 dielikov obrázka s rybami na ich miesta; zapadnú do nich."
  [bmpshow]="Načíta súbor bitmapy Windows a zobrazí ho v okne."
)
lang_env=(env -u DISPLAY -u WAYLAND_DISPLAY -u TK_BACKEND -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u LANG)
for prog in tileslide picjigsaw bmpshow; do
  "${lang_env[@]}" "$BIN/$prog" --help >"$TMP/english"
  "${lang_env[@]}" "$BIN/$prog" --frobnicate 2>"$TMP/english.err" || true
  for setting in LANG=C LC_ALL=POSIX LANG=en_US.UTF-8 LANG=de_DE.UTF-8 "LANG=C LANGUAGE=sk" \
                 "LANG=en_GB.UTF-8 LANGUAGE=en:sk" "LC_ALL=C LANG=sk_SK.UTF-8"; do
    # shellcheck disable=SC2086  # the settings split at spaces on purpose
    "${lang_env[@]}" $setting "$BIN/$prog" --help | cmp -s - "$TMP/english" ||
      { echo "FAIL: $prog --help with $setting is not the English text" >&2; exit 1; }
    # shellcheck disable=SC2086
    { "${lang_env[@]}" $setting "$BIN/$prog" --frobnicate 2>&1 >/dev/null || true; } | cmp -s - "$TMP/english.err" ||
      { echo "FAIL: $prog --frobnicate with $setting is not the English text" >&2; exit 1; }
  done
  for setting in LANG=sk_SK.UTF-8 "LANG=de_DE.UTF-8 LANGUAGE=sk" LC_MESSAGES=sk_SK; do
    # shellcheck disable=SC2086
    "${lang_env[@]}" $setting "$BIN/$prog" --help >"$TMP/slovak"
    file=""
    [ "${TAKES_FILE[$prog]}" = 1 ] && file=" [--] [SÚBOR]"
    keys=()
    [ "${IS_GAME[$prog]}" = 1 ] && keys=("Klávesy:" "Voľby:" "  F8              ukáže číslo hry, ťahy a čas a najlepšie výsledky")
    for want in "Použitie: $prog [--help | --version]$file" "${SLOVAK_SUMMARY[$prog]}" "Premenné prostredia:" \
                "  TK_BACKEND  okenný systém: $SDL_BACKEND (predvolený) alebo headless (bez okna, pre skripty)" "${keys[@]}"; do
      grep -qxF -- "$want" "$TMP/slovak" ||
        { echo "FAIL: $prog --help with $setting has no line '$want':" >&2; cat "$TMP/slovak" >&2; exit 1; }
    done
    # shellcheck disable=SC2086
    rc=0
    "${lang_env[@]}" $setting "$BIN/$prog" --frobnicate 2>"$TMP/slovak.err" || rc=$?
    [ "$rc" = 2 ] && grep -qxF "$prog: neznámy argument \"--frobnicate\"" "$TMP/slovak.err" ||
      { echo "FAIL: $prog --frobnicate with $setting:" >&2; cat "$TMP/slovak.err" >&2; exit 1; }
  done
done
echo "PASS"
