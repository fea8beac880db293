#!/usr/bin/env bash
# A Wayland compositor that draws no decorations of its own (weston; GNOME's is another) leaves them to
# the client: SDL draws them with libdecor, as subsurfaces of the window's surface, and they show only
# once that surface is committed after them. Under a weston nested in the private headless sway, each
# program's window must show its client area exactly as the headless back end draws it, with libdecor's
# title bar above it, our own wl_shm buffers attached and no protocol error.
# Usage: bash tests/e2e/wayland_decorations_test.sh BUILD_DIR. With E2E_SHOTS=DIR the screenshots are kept there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
command -v weston >/dev/null || fail "weston is not installed (scripts/deps.sh installs it)"

start_sway
DRIVES="$WL_RUN/drives"
cp -r "$SOURCE_DIR/drives" "$DRIVES"
# weston's desktop in one colour that neither the programs nor libdecor draw, no panel, no animations.
cat >"$WL_RUN/weston.ini" <<INI
[core]
idle-time=0
[shell]
background-color=0xff00ff00
panel-position=none
locking=false
animation=none
startup-animation=none
close-animation=none
focus-animation=none
INI
[ -n "$WL_USER" ] && chown -R "$WL_USER:" "$DRIVES" "$WL_RUN/weston.ini"
as_user_bg weston --config="$WL_RUN/weston.ini" --backend=wayland-backend.so --use-pixman --socket=nested \
  --width=960 --height=680 >"$E2E_TMP/weston.log" 2>&1
E2E_PIDS+=($!)
deadline=$((SECONDS + 20))
until [ -S "$WL_RUN/nested" ] && [ -n "$(wayland_window 'Weston Compositor - wayland0' 1 2>/dev/null)" ]; do
  [ $SECONDS -lt $deadline ] || fail "the nested weston did not start: $(cat "$E2E_TMP/weston.log")"
  sleep 0.2
done

# Where the client area $2 (PNG) is in screenshot $1 with libdecor's title bar right above it: prints
# "x y" for each place, or nothing. The client area is found by its first row, then compared whole.
find_decorated() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
want = Image.open(sys.argv[2]).convert("RGB")
sw, sh = shot.size
w, h = want.size
rows = [shot.crop((0, y, sw, y + 1)).tobytes() for y in range(sh)]
first = want.crop((0, 0, w, 1)).tobytes()
whole = want.tobytes()
title = 24  # libdecor's title bar, in logical pixels
desk = bytes((0, 255, 0))
for y in range(title, sh - h + 1):
    at = rows[y].find(first)
    while at >= 0:
        if at % 3 == 0:
            x = at // 3
            if shot.crop((x, y, x + w, y + h)).tobytes() == whole:
                bar = shot.crop((x, y - title, x + w, y)).tobytes()
                px = {bar[i:i + 3] for i in range(0, len(bar), 3)}
                # A bar of its own: not the desktop, and more than one colour (its text and buttons).
                if desk not in px and len(px) > 1:
                    print(x, y)
        at = rows[y].find(first, at + 1)
PY
}

# The left $3 columns of the title bar above the client area at "x y" ($2) in screenshot $1, as hex;
# empty when the client area's own left $3 columns ($4, PNG) are not below it.
title_bar() {
  /usr/bin/python3 - "$1" $2 "$3" "$4" <<'PY'
import sys
from PIL import Image
shot = Image.open(sys.argv[1]).convert("RGB")
x, y, w = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
want = Image.open(sys.argv[5]).convert("RGB")
if shot.crop((x, y, x + w, y + want.size[1])).tobytes() == want.crop((0, 0, w, want.size[1])).tobytes():
    print(shot.crop((x, y - 24, x + w, y)).tobytes().hex())
PY
}

