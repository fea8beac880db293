#!/usr/bin/env bash
# Starts one of the programs from the build tree, or says plainly why it cannot.
set -u
prog="$1"
# say TEXT [ARGUMENT...]: TEXT in the user's language, as the programs choose it (LANGUAGE, LC_ALL,
# LC_MESSAGES, LANG), with {1}, {2}... replaced by the arguments. The build's translate_text reads the
# catalogues (each program's holds every text of ours); before the build there is English alone.
say() {
  local text="$1" i=1 arg
  shift
  if [ -x build/bin/translate_text ] && build/bin/translate_text tileslide "$text" "$@" 2>/dev/null; then
    return
  fi
  for arg in "$@"; do
    text="${text//"{$i}"/"$arg"}"
    i=$((i + 1))
  done
  printf '%s\n' "$text"
}
# The programs of programs/list, a name a line.
programs=$(grep '^[^#]' "$(dirname "$0")/../programs/list")
if ! grep -qxF -- "$prog" <<<"$programs"; then
  say 'Unknown program '"'"'{1}'"'"'. Choose one of: {2}.' "$prog" "${programs//$'\n'/, }" >&2
  exit 2
fi
bin="build/bin/$prog"
if [ ! -x "$bin" ]; then
  say '{1} is not built yet: there is no {2}.' "$prog" "$bin" >&2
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
  local value
  value=$(printenv "$1")
  if [ -n "$value" ]; then
    say 'the {1} display "{2}" does not answer' "$2" "$value"
  else
    say '{1} is not set' "$1"
  fi
}
no_display() {
  say '{1} needs a display: {2}' "$prog" "$1" >&2
  say 'Run it from a desktop session, or start a virtual one, e.g.: xvfb-run -a make run PROGRAM={1}' "$prog" >&2
  exit 1
}
if [ "${TK_BACKEND:-sdl}" != headless ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  case "${TK_VIDEO:-}" in
    x11) x11_answers || no_display "$(say 'TK_VIDEO asks for X11, and {1}.' "$(state DISPLAY X11)")" ;;
    wayland) wayland_answers ||
      no_display "$(say 'TK_VIDEO asks for Wayland, and {1}.' "$(state WAYLAND_DISPLAY Wayland)")" ;;
    *)
      if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        no_display "$(say 'no display is set (neither DISPLAY for X11 nor WAYLAND_DISPLAY for Wayland).')"
      fi
      if ! wayland_answers && ! x11_answers; then
        no_display "$(say 'no display answers ({1}; {2}).' "$(state DISPLAY X11)" "$(state WAYLAND_DISPLAY Wayland)")"
      fi
      ;;
  esac
fi
exec "$bin"
