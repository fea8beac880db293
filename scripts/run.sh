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
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "$prog needs a display: no X11 (DISPLAY) or Wayland (WAYLAND_DISPLAY) display is set." >&2
  echo "Run it from a desktop session, or start a virtual one, e.g.: xvfb-run -a make run PROGRAM=$prog" >&2
  exit 1
fi
exec "$bin"
