# Files dropped by a real XDND drag under Xvfb: bmpshow draws a dropped picture at once and reads it
# again at later presses; several files or plain text give an error box and the window goes on with the
# file it had; picjigsaw starts a new game, the fresh scatter cut from the dropped picture.
# Usage: bash tests/e2e/drop_test.sh BUILD_DIR. With E2E_SHOTS=DIR the screenshots are kept there.
source "$(dirname "$0")/lib.sh"


# Drags onto client point ($2, $3) of window $1 what the remaining arguments give xdnd_source: files,
# or --text TEXT. The target must take the drop.
drop() {
  local win="$1" x="$2" y="$3"
  shift 3
  window_geometry "$win"
  if [ "$1" = --text ]; then
    "$E2E_BIN/xdnd_source" --text "$2" $((WIN_X + x)) $((WIN_Y + y)) || fail "the drop of text '$2' failed"
  else
    "$E2E_BIN/xdnd_source" $((WIN_X + x)) $((WIN_Y + y)) "$@" || fail "the drop of $* failed"
  fi
}

# A 24-bit BMP of one colour: file, size, colour.
solid_bmp() { convert -size "$2" "xc:$3" -type TrueColor "BMP3:$1"; }

command -v xdotool >/dev/null || fail "xdotool is not installed"
for p in bmpshow picjigsaw xdnd_source; do
  [ -x "$E2E_BIN/$p" ] || fail "no $E2E_BIN/$p: build it first"
done
start_xvfb

# ---- bmpshow: Image1 at (40, 56), 137 x 129, draws its picture at (1, 1); the button's centre.
IMG_X=40 IMG_Y=56
BTN_CX=304 BTN_CY=100
BTN_FACE="212 208 200"
press() {
  mouse_to "$1" $BTN_CX $BTN_CY
  mouse_down
  mouse_up
}

# The drive's own picture is magenta: a press that read it instead of the dropped file would show.
mkdir -p "$E2E_TMP/drives/c"
solid_bmp "$E2E_TMP/drives/c/bitmap3.bmp" 40x30 "#FF00FF"
# A name that must travel percent-encoded.
KEPT="$E2E_TMP/dropped picture #1.bmp"
solid_bmp "$KEPT" 20x10 "#123456"

DRIVE_ROOT="$E2E_TMP/drives" start_app "$E2E_BIN/bmpshow"
WIN=$(wait_window Form1 30)
wait_pixel "$WIN" "$BTN_FACE" $((IMG_X + 6)) $((IMG_Y + 6))

# Drawn at once, no press: the 20 x 10 picture at (1, 1), and beside it the white of the image's
# fresh bitmap, as after a first press.
drop "$WIN" $((IMG_X + 60)) $((IMG_Y + 60)) "$KEPT"
wait_pixel "$WIN" "18 52 86" $((IMG_X + 1 + 5)) $((IMG_Y + 1 + 5))
shot "$WIN" "$E2E_TMP/drop-bmpshow.png"
[ "$(pixel "$E2E_TMP/drop-bmpshow.png" $((IMG_X + 1 + 25)) $((IMG_Y + 1 + 5)))" = "255 255 255" ] ||
  fail "more than the dropped 20 x 10 picture was drawn"
if xdotool search --onlyvisible --name '^bmpshow$' >/dev/null 2>&1; then fail "the drop opened a message box"; fi

# Kept for later presses: each reads the dropped file again.
solid_bmp "$KEPT" 20x10 "#A01010"
press "$WIN"
wait_pixel "$WIN" "160 16 16" $((IMG_X + 1 + 5)) $((IMG_Y + 1 + 5))

# Drops that cannot be shown: an error box; once it is closed the window goes on, and a press reads
# the file kept before (a new colour each time, so that the press is seen).
solid_bmp "$E2E_TMP/a.bmp" 20x10 "#00C800"
cp "$E2E_TMP/a.bmp" "$E2E_TMP/b.bmp"
# what is dropped | colour the kept file gets | that colour as R G B
cases=(
  "two files|#3070B0|48 112 176"
  "text|#B07030|176 112 48"
)
for row in "${cases[@]}"; do
  IFS='|' read -r what colour rgb <<<"$row"
  echo "== bmpshow, dropped: $what"
  solid_bmp "$KEPT" 20x10 "$colour"
  case "$what" in
    "two files") drop "$WIN" $((IMG_X + 60)) $((IMG_Y + 60)) "$E2E_TMP/a.bmp" "$E2E_TMP/b.bmp" ;;
    text) drop "$WIN" $((IMG_X + 60)) $((IMG_Y + 60)) --text hello ;;
  esac
  BOX=$(wait_window bmpshow)
  shot "$BOX" "$E2E_TMP/drop-error-${what// /-}.png"
  key "$BOX" Return
  wait_window_gone bmpshow
  kill -0 "$APP_PID" 2>/dev/null || fail "bmpshow ended after the error box"
  press "$WIN"
  wait_pixel "$WIN" "$rgb" $((IMG_X + 1 + 5)) $((IMG_Y + 1 + 5))
done

close_window "$WIN"
wait_exit >"$E2E_TMP/status"
[ "$(cat "$E2E_TMP/status")" = 0 ] || fail "bmpshow ended with status $(cat "$E2E_TMP/status")"

# ---- picjigsaw: Image1 at (32, 40), 540 x 294; pieces of 108 x 59 where the unseeded deal puts them.
IMG_X=32 IMG_Y=40
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
FISH="$SOURCE_DIR/drives/d/zelvorin/skprog/fish.bmp"
source "$(dirname "$0")/picjigsaw_deal.sh"

# Every piece of the new picture its own: colours that change across and down, none of them white.
NEW="$E2E_TMP/new picture.bmp"
convert -size 540x295 xc: -sparse-color bilinear '0,0 #203040 539,0 #E02040 0,294 #20E080 539,294 #4040F0' \
  -type TrueColor "BMP3:$NEW"

unset DRIVE_ROOT
start_app "$E2E_BIN/picjigsaw"
WIN=$(wait_window Form1 30)
compose "$FISH" "$E2E_TMP/fish.png"
wait_image "$WIN" "$E2E_TMP/fish.png"

# One piece dragged away first, so that a new game is told from a picture merely swapped.
piece=13
grab_point $piece
mouse_to "$WIN" $((IMG_X + PX[piece] + grab_x)) $((IMG_Y + PY[piece] + grab_y))
mouse_down
mouse_glide "$WIN" $((IMG_X + PX[piece] + grab_x + 40)) $((IMG_Y + PY[piece] + grab_y + 30)) 10
mouse_up
dealt_x=${PX[piece]} dealt_y=${PY[piece]}
PX[piece]=$((dealt_x + 40)) PY[piece]=$((dealt_y + 30))
compose "$FISH" "$E2E_TMP/moved.png"
wait_image "$WIN" "$E2E_TMP/moved.png"

drop "$WIN" 300 200 "$NEW"
PX[piece]=$dealt_x PY[piece]=$dealt_y
compose "$NEW" "$E2E_TMP/new.png"
wait_image "$WIN" "$E2E_TMP/new.png"
shot "$WIN" "$E2E_TMP/drop-picjigsaw.png"
if xdotool search --onlyvisible --name '^picjigsaw$' >/dev/null 2>&1; then fail "the drop opened a message box"; fi

close_window "$WIN"
wait_exit >"$E2E_TMP/status"
[ "$(cat "$E2E_TMP/status")" = 0 ] || fail "picjigsaw ended with status $(cat "$E2E_TMP/status")"
echo "PASS: dropped files end to end"