# The deal comes from the clock: the headless picture and the window's share one fixed clock.
CLOCK_LIB="$E2E_BIN/../tests/web/libtk_fixed_clock.so"
[ -f "$CLOCK_LIB" ] || fail "no $CLOCK_LIB: build the tk_fixed_clock target first"
CLOCK_MS=1699963200008
for prog in tileslide picjigsaw bmpshow; do
  LD_PRELOAD="$CLOCK_LIB" TK_FIXED_CLOCK_MS=$CLOCK_MS DRIVE_ROOT="$DRIVES" TK_BACKEND=headless \
    TK_HEADLESS_SCREENSHOT="$E2E_TMP/h.bmp" "$E2E_BIN/$prog" >"$E2E_TMP/headless.log" 2>&1 ||
    fail "$prog headless: $(cat "$E2E_TMP/headless.log")"
  convert "bmp:$E2E_TMP/h.bmp" "$E2E_TMP/$prog-headless.png"
  # The protocol log is long: kept apart from app.log, so that a failure does not print it.
  log="$E2E_TMP/$prog-wayland.log"
  as_user_bg WAYLAND_DISPLAY=nested WAYLAND_DEBUG=1 DRIVE_ROOT="$DRIVES" \
    LD_PRELOAD="$WL_BIN/libtk_fixed_clock.so" TK_FIXED_CLOCK_MS=$CLOCK_MS "$WL_BIN/$prog" >"$log" 2>&1
  APP_PID=$!
  E2E_PIDS+=("$APP_PID")
  found=""
  deadline=$((SECONDS + 15))
  while [ $SECONDS -lt $deadline ]; do
    as_user grim - >"$E2E_TMP/screen.png" || fail "grim could not take a screenshot"
    found=$(find_decorated "$E2E_TMP/screen.png" "$E2E_TMP/$prog-headless.png" | head -n 1)
    [ -n "$found" ] && break
    sleep 0.3
  done
  if [ -n "${E2E_SHOTS:-}" ]; then mkdir -p "$E2E_SHOTS" && cp "$E2E_TMP/screen.png" "$E2E_SHOTS/$prog-libdecor.png"; fi
  [ -n "$found" ] || fail "$prog: its window under weston is not its headless picture with a title bar above it"
  problem=$(wl_log_problem "$log")
  [ -z "$problem" ] || fail "$prog: $problem"
  wl_log_has "$log" wl_subcompositor get_subsurface || fail "$prog: libdecor made no subsurfaces"
  read -r w h < <(/usr/bin/python3 -c 'import sys; from PIL import Image; print(*Image.open(sys.argv[1]).size)' \
    "$E2E_TMP/$prog-headless.png")
  grep -Eq "create_buffer\(new id wl_buffer$WL_ID[0-9]+, 0, $w, $h, $((w * 4)), 1\)" "$log" ||
    fail "$prog: no ${w}x$h XRGB buffer of ours"
  echo "$prog: drawn under libdecor's title bar at $found"
  if [ "$prog" = tileslide ]; then
    # tileslide stays open: the next window takes the focus, and its title bar must then follow.
    FIRST_AT=$found FIRST_PID=$APP_PID
    FIRST_BAR=$(title_bar "$E2E_TMP/screen.png" "$found" 150 "$E2E_TMP/tileslide-headless.png")
    continue
  fi
  if [ "$prog" = picjigsaw ]; then
    # Only the window's left part is judged: weston leaves a hole where picjigsaw's shadow overlaps it
    # (SDL's own GL path shows the same hole).
    why="its window is covered or gone"
    deadline=$((SECONDS + 10))
    while [ $SECONDS -lt $deadline ]; do
      as_user grim - >"$E2E_TMP/screen.png" || fail "grim could not take a screenshot"
      bar=$(title_bar "$E2E_TMP/screen.png" "$FIRST_AT" 150 "$E2E_TMP/tileslide-headless.png")
      if [ -n "$bar" ]; then
        [ "$bar" != "$FIRST_BAR" ] && break
        why="its title bar did not change"
      fi
      sleep 0.3
    done
    [ $SECONDS -lt $deadline ] || fail "tileslide, once picjigsaw took the focus: $why"
    echo "tileslide: its title bar changed when picjigsaw took the focus"
  fi
  kill "$APP_PID" 2>/dev/null; wait "$APP_PID" 2>/dev/null || true
done
kill "$FIRST_PID" 2>/dev/null; wait "$FIRST_PID" 2>/dev/null || true
