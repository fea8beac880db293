#!/usr/bin/env bash
# Keyboard play under Xvfb with real key presses: tileslide, dealt from a fixed clock, played to
# "Gratulujem." by the arrow keys alone, its last slide taken back (Ctrl+Z) and made again
# (Ctrl+Shift+Z, Ctrl+Y) with no box, and a new game (F2, Ctrl+N) dealt at that clock as at start; a
# picjigsaw piece taken home by Tab, the arrows and Enter, taken back and moved again, and the pieces
# scattered anew.
# Usage: keyboard_test.sh <builddir>
source "$(dirname "$0")/lib.sh" "$@"

CLOCK_LIB="$E2E_BIN/../tests/web/libtk_fixed_clock.so"
[ -x "$E2E_BIN/tileslide" ] && [ -x "$E2E_BIN/picjigsaw" ] || fail "build tileslide and picjigsaw first"
[ -f "$CLOCK_LIB" ] || fail "no $CLOCK_LIB: build the tk_fixed_clock target first"
start_xvfb

# 12:00:00.008 UTC deals 11 10 4 1 / 2 15 12 7 / 9 5 13 6 / 14 8 __ 3, which these 47 slides put
# in order (each arrow slides the tile on the far side of the blank towards it).
MOVES="Right Right Down Left Left Down Down Left Up Up Up Right Right Down Down Down Left Up Right Right
       Down Left Up Right Up Up Left Left Down Right Down Left Left Up Up Right Down Right Down Left Left
       Down Right Up Left Up Up"
LD_PRELOAD="$CLOCK_LIB" TK_FIXED_CLOCK_MS=1699963200008 start_app "$E2E_BIN/tileslide"
WIN=$(wait_window Form1)
sleep 0.3
screenshot "$WIN" "$E2E_TMP/tileslide-dealt.png"
xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
# shellcheck disable=SC2086  # one key name per word
xdotool key --delay 30 $MOVES
BOX=$(wait_window tileslide) || fail "no box after the last slide"
screenshot "$WIN" "$E2E_TMP/tileslide-keys.png"
[ "$(pixel "$E2E_TMP/tileslide-keys.png" $((32 + 175)) $((32 + 175)))" = "255 255 255" ] ||
  fail "the blank is not in the bottom right corner when the box shows"
[ "$(pixel "$E2E_TMP/tileslide-keys.png" $((32 + 5)) $((32 + 5)))" = "0 255 255" ] || fail "the top left cell is no tile"
key "$BOX" Return
wait_window_gone tileslide
screenshot "$WIN" "$E2E_TMP/tileslide-solved.png"
same() { [ "$(differing_pixels "$1" "$2")" = 0 ]; }
no_box() { ! xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 || fail "a box showed: $2"; }
# The last slide was Up: the 12 from the corner into the blank above it. Ctrl+Z slides it back.
key "$WIN" ctrl+z
wait_pixel "$WIN" "255 255 255" $((32 + 175)) $((32 + 125))
[ "$(pixel "$E2E_TMP/now.png" $((32 + 175)) $((32 + 175)))" = "0 255 255" ] || fail "Ctrl+Z left no tile in the corner"
key "$WIN" ctrl+shift+z
screenshot "$WIN" "$E2E_TMP/tileslide-redone.png"
same "$E2E_TMP/tileslide-redone.png" "$E2E_TMP/tileslide-solved.png" || fail "Ctrl+Shift+Z did not slide the 12 again"
key "$WIN" ctrl+z
key "$WIN" ctrl+y
screenshot "$WIN" "$E2E_TMP/tileslide-redone.png"
same "$E2E_TMP/tileslide-redone.png" "$E2E_TMP/tileslide-solved.png" || fail "Ctrl+Y did not slide the 12 again"
no_box tileslide "after the undo and redo keys"
for k in F2 ctrl+n; do
  key "$WIN" "$k"
  screenshot "$WIN" "$E2E_TMP/tileslide-new.png"
  same "$E2E_TMP/tileslide-new.png" "$E2E_TMP/tileslide-dealt.png" || fail "$k did not deal the board of the start"
  key "$WIN" Up
