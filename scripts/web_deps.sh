#!/usr/bin/env bash
# Installs what the browser build and its tests need (scripts/deps.sh --web, and fontTools for the font
# cut) and fetches Debian's FreeType source for the wasm font renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive

bash scripts/deps.sh --web
# fontTools' subsetter cuts the pages' font (web/font_cut.py).
web_pkgs=(python3-fonttools)
web_missing=()
for p in "${web_pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || web_missing+=("$p")
done
if [ ${#web_missing[@]} -gt 0 ]; then
  echo "Installing: ${web_missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${web_missing[@]}"
fi
source scripts/debian_archive.sh

# `apt-get source` needs a deb-src line for the archive the system already uses.
have_src() { grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; }
added_src=0
if ! have_src; then
  uri=$(debian_archive_uri)
  if [ -z "$uri" ]; then
    echo "No Debian archive is configured in apt's sources (/etc/apt/sources.list, or a .list or .sources" >&2
    echo "file in /etc/apt/sources.list.d/), so FreeType's source cannot be fetched. Add an entry for a" >&2
    echo "Debian archive (a URI ending in /debian) to apt's sources and run this again." >&2
    exit 1
  fi
  echo "Adding a deb-src entry for the Debian archive $uri"
  codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
  {
    printf 'Types: deb-src\nURIs: %s\nSuites: %s %s-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$uri" "$codename" "$codename"
    # The security archive's sources too, where apt's sources name it: a revision the main archive lists
    # may be gone from it while the security archive still has another of the same release.
    security=$(debian_security_uri)
    if [ -n "$security" ]; then
      printf '\nTypes: deb-src\nURIs: %s\nSuites: %s-security\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$security" "$codename"
    fi
  } | $SUDO tee /etc/apt/sources.list.d/web-build-src.sources >/dev/null
  added_src=1
fi

if [ $added_src -eq 1 ]; then $SUDO apt-get update -qq; fi

# The FreeType source of the very version the desktop links, Debian's patches applied, so glyphs
# come out the same.
src_dir=build-web/freetype-src
if [ ! -f "$src_dir/include/ft2build.h" ]; then
  version=$(dpkg-query -W -f='${source:Version}' libfreetype6 2>/dev/null || true)
  [ -n "$version" ] || { echo "libfreetype6 is not installed: run scripts/deps.sh" >&2; exit 1; }
  # The archive may hold only another Debian revision of the same FreeType release (a point release
  # replaces the source of the one before): the same upstream release renders the same glyphs.
  offered=$(apt-cache showsrc freetype 2>/dev/null | sed -n 's/^Version: //p')
  fetch=build-web/freetype-fetch
  fetched=""
  for candidate in $(same_release_source "$version" <<<"$offered"); do
    rm -rf "$fetch" "$src_dir" && mkdir -p "$fetch"
    if (cd "$fetch" && apt-get source -qq "freetype=$candidate" >../freetype-fetch.log 2>&1); then
      fetched=$candidate
      break
    fi
    echo "apt-get source freetype=$candidate failed: $(grep -m 1 '^E:' build-web/freetype-fetch.log || tail -n 1 build-web/freetype-fetch.log)"
  done
  if [ -z "$fetched" ]; then
    echo "No source of FreeType ${version%-*}, the release of the installed libfreetype6 $version, could be" >&2
    echo "fetched from the Debian archive in apt's sources (it lists: $(echo ${offered:-nothing})). The browser" >&2
    echo "build renders glyphs with that very release: install a libfreetype6 whose source the archive has," >&2
    echo "or add a deb-src entry for an archive that has freetype $version." >&2
    exit 1
  fi
  [ "$fetched" = "$version" ] || echo "FreeType's source $version is not to be had; took $fetched, of the same release"
  tree=$(find "$fetch" -mindepth 1 -maxdepth 1 -type d -name 'freetype-*' | head -1)
  [ -f "$tree/include/ft2build.h" ] || { echo "apt-get source freetype=$fetched gave no source tree" >&2; exit 1; }
  mkdir -p "$src_dir"
  cp -r "$tree/include" "$tree/src" "$src_dir/"
  rm -rf "$fetch"
fi
