#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need, skipping what is present.
# `--web` adds the browser build's (the WebAssembly compiler, the three browser engines the page tests
# run in and their drivers: Chromium, Firefox ESR, WebKitGTK's WebDriver with its MiniBrowser; the
# drivers' websocket library): several hundred megabytes that `make run` never needs. `--bench` adds GTK 3's development
# files, for the start-up bench's GTK window (tools/bare_gtk_window.cpp, built only when they are there).
set -euo pipefail
pkgs=(
  build-essential dpkg-dev python3 cmake ninja-build pkg-config git
  clang
  libsdl2-dev libx11-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev libstb-dev zlib1g-dev
  libgdk-pixbuf-2.0-dev libmagickcore-dev python3-pil
  xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick valgrind file
  libwayland-dev libwayland-bin libegl-mesa0 libgles2 libgl1-mesa-dri
  sway grim libxkbcommon-dev xkb-data weston libdecor-0-plugin-1-cairo
  lintian appstream desktop-file-utils xdg-utils libglib2.0-bin debootstrap gettext
  libatk1.0-dev libatk-bridge2.0-dev libdbus-1-dev at-spi2-core dbus-daemon dbus-bin python3-gi gir1.2-atspi-2.0
  orca gir1.2-gtk-3.0
)
case "${1:-}" in
  --web) pkgs+=(emscripten chromium firefox-esr webkit2gtk-driver python3-websockets) ;;
  --bench) pkgs+=(libgtk-3-dev) ;;
esac
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
updated=0

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

install_missing() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ "$updated" -eq 0 ]; then $SUDO apt-get update -qq; updated=1; fi
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

install_missing "${pkgs[@]}"
# The sanitizers' and libFuzzer's runtime goes with the clang that `clang` installed (14 on Debian 12,
# 19 on Debian 13): its package carries clang's major version in its name.
clang_major=$(clang -dumpversion | cut -d. -f1)
install_missing "libclang-rt-${clang_major}-dev"
# SDL 3's development files where the archive has them (Debian 13, asked once the lists above are read):
# the build then takes the SDL3 back end (CMake's TK_SDL); SDL 2's stay for a build that asks for it.
if installed libsdl3-dev || apt-cache show libsdl3-dev >/dev/null 2>&1; then
  install_missing libsdl3-dev
fi
