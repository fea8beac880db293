#!/usr/bin/env bash
# The toolkit in a real window: the image control before and after its canvas, the button by mouse
# and keyboard, a left drag captured beyond the window's edge, a right drag that is not.
source "$(dirname "$0")/lib.sh"
start_xvfb
start_app "$E2E_BIN/tkdemo"
w=$(wait_window Demo)
log="$E2E_TMP/app.log"
shot="$E2E_TMP/shot.png"
# Whether pixel ($1, $2) of the window reads "$3" (R G B) now; the screenshot stays in $shot.
shows() { screenshot "$w" "$shot" && [ "$(pixel "$shot" "$1" "$2")" = "$3" ]; }
clicks() { [ "$(grep -c '^click$' "$log")" = "$1" ]; }

# Client 350 x 190; the image at (20, 20) still shows the window colour.
window_geometry "$w"
[ "$WIN_W" = 350 ] && [ "$WIN_H" = 190 ] || fail "client area is ${WIN_W}x${WIN_H}, expected 350x190"
eventually shows 100 100 "212 208 200" || fail "image area before first use: $(pixel "$shot" 100 100)"

# The button by mouse fills the image with aqua.
mouse_to "$w" 280 36; mouse_down 1; mouse_up 1
eventually grep -q '^click$' "$log" || fail "no click reported: $(cat "$log")"
eventually shows 100 100 "0 255 255" || fail "image not aqua after the click: $(pixel "$shot" 100 100)"

# Space on the focused button clicks again.
key "$w" space
eventually clicks 2 || fail "space did not click"

# A left drag from the image to beyond the window's left edge keeps reporting there, release included.
mouse_to "$w" 60 60; mouse_down 1
mouse_glide "$w" -40 80 8
mouse_up 1
# The release comes last: once it is in the log, so is everything before it.
eventually grep -qE '^up 0 -60 60$' "$log" || fail "the left release outside the window was not reported"
grep -q '^down 0 40 40$' "$log" || fail "left press not reported at (40, 40): $(cat "$log")"
grep -qE '^move 1 -[0-9]+ ' "$log" || fail "no move reported outside the window during the capture"

# A right drag takes no capture: its release outside the window is not reported.
: >"$log.before"; cp "$log" "$log.before"
mouse_to "$w" 60 60; mouse_down 3
mouse_glide "$w" -40 80 8
mouse_up 3
sleep 0.2
right_press_seen() {
  new=$(diff "$log.before" "$log" | grep '^>' || true)
  echo "$new" | grep -q '^> down 1 40 40$'
}
eventually right_press_seen || fail "right press not reported: $new"
echo "$new" | grep -q '^> up ' && fail "a right release outside the window reached the image: $new"
echo "$new" | grep -qE '^> move . -' && fail "moves outside the window reached the image without a capture"

# The drag left marks on the image.
eventually shows 60 60 "0 0 0" || fail "no mark where the press was: $(pixel "$shot" 60 60)"

close_window "$w"
wait_exit >/dev/null
rc=$APP_RC
[ "$rc" = 0 ] || fail "exit status $rc"
grep -q '^ended$' "$log" || fail "the loop did not end normally"
echo "PASS"
