#!/usr/bin/env bash
# Refreshes the README's screenshots: each program in a real window under Xvfb, as a user sees it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=docs/screenshots
mkdir -p "$out"
source tests/e2e/lib.sh build
start_xvfb

shoot() {  # program, then an optional action on its window
  local prog="$1"
  start_app "build/bin/$prog"
  local w
  w=$(wait_window Form1)
  sleep 0.5
  if [ -n "${2:-}" ]; then "$2" "$w"; fi
  screenshot "$w" "$out/$prog.png"
  close_window "$w"
  wait_exit >/dev/null
  echo "wrote $out/$prog.png"
}

press_button() { mouse_to "$1" 304 100; mouse_down 1; mouse_up 1; sleep 0.3; mouse_to "$1" 600 400; sleep 0.2; }
# Piece 1 starts at (0, 7) of the image at (32, 40): drag it home to (0, 0) and leave it there.
drag_piece() {
  mouse_to "$1" $((32 + 50)) $((40 + 37)); mouse_down 1
  mouse_glide "$1" $((32 + 50)) $((40 + 30)) 5
  mouse_up 1
  mouse_to "$1" 590 360
}

shoot tileslide
shoot picjigsaw drag_piece
shoot bmpshow press_button

# bmpshow's error box in Slovak: a file that is not there, in a Slovak locale.
start_app env LANG=sk_SK.UTF-8 build/bin/bmpshow chýba.bmp
w=$(wait_window Form1)
sleep 0.5
press_button "$w"
box=$(wait_window bmpshow)
sleep 0.3
screenshot "$box" "$out/bmpshow-error-sk.png"
key "$box" Return
close_window "$w"
wait_exit >/dev/null
echo "wrote $out/bmpshow-error-sk.png"
