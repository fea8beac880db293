#!/usr/bin/env bash
# Each program under Xvfb when the display goes away: the X server killed under it (also with an error
# box open) ends it promptly with status 1 and one line naming the cause; its window destroyed by
# another client (xdotool windowclose) ends it as a close would. Usage: lost_display_test.sh <builddir>
source "$(dirname "$0")/lib.sh" "$@"


for p in tileslide picjigsaw bmpshow; do
  [ -x "$E2E_BIN/$p" ] || fail "no $E2E_BIN/$p: build the $p target first"
done
command -v xdotool >/dev/null || fail "xdotool is not installed"

# An empty drive folder for bmpshow: its press then opens the error box.
mkdir -p "$E2E_TMP/drives/c"

# Runs $1 on a fresh Xvfb and waits for its main window; with $2 = box, opens bmpshow's error box.
open_program() {
  local prog="$1" box="$2"
  start_xvfb
  if [ "$prog" = bmpshow ]; then
    start_app env DRIVE_ROOT="$E2E_TMP/drives" "$E2E_BIN/$prog"
  else
    start_app "$E2E_BIN/$prog"
  fi
  WIN=$(wait_window Form1 30)
  if [ "$box" = box ]; then
    mouse_to "$WIN" 304 100
    mouse_down
    mouse_up
    wait_window "$prog" >/dev/null
  fi
}

# program | box open | how the display goes | status | what standard error holds
cases=(
  "tileslide|-|server TERM|1|lost"
  "picjigsaw|-|server KILL|1|lost"
  "bmpshow|-|server TERM|1|lost"
  "bmpshow|box|server KILL|1|lost"
  "tileslide|-|windowclose|0|nothing"
  "picjigsaw|-|windowclose|0|nothing"
  "bmpshow|-|windowclose|0|nothing"
  "bmpshow|box|windowclose|0|nothing"
)
for row in "${cases[@]}"; do
  IFS='|' read -r prog box how want_rc want_err <<<"$row"
  echo "== $prog, box $box, $how"
  open_program "$prog" "$box"
  case "$how" in
    server*) { kill -"${how#server }" "$XVFB_PID" && wait "$XVFB_PID"; } 2>/dev/null || true ;;
    windowclose) xdotool windowclose "$WIN" ;;
  esac
  # Generous: only a hang or a spin takes this long.
  wait_exit 10 >/dev/null
  log=$(cat "$E2E_TMP/app.log")
  [ "$APP_RC" = "$want_rc" ] || fail "$prog ($how): status $APP_RC, expected $want_rc; it printed: $log"
  case "$want_err" in
    lost)
      [ "$(wc -l <"$E2E_TMP/app.log")" = 1 ] || fail "$prog ($how): expected one line, got: $log"
      grep -q "^$prog: .*X display" "$E2E_TMP/app.log" || fail "$prog ($how): the line names no display: $log"
      ;;
    nothing) [ -z "$log" ] || fail "$prog ($how): printed: $log" ;;
  esac
  # The next server starts only once this one has let go of its display number.
  { kill "$XVFB_PID" && wait "$XVFB_PID"; } 2>/dev/null || true
done
echo "PASS"
