#!/usr/bin/env bash
# Each program on Wayland when the compositor goes away: sway killed under it (also with an error box
# open, and through SDL's GL framebuffer) ends it promptly with status 1 and one line naming the
# Wayland display, as the X server's loss does on X11. Usage: wayland_lost_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)

# program | box open | environment
cases=(
  "tileslide|-|-"
  "picjigsaw|-|-"
  "bmpshow|-|-"
  "bmpshow|box|-"
  "tileslide|-|TK_SDL_FRAMEBUFFER=1"
)
for row in "${cases[@]}"; do
  IFS='|' read -r prog box env_words <<<"$row"
  echo "== $prog, box $box, $env_words"
  start_sway
  # The sample drives where the session's user reaches them; for bmpshow an empty one, so that its
  # press opens the error box.
  if [ "$prog" = bmpshow ]; then mkdir -p "$WL_RUN/drives/c"; else cp -r "$SOURCE_DIR/drives" "$WL_RUN/drives"; fi
  [ -n "$WL_USER" ] && chown -R "$WL_USER:" "$WL_RUN/drives"
  env_list=(DRIVE_ROOT="$WL_RUN/drives")
  [ "$env_words" = - ] || env_list+=("$env_words")
  start_wayland_app "${env_list[@]}" "$WL_BIN/$prog"
  GEO=$(wayland_window Form1)
  if [ "$box" = box ]; then
    wl_click "$GEO" 304 100
    wayland_window "$prog" >/dev/null
  fi
  { kill -KILL "$WL_SWAY_PID" && wait "$WL_SWAY_PID"; } 2>/dev/null || true
  t0=$EPOCHREALTIME
  # Generous: only a hang or a spin takes this long; the time it took is printed below.
  wait_exit 10 >/dev/null
  took=$(awk -v a="$t0" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.2f", b - a }')
  log=$(cat "$E2E_TMP/app.log")
  [ "$APP_RC" = 1 ] || fail "$prog: status $APP_RC, expected 1; it printed: $log"
  [ "$(wc -l <"$E2E_TMP/app.log")" = 1 ] || fail "$prog: expected one line, got: $log"
  grep -q "^$prog: the Wayland display \"$WL_DISPLAY\" went away" "$E2E_TMP/app.log" ||
    fail "$prog: the line does not name the Wayland display \"$WL_DISPLAY\": $log"
  echo "$prog ended $took s after the compositor was killed, status 1: $log"
  stop_sway
done
echo "PASS"
