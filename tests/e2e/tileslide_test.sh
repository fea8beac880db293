#!/usr/bin/env bash
# End-to-end run of tileslide under Xvfb: a dealt board opens, a real press-and-move slides a tile
# next to the blank, closing the window ends the program. Usage: tileslide_test.sh <builddir>
# (E2E_KEEP=<dir> keeps the screenshots there.)
source "$(dirname "$0")/lib.sh" "$@"

[ -x "$E2E_BIN/tileslide" ] || fail "no $E2E_BIN/tileslide: build the tileslide target first"
[ -x "$E2E_BIN/xclose" ] || fail "no $E2E_BIN/xclose: build the xclose target first"

start_xvfb
start_app "$E2E_BIN/tileslide"
WIN=$(wait_window Form1)
window_geometry "$WIN"
[ "$WIN_W" = 270 ] && [ "$WIN_H" = 261 ] || fail "client area is ${WIN_W}x${WIN_H}, expected 270x261"
[ "$WIN_X" = 196 ] && [ "$WIN_Y" = 130 ] || fail "client area at ($WIN_X, $WIN_Y), expected (196, 130)"

IMG=32   # Image1's place in the client area
CELL=50

# What one cell looks like, from a pixel inside its outline: "tile", "blank" or "other".
cell_kind() {
  local shot="$1" c="$2" r="$3" inside outline
  inside=$(pixel "$shot" $((IMG + (c - 1) * CELL + 5)) $((IMG + (r - 1) * CELL + 5)))
  outline=$(pixel "$shot" $((IMG + (c - 1) * CELL)) $((IMG + (r - 1) * CELL)))
  case "$inside/$outline" in
    "0 255 255/0 0 0") echo tile ;;
    "255 255 255/255 255 255") echo blank ;;
    *) echo "other($inside/$outline)" ;;
  esac
}

# Reads the board from a screenshot into BOARD[c,r]; the blank's place into BC, BR.
read_board() {
  local shot="$1" c r kind tiles=0 blanks=0
  declare -gA BOARD=()
  for c in 1 2 3 4; do
    for r in 1 2 3 4; do
      kind=$(cell_kind "$shot" $c $r)
      BOARD[$c,$r]=$kind
      case $kind in
        tile) tiles=$((tiles + 1)) ;;
        blank) blanks=$((blanks + 1)); BC=$c; BR=$r ;;
      esac
    done
  done
  [ $tiles = 15 ] && [ $blanks = 1 ]
}

crop_cell() { convert "$1" -crop ${CELL}x${CELL}+$((IMG + ($2 - 1) * CELL))+$((IMG + ($3 - 1) * CELL)) +repage "$4"; }

# The first picture may take a moment to reach the screen.
deadline=$((SECONDS + 10))
until screenshot "$WIN" "$E2E_TMP/dealt.png" && read_board "$E2E_TMP/dealt.png"; do
  [ $SECONDS -lt $deadline ] || fail "no dealt board on screen: $(declare -p BOARD)"
  sleep 0.2
done
echo "blank at column $BC, row $BR"
OBC=$BC
OBR=$BR

# A neighbour of the blank in the same row: slide it across into the blank.
if [ "$BC" -gt 1 ]; then TC=$((BC - 1)); else TC=$((BC + 1)); fi
TR=$BR
crop_cell "$E2E_TMP/dealt.png" $TC $TR "$E2E_TMP/tile-before.png"
convert -size ${CELL}x${CELL} xc:white "$E2E_TMP/white.png"

mouse_to "$WIN" $((IMG + (TC - 1) * CELL + 25)) $((IMG + (TR - 1) * CELL + 25))
mouse_down 1
mouse_glide "$WIN" $((IMG + (BC - 1) * CELL + 25)) $((IMG + (BR - 1) * CELL + 25)) 12
mouse_up 1

# The program may be slow to take the events and repaint on a busy machine: wait for the board to
# change (or the deadline), then judge the picture it shows.
slid_board() {
  screenshot "$WIN" "$E2E_TMP/slid.png" && read_board "$E2E_TMP/slid.png" && [ "$BC,$BR" != "$OBC,$OBR" ]
}
eventually slid_board || true
read_board "$E2E_TMP/slid.png" || fail "after the slide the board is not 15 tiles and a blank: $(declare -p BOARD)"
[ "$BC,$BR" = "$TC,$TR" ] || fail "the blank is at $BC,$BR; expected it where the tile was ($TC,$TR)"
crop_cell "$E2E_TMP/slid.png" $TC $TR "$E2E_TMP/old-place.png"
crop_cell "$E2E_TMP/slid.png" $OBC $OBR "$E2E_TMP/new-place.png"
[ "$(differing_pixels "$E2E_TMP/old-place.png" "$E2E_TMP/white.png")" = 0 ] || fail "the tile's old place is not white"
[ "$(differing_pixels "$E2E_TMP/new-place.png" "$E2E_TMP/tile-before.png")" = 0 ] ||
  fail "the blank's old place does not show the tile that slid"
# Nothing else on the board changed.
for c in 1 2 3 4; do
  for r in 1 2 3 4; do
    [ "$c,$r" = "$TC,$TR" ] || [ "$c,$r" = "$OBC,$OBR" ] && continue
    crop_cell "$E2E_TMP/dealt.png" $c $r "$E2E_TMP/a.png"
    crop_cell "$E2E_TMP/slid.png" $c $r "$E2E_TMP/b.png"
    [ "$(differing_pixels "$E2E_TMP/a.png" "$E2E_TMP/b.png")" = 0 ] || fail "cell $c,$r changed"
  done
done
if xdotool search --onlyvisible --name '^tileslide$' >/dev/null 2>&1; then
  fail "a message box opened: $(cat "$E2E_TMP/app.log")"
fi

if [ -n "${E2E_KEEP:-}" ]; then
  mkdir -p "$E2E_KEEP"
  cp "$E2E_TMP/dealt.png" "$E2E_TMP/slid.png" "$E2E_KEEP/"
fi

close_window "$WIN"
wait_exit 10 >/dev/null
rc=$APP_RC
[ "$rc" = 0 ] || fail "the program ended with status $rc: $(cat "$E2E_TMP/app.log")"
echo "PASS: tileslide dealt, slid a tile into the blank, and ended on close"
