#!/usr/bin/env bash
# Installs what the browser build and its tests need (scripts/deps.sh --web) and fetches Debian's
# FreeType source for the wasm font renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

bash scripts/deps.sh --web

# `apt-get source` needs a deb-src line for the archive the system already uses.
have_src() { grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; }
added_src=0
if ! have_src; then
  echo "Adding a deb-src entry for the Debian archive"
  # Either file may be missing (a minimal system has only sources.list): grep then fails, which is fine.
  uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | grep -E '^URIs:.*debian/?$' | head -1 | awk '{print $2}' || true)
  [ -n "$uri" ] || uri=$(grep -hsE '^deb .*debian/? ' /etc/apt/sources.list | head -1 | awk '{print $2}' || true)
  [ -n "$uri" ] || uri=http://deb.debian.org/debian
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    "$uri" "$codename" "$codename" | $SUDO tee /etc/apt/sources.list.d/web-build-src.sources >/dev/null
  added_src=1
fi

if [ $added_src -eq 1 ]; then $SUDO apt-get update -qq; fi

# The FreeType source of the very version the desktop links, Debian's patches applied, so glyphs
# come out the same.
src_dir=build-web/freetype-src
if [ ! -f "$src_dir/include/ft2build.h" ]; then
  version=$(dpkg-query -W -f='${source:Version}' libfreetype6 2>/dev/null || true)
  fetch=build-web/freetype-fetch
  rm -rf "$fetch" "$src_dir" && mkdir -p "$fetch"
  (cd "$fetch" && apt-get source -qq "freetype${version:+=$version}" >/dev/null 2>&1)
  tree=$(find "$fetch" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -1)
  [ -f "$tree/include/ft2build.h" ] || { echo "apt-get source freetype gave no source tree" >&2; exit 1; }
  mkdir -p "$src_dir"
  cp -r "$tree/include" "$tree/src" "$src_dir/"
  rm -rf "$fetch"
fi