done
no_box tileslide "after a new game"
close_window "$WIN"
wait_exit >/dev/null

# picjigsaw: piece 1 starts at (0, 7) of the image at (32, 40); the first Tab marks it, four Ups take
# it to (0, 3), and Enter lets it go within snapping distance, so it lies at home (its top left part,
# which no later piece covers, shows the picture's own).
start_app "$E2E_BIN/picjigsaw"
WIN=$(wait_window Form1)
sleep 0.3
screenshot "$WIN" "$E2E_TMP/picjigsaw-start.png"
key "$WIN" Tab
screenshot "$WIN" "$E2E_TMP/picjigsaw-tab.png"
differing=$(differing_pixels "$E2E_TMP/picjigsaw-start.png" "$E2E_TMP/picjigsaw-tab.png")
[ "$differing" -gt 0 ] 2>/dev/null || fail "Tab shows no focus mark ($differing)"
for _ in 1 2 3 4; do key "$WIN" Up; done
key "$WIN" Return
screenshot "$WIN" "$E2E_TMP/picjigsaw-home.png"
convert "$(dirname "$0")/../../drives/d/zelvorin/skprog/fish.bmp" -crop 50x25+4+4 +repage "$E2E_TMP/piece1.png"
convert "$E2E_TMP/picjigsaw-home.png" -crop 50x25+$((32 + 4))+$((40 + 4)) +repage "$E2E_TMP/shown1.png"
differing=$(differing_pixels "$E2E_TMP/piece1.png" "$E2E_TMP/shown1.png")
[ "$differing" = 0 ] || fail "piece 1 is not at home after the keys: $differing pixels differ"
if xdotool search --onlyvisible --name '^picjigsaw$' >/dev/null 2>&1; then fail "a box showed with one piece home"; fi
# Ctrl+Z puts piece 1 back where the keys took it from (with the mark, as after the Tab); Ctrl+Shift+Z
# takes it home again; F2 scatters the pieces anew, as the headless back end does after the same keys.
key "$WIN" ctrl+z
screenshot "$WIN" "$E2E_TMP/picjigsaw-undone.png"
same "$E2E_TMP/picjigsaw-undone.png" "$E2E_TMP/picjigsaw-tab.png" || fail "Ctrl+Z did not put piece 1 back"
key "$WIN" ctrl+shift+z
screenshot "$WIN" "$E2E_TMP/picjigsaw-redone.png"
same "$E2E_TMP/picjigsaw-redone.png" "$E2E_TMP/picjigsaw-home.png" || fail "Ctrl+Shift+Z did not take piece 1 home"
key "$WIN" F2
screenshot "$WIN" "$E2E_TMP/picjigsaw-new.png"
TK_BACKEND=headless TK_HEADLESS_SCREENSHOT="$E2E_TMP/headless.bmp" \
  TK_HEADLESS_EVENTS="key tab; key up; key up; key up; key up; key enter; key ctrl+z; key ctrl+shift+z; key f2" \
  "$E2E_BIN/picjigsaw" >/dev/null 2>&1 || fail "picjigsaw on the headless back end failed"
convert "bmp:$E2E_TMP/headless.bmp" "$E2E_TMP/picjigsaw-new-headless.png"
same "$E2E_TMP/picjigsaw-new.png" "$E2E_TMP/picjigsaw-new-headless.png" ||
  fail "F2 did not scatter the pieces as the headless back end does"
same "$E2E_TMP/picjigsaw-new.png" "$E2E_TMP/picjigsaw-tab.png" && fail "F2 left the pieces where they were"
no_box picjigsaw "after the undo, redo and new game keys"
close_window "$WIN"
wait_exit >/dev/null
echo PASS
