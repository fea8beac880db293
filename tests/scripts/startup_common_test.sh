#!/usr/bin/env bash
# bench/lib/startup_common.sh's naming and pairing on made-up input: the release from an os-release
# file, the SDL version from a library's file name, the display a command names, and the pairs made
# from commands, from a build folder and from a second build folder to measure against.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
source "$here/bench/lib/startup_common.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
expect() {  # expect WHAT GOT WANTED
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: got '$2', wanted '$3'" >&2
    failures=$((failures + 1))
  fi
}

# os-release | the name the rows carry
while IFS='|' read -r file wanted; do
  printf '%b' "$file" >"$work/os-release"
  expect "release of '$file'" "$(release_name "$work/os-release")" "$wanted"
done <<'CASES'
PRETTY_NAME="Debian GNU/Linux 13 (trixie)"\nNAME="Debian GNU/Linux"\nVERSION_ID="13"\n|Debian 13
NAME="Debian GNU/Linux"\nVERSION_ID="12"\nVERSION_CODENAME=bookworm\n|Debian 12
NAME="Debian GNU/Linux"\nVERSION_CODENAME=forky\n|Debian forky
NAME=Ubuntu\nVERSION_ID="24.04"\n|Ubuntu 24.04
CASES
expect "release without os-release" "$(release_name "$work/none")" "unknown release"

# library file | SDL version ("" for none)
while IFS='|' read -r name wanted; do
  expect "SDL of $name" "$(sdl_version_of "$name")" "$wanted"
done <<'CASES'
/usr/lib/x86_64-linux-gnu/libSDL2-2.0.so.0.2600.5|2.26.5
libSDL2-2.0.so.0.3200.56|2.32.56
libSDL2-2.0.so.0.3000.0|2.30.0
libSDL3.so.0.2.10|3.2.10
libSDL2-2.0.so.0|
libSDL3.so.0|
libSDL2_image-2.0.so.0.600.3|
CASES
expect "SDL of a program without SDL" "$(program_sdl /bin/true)" ""

# command | display it runs on | what it runs (the script's own display: wayland)
display=wayland
while IFS='|' read -r cmd want_on want_run; do
  split_display "$cmd"
  expect "display of '$cmd'" "$on" "$want_on"
  expect "command of '$cmd'" "$run" "$want_run"
done <<'CASES'
build/bin/tileslide|wayland|build/bin/tileslide
x11: build/bin/tileslide --flag|x11|build/bin/tileslide --flag
wayland: TK_SDL_FRAMEBUFFER=1 build/bin/bmpshow|wayland|TK_SDL_FRAMEBUFFER=1 build/bin/bmpshow
x11:build/bin/tileslide|wayland|x11:build/bin/tileslide
CASES
expect "program past NAME=value words" "$(command_program "A=1 B_2= build/bin/bmpshow x.bmp")" "build/bin/bmpshow"

# Pairs from commands: against the floor window, or against the floor a command names.
floor_bin=/f/bare_sdl_window floor_size=100x50 floor_build=""
commands=("a/prog --x" "b/new|x11: b/old")
startup_pairs
expect "pairs from commands" "$(printf '%s\n' "${pairs[@]}")" "/f/bare_sdl_window 100 50|a/prog --x|bare window|1.15|1.4
x11: b/old|b/new|x11: b/old|1|1"

# Pairs from build folders: each program beside a bare window of its size, the other build's same
# program, and what the caller adds; a program not built has none.
mkdir -p "$work/new/bin" "$work/old/bin"
for f in new/bin/tileslide new/bin/bmpshow old/bin/tileslide; do
  printf '#!/bin/sh\n' >"$work/$f"
  chmod +x "$work/$f"
done
build="$work/new" floor_build="$work/old" commands=()
extra_pairs() { pairs+=("extra $1 $2x$3"); }
startup_pairs
expect "pairs from build folders" "$(printf '%s\n' "${pairs[@]}")" "/f/bare_sdl_window 270 261|$work/new/bin/tileslide|bare window|1.15|1.4
$work/old/bin/tileslide|$work/new/bin/tileslide|itself built in old|1|1
extra tileslide 270x261
/f/bare_sdl_window 688 453|$work/new/bin/bmpshow|bare window|1.15|1.4
extra bmpshow 688x453"

[ "$failures" -eq 0 ] || { echo "$failures failed" >&2; exit 1; }
echo "startup_common: all passed"
