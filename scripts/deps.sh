#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, skipping what is present.
# `--web` adds the browser build's (the WebAssembly compiler, a headless browser, its driver's
# library): several hundred megabytes that `make run` never needs.
set -euo pipefail
pkgs=(
  build-essential dpkg-dev python3 cmake ninja-build pkg-config git
  clang libclang-rt-14-dev
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev zlib1g-dev
  libgdk-pixbuf-2.0-dev libmagickcore-6.q16-dev python3-pil
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick valgrind file
  libwayland-dev libwayland-bin libegl-mesa0 libgles2 libgl1-mesa-dri
  sway grim libxkbcommon-dev xkb-data weston libdecor-0-plugin-1-cairo
  lintian appstream desktop-file-utils xdg-utils libglib2.0-bin debootstrap gettext
)
# SDL 3's development files where the archive has them (Debian 13): the build then takes the SDL3 back
# end (CMake's TK_SDL); SDL 2's stay for a build that asks for it.
if apt-cache show libsdl3-dev >/dev/null 2>&1; then
  pkgs+=(libsdl3-dev)
fi
if [ "${1:-}" = "--web" ]; then
  pkgs+=(emscripten chromium python3-websockets)
fi
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
