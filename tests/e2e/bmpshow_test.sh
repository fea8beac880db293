# bmpshow under Xvfb: a click draws the picture cut to the image area; a missing file gives the error
# box, Enter closes it, and the window goes on drawing at the next press.
# Usage: bash tests/e2e/bmpshow_test.sh BUILD_DIR. With E2E_SHOTS=DIR the screenshots are kept there.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)


# Image1 and Button1 in client coordinates.
IMG_X=40 IMG_Y=56
BTN_CX=304 BTN_CY=100
BTN_FACE="212 208 200"

command -v xdotool >/dev/null || fail "xdotool is not installed"
[ -x "$E2E_BIN/bmpshow" ] || fail "no $E2E_BIN/bmpshow: build it first"
start_xvfb

DRIVES="$E2E_TMP/drives"
mkdir -p "$DRIVES/c"
cp "$SOURCE_DIR/drives/c/bitmap3.bmp" "$DRIVES/c/bitmap3.bmp"
# The picture as it should show: its top-left 136 x 128, since Image1 is 137 x 129 and draws at (1, 1).
convert "bmp:$DRIVES/c/bitmap3.bmp" -crop 136x128+0+0 +repage "$E2E_TMP/expected.png"

DRIVE_ROOT="$DRIVES" start_app "$E2E_BIN/bmpshow"
# A loaded machine can take a while to start the program.
WIN=$(wait_window Form1 30)
window_geometry "$WIN"
[ "$WIN_W" = 688 ] && [ "$WIN_H" = 453 ] || fail "client area ${WIN_W}x${WIN_H}, expected 688x453"

# Before the first press the image area shows the window colour.
wait_pixel "$WIN" "$BTN_FACE" $((IMG_X + 60)) $((IMG_Y + 60))
shot "$WIN" "$E2E_TMP/bmpshow-start.png"

# A click on the button draws the picture.
mouse_to "$WIN" $BTN_CX $BTN_CY
mouse_down
mouse_up
wait_pixel "$WIN" "$(pixel "$E2E_TMP/expected.png" 60 60)" $((IMG_X + 61)) $((IMG_Y + 61))
shot "$WIN" "$E2E_TMP/bmpshow-picture.png"
convert "$E2E_TMP/bmpshow-picture.png" -crop 136x128+$((IMG_X + 1))+$((IMG_Y + 1)) +repage "$E2E_TMP/shown.png"
differing=$(differing_pixels "$E2E_TMP/expected.png" "$E2E_TMP/shown.png")
[ "$differing" = 0 ] || fail "the image area differs from the picture in $differing pixels"
[ "$(pixel "$E2E_TMP/bmpshow-picture.png" $IMG_X $((IMG_Y + 50)))" = "255 255 255" ] || fail "column 0 is not white"
[ "$(pixel "$E2E_TMP/bmpshow-picture.png" $((IMG_X + 50)) $IMG_Y)" = "255 255 255" ] || fail "row 0 is not white"
[ "$(pixel "$E2E_TMP/bmpshow-picture.png" $((IMG_X + 137)) $((IMG_Y + 50)))" = "$BTN_FACE" ] ||
  fail "the picture spills past the right of the image area"
[ "$(pixel "$E2E_TMP/bmpshow-picture.png" $((IMG_X + 50)) $((IMG_Y + 129)))" = "$BTN_FACE" ] ||
  fail "the picture spills past the bottom of the image area"

# A missing file: the error box, closed with Enter; the picture stays as it was.
rm "$DRIVES/c/bitmap3.bmp"
mouse_down
mouse_up
BOX=$(wait_window bmpshow)
shot "$BOX" "$E2E_TMP/bmpshow-error.png"
key "$BOX" Return
wait_window_gone bmpshow
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended after the error box"
shot "$WIN" "$E2E_TMP/bmpshow-after-error.png"
convert "$E2E_TMP/bmpshow-after-error.png" -crop 136x128+$((IMG_X + 1))+$((IMG_Y + 1)) +repage "$E2E_TMP/shown.png"
differing=$(differing_pixels "$E2E_TMP/expected.png" "$E2E_TMP/shown.png")
[ "$differing" = 0 ] || fail "the failed press changed the image area ($differing pixels)"

# The window goes on: the next click reads the file again, and a smaller picture leaves the larger
# one's pixels around it.
convert -size 40x30 "xc:rgb(200,30,40)" -type TrueColor "BMP3:$DRIVES/c/bitmap3.bmp"
mouse_down
mouse_up
wait_pixel "$WIN" "200 30 40" $((IMG_X + 20)) $((IMG_Y + 15))
shot "$WIN" "$E2E_TMP/bmpshow-next.png"
[ "$(pixel "$E2E_TMP/bmpshow-next.png" $((IMG_X + 61)) $((IMG_Y + 61)))" = "$(pixel "$E2E_TMP/expected.png" 60 60)" ] ||
  fail "the smaller picture did not leave the larger one around it"

close_window "$WIN"
# Not rc=$(wait_exit): a subshell cannot wait for the program, and reads -1 when it ends after the fork.
wait_exit >"$E2E_TMP/status"
rc=$(cat "$E2E_TMP/status")
[ "$rc" = 0 ] || fail "bmpshow ended with status $rc"
echo "PASS: bmpshow end to end"
