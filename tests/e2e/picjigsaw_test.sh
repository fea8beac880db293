# picjigsaw under Xvfb: the start screen is the sample picture's 25 pieces where the unseeded deal puts
# them; one piece dragged with the real pointer to 3 pixels beside its place snaps home; closing the
# window ends the program.
# Usage: bash tests/e2e/picjigsaw_test.sh BUILD_DIR. With E2E_SHOTS=DIR the screenshots are kept there.
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
PICTURE="$SOURCE_DIR/drives/d/zelvorin/skprog/fish.bmp"

IMG_X=32 IMG_Y=40 # Image1 in client coordinates

source "$(dirname "$0")/picjigsaw_deal.sh"

command -v xdotool >/dev/null || fail "xdotool is not installed"
[ -x "$E2E_BIN/picjigsaw" ] || fail "no $E2E_BIN/picjigsaw: build it first"
[ -f "$PICTURE" ] || fail "no sample picture at $PICTURE"
start_xvfb

# No DRIVE_ROOT: the program finds the sample drives its build was told about.
unset DRIVE_ROOT
start_app "$E2E_BIN/picjigsaw"
WIN=$(wait_window Form1)
window_geometry "$WIN"
[ "$WIN_W" = 600 ] && [ "$WIN_H" = 367 ] || fail "client area ${WIN_W}x${WIN_H}, expected 600x367"
[ "$WIN_X" = 203 ] && [ "$WIN_Y" = 198 ] || echo "note: client area at ($WIN_X, $WIN_Y), not (203, 198)"

compose "$PICTURE" "$E2E_TMP/start.png"
wait_image "$WIN" "$E2E_TMP/start.png"
shot "$WIN" "$E2E_TMP/picjigsaw-start.png"

piece=13
grab_point $piece

# Dragged by hand to 3 pixels right of and 2 above its place, and let go: it snaps home.
hx=$(home_x $piece) hy=$(home_y $piece)
mouse_to "$WIN" $((IMG_X + PX[piece] + grab_x)) $((IMG_Y + PY[piece] + grab_y))
mouse_down
mouse_glide "$WIN" $((IMG_X + hx + 3 + grab_x)) $((IMG_Y + hy - 2 + grab_y)) 20
mouse_up
PX[piece]=$hx
PY[piece]=$hy
compose "$PICTURE" "$E2E_TMP/snapped.png"
wait_image "$WIN" "$E2E_TMP/snapped.png"
shot "$WIN" "$E2E_TMP/picjigsaw-snapped.png"
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended during the drag"
if xdotool search --onlyvisible --name '^picjigsaw$' >/dev/null 2>&1; then fail "a message box opened"; fi

close_window "$WIN"
# Not rc=$(wait_exit): a subshell cannot wait for the program.
wait_exit >"$E2E_TMP/status"
rc=$(cat "$E2E_TMP/status")
[ "$rc" = 0 ] || fail "picjigsaw ended with status $rc: $(cat "$E2E_TMP/app.log")"
echo "PASS: picjigsaw end to end"
