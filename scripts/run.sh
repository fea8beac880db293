#!/usr/bin/env bash
# Starts one of the programs from the build tree, or says plainly why it cannot.
set -u
prog="$1"
case "$prog" in
  tileslide|picjigsaw|bmpshow) ;;
  *) echo "Unknown program '$prog'. Choose one of: tileslide, picjigsaw, bmpshow." >&2; exit 2 ;;
esac
bin="build/bin/$prog"
if [ ! -x "$bin" ]; then
  echo "$prog is not built yet: there is no $bin." >&2
  exit 1
fi
# Whether the X server named by DISPLAY takes a connection (xdpyinfo gives up at once when it does not).
x11_answers() { [ -n "${DISPLAY:-}" ] && timeout 5 xdpyinfo >/dev/null 2>&1; }
# Whether the Wayland compositor named by WAYLAND_DISPLAY takes a connection on its socket.
wayland_answers() {
  [ -n "${WAYLAND_DISPLAY:-}" ] || return 1
  local path="$WAYLAND_DISPLAY"
  case "$path" in
    /*) ;;
    *) [ -n "${XDG_RUNTIME_DIR:-}" ] || return 1; path="$XDG_RUNTIME_DIR/$path" ;;
  esac
  timeout 5 python3 -c 'import socket, sys
s = socket.socket(socket.AF_UNIX)
s.connect(sys.argv[1])' "$path" 2>/dev/null
}
state() {  # 'the X11 display ":1" does not answer' or 'DISPLAY is not set'
  if [ -n "${!1:-}" ]; then echo "the $2 display \"${!1}\" does not answer"; else echo "$1 is not set"; fi
}
no_display() {
  echo "$prog needs a display: $1" >&2
  echo "Run it from a desktop session, or start a virtual one, e.g.: xvfb-run -a make run PROGRAM=$prog" >&2
  exit 1
}
if [ "${TK_BACKEND:-sdl2}" = sdl2 ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  case "${TK_VIDEO:-}" in
    x11) x11_answers || no_display "TK_VIDEO asks for X11, and $(state DISPLAY X11)." ;;
    wayland) wayland_answers || no_display "TK_VIDEO asks for Wayland, and $(state WAYLAND_DISPLAY Wayland)." ;;
    *)
      if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        no_display "no display is set (neither DISPLAY for X11 nor WAYLAND_DISPLAY for Wayland)."
      fi
      if ! wayland_answers && ! x11_answers; then
        no_display "no display answers ($(state DISPLAY X11); $(state WAYLAND_DISPLAY Wayland))."
      fi
      ;;
  esac
fi
exec "$bin"
