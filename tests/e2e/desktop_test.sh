#!/usr/bin/env bash
# Each program as a desktop sees it under Xvfb: Xft.dpi from the X resource database (as xrdb and
# desktops set it) doubles the window without TK_SCALE, TK_SCALE overrides it, a window scaled past what
# its layout's place allows still lies wholly on the screen, and the window carries the program's icon
# as the icon generator drew it. At scale 1 the pixels reach the window without SDL's framebuffer and
# show exactly what that framebuffer showed. Usage: desktop_test.sh <builddir>
source "$(dirname "$0")/lib.sh" "$@"

for p in tileslide picjigsaw bmpshow; do
  [ -x "$E2E_BIN/$p" ] || fail "no $E2E_BIN/$p: build the $p target first"
done
command -v xrdb >/dev/null || fail "xrdb is not installed (x11-xserver-utils)"
command -v xwininfo >/dev/null || fail "xwininfo is not installed (x11-utils)"

# The icons the build draws for installing: the window icon must be their 64 x 64 one, pixel for pixel.
ICONS="${E2E_BUILD:-${1:-build}}/icons"
[ -d "$ICONS" ] || fail "no $ICONS: the build draws the installed icons there"

# The window's _NET_WM_ICON as "width height argb..." in decimal, one number a line.
window_icon() {
  xprop -id "$1" -notype -f _NET_WM_ICON 32c '=$0+' _NET_WM_ICON | sed 's/^[^=]*=//' | tr ',' '\n' | tr -d ' '
  echo
}
# The same for the generator's 64 x 64 PNG of program $1.
drawn_icon() {
  local png
  for png in $(find "$ICONS" -name "$1*.png"); do
    [ "$(identify -format %wx%h "$png")" = 64x64 ] || continue
    echo 64
    echo 64
    convert "$png" -depth 8 rgba:- | od -An -v -tu1 -w4 | awk '{ printf "%.0f\n", $4 * 16777216 + $1 * 65536 + $2 * 256 + $3 }'
    return
  done
}

SCREEN_W=2560 SCREEN_H=1600
start_xvfb ${SCREEN_W}x${SCREEN_H}

# Client sizes at scale 1.
declare -A WIDTH=([tileslide]=270 [picjigsaw]=600 [bmpshow]=688)
declare -A HEIGHT=([tileslide]=261 [picjigsaw]=367 [bmpshow]=453)

# Xft.dpi ("-" for none) | TK_SCALE ("-" for unset) | scale expected
cases=(
  "192|-|2"
  "288|-|3"
  "192|1|1"
  "-|3|3"
)
for row in "${cases[@]}"; do
  IFS='|' read -r dpi scale want <<<"$row"
  xrdb -remove
  [ "$dpi" = - ] || echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
  for prog in tileslide picjigsaw bmpshow; do
    echo "== $prog, Xft.dpi $dpi, TK_SCALE $scale"
    if [ "$scale" = - ]; then
      start_app env -u TK_SCALE "$E2E_BIN/$prog"
    else
      start_app env TK_SCALE="$scale" "$E2E_BIN/$prog"
    fi
    WIN=$(wait_window Form1 30)
    info=$(xwininfo -id "$WIN")
    x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
    w=$(awk '/Width:/ {print $NF}' <<<"$info")
    h=$(awk '/Height:/ {print $NF}' <<<"$info")
    [ "$w" = $((WIDTH[$prog] * want)) ] && [ "$h" = $((HEIGHT[$prog] * want)) ] ||
      fail "$prog: window ${w}x${h}, expected ${want}x of ${WIDTH[$prog]}x${HEIGHT[$prog]}"
    [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le $SCREEN_W ] && [ $((y + h)) -le $SCREEN_H ] ||
      fail "$prog: window at ($x, $y) size ${w}x${h} leaves the ${SCREEN_W}x${SCREEN_H} screen"
    if [ "$row" = "${cases[0]}" ]; then
      drawn_icon "$prog" >"$E2E_TMP/drawn"
      window_icon "$WIN" >"$E2E_TMP/shown"
      [ -s "$E2E_TMP/drawn" ] || fail "no 64 x 64 icon of $prog in $ICONS"
      cmp -s "$E2E_TMP/drawn" "$E2E_TMP/shown" ||
        fail "$prog: the window's icon is not the drawn one: $(head -c 200 "$E2E_TMP/shown")"
    fi
    close_window "$WIN"
    wait_exit 10 >/dev/null
    [ "$APP_RC" = 0 ] || fail "$prog ended with status $APP_RC: $(cat "$E2E_TMP/app.log")"
  done
done
# Start screens (the same every run for these two) drawn both ways.
xrdb -remove
for prog in picjigsaw bmpshow; do
  for fb in 0 1; do
    echo "== $prog, TK_SDL_FRAMEBUFFER=$fb"
    start_app env TK_SDL_FRAMEBUFFER=$fb "$E2E_BIN/$prog"
    WIN=$(wait_window Form1 30)
    # The first picture may take a moment to reach the screen: wait until two shots agree.
    screenshot "$WIN" "$E2E_TMP/$prog-$fb.png"
    deadline=$((SECONDS + 10))
    until sleep 0.3 && screenshot "$WIN" "$E2E_TMP/again.png" &&
      [ "$(identify -format %k "$E2E_TMP/again.png")" -gt 3 ] &&
      [ "$(differing_pixels "$E2E_TMP/again.png" "$E2E_TMP/$prog-$fb.png")" = 0 ]; do
      [ $SECONDS -lt $deadline ] || fail "$prog: the window does not settle"
      cp "$E2E_TMP/again.png" "$E2E_TMP/$prog-$fb.png"
    done
    close_window "$WIN"
    wait_exit 10 >/dev/null
  done
  differ=$(differing_pixels "$E2E_TMP/$prog-0.png" "$E2E_TMP/$prog-1.png")
  [ "$differ" = 0 ] || fail "$prog: $differ pixels differ from what SDL's framebuffer shows"
done
echo "PASS"
