#!/usr/bin/env bash
# Builds the Debian packages and checks them as a packager would: lintian with no error or warning (and
# no hardening shortfall), the AppStream metainfo and the desktop entries valid, the binaries stripped with
# their debug symbols in the -dbgsym packages; then unpacks them into a scratch root and starts each
# unpacked program headless from there.
# Usage: package_test.sh BUILD_DIR GL_DEPENDS, the last what the packages must depend on for the
# SDL they were built with to open a Wayland window ("" where that SDL needs no GL).
set -euo pipefail
build="$1"
gl_depends="${2:-}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || fail "cpack failed: $(cat "$tmp/cpack.log")"

# name, section, installed program, manual page
packages=(
  "tileslide games /usr/games/tileslide /usr/share/man/man6/tileslide.6.gz"
  "picjigsaw games /usr/games/picjigsaw /usr/share/man/man6/picjigsaw.6.gz"
  "bmpshow graphics /usr/bin/bmpshow /usr/share/man/man1/bmpshow.1.gz"
)
# Desktop entries and metainfo are named by the AppStream id.
id=org.example.desktoptrio
for row in "${packages[@]}"; do
  read -r name section program manual <<<"$row"
  deb=$(ls "$tmp"/out/${name}_*.deb 2>/dev/null) || fail "no package $name"
  dbgsym=$(ls "$tmp"/out/${name}-dbgsym_*.ddeb 2>/dev/null) || fail "no debug symbol package for $name"
  [ "$(dpkg-deb -f "$deb" Section)" = "$section" ] || fail "$name is in section $(dpkg-deb -f "$deb" Section)"
  depends=$(dpkg-deb -f "$deb" Depends)
  IFS=, read -r -a gl <<<"$gl_depends"
  for lib in libsdl libfreetype6 libfontconfig1 fonts-dejavu-core "${gl[@]}"; do
    lib=$(echo $lib)
    echo "$depends" | grep -qF "$lib" || fail "$name does not depend on $lib: $depends"
  done
  # Nothing of GL where the SDL needs none: no EGL, Mesa or GL library comes with the package.
  if [ -z "$gl_depends" ] && grep -Eq 'libegl|mesa|libgl1|libopengl' <<<"$depends"; then
    fail "$name depends on GL, which its SDL does not need: $depends"
  fi

  root="$tmp/root"
  dpkg-deb -x "$deb" "$root"
  dpkg-deb -x "$dbgsym" "$tmp/dbgsym"
  for f in "$program" "$manual" /usr/share/applications/$id.$name.desktop \
           /usr/share/metainfo/$id.$name.metainfo.xml /usr/share/doc/$name/copyright \
           /usr/share/icons/hicolor/scalable/apps/$name.svg /usr/share/locale/sk/LC_MESSAGES/$name.mo; do
    [ -e "$root$f" ] || fail "$f is not in $name"
  done
  for size in 16 32 48 64 128 256; do
    [ -e "$root/usr/share/icons/hicolor/${size}x${size}/apps/$name.png" ] || fail "$name has no ${size}px icon"
  done
  # Stripped, and the debug package holds the symbols under the program's build id.
  file "$root$program" | grep -q ", stripped" || fail "$program is not stripped"
  build_id=$(readelf -n "$root$program" | sed -n 's/.*Build ID: //p')
  debug="$tmp/dbgsym/usr/lib/debug/.build-id/${build_id:0:2}/${build_id:2}.debug"
  [ -n "$build_id" ] && [ -e "$debug" ] || fail "$name-dbgsym has no symbols for build id '$build_id'"
  readelf -S "$debug" | grep -q debug_info || fail "$debug holds no debug information"

  # Debian 12's desktop-file-validate (0.26) predates version 1.5 of the format, which brought
  # SingleMainWindow: that one key is all it may take for an unknown extension.
  desktop-file-validate "$root/usr/share/applications/$id.$name.desktop" 2>&1 |
    grep -v ': error: file contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format should start with "X-"$' \
    >"$tmp/desktop.txt" || true
  [ ! -s "$tmp/desktop.txt" ] || fail "desktop-file-validate on $name: $(cat "$tmp/desktop.txt")"
done

# lintian's default profile: nothing at error or warning level, on every package. Its hardening checks
# only report at info level, so those are looked for by name.
lintian --fail-on error,warning "$tmp"/out/*.deb "$tmp"/out/*.ddeb >"$tmp/lintian.txt" 2>/dev/null ||
  fail "lintian: $(cat "$tmp/lintian.txt")"
lintian -I --tags hardening-no-bindnow,hardening-no-fortify-functions,hardening-no-relro,hardening-no-pie \
  "$tmp"/out/*.deb >"$tmp/hardening.txt" 2>/dev/null || true
[ ! -s "$tmp/hardening.txt" ] || fail "not hardened: $(cat "$tmp/hardening.txt")"

# The metainfo files, each alone and together with the desktop entries and icons they refer to.
for f in "$root"/usr/share/metainfo/*.xml; do
  appstreamcli validate --pedantic --no-net --no-color "$f" >"$tmp/appstream.txt" 2>&1 ||
    fail "appstreamcli validate on $(basename "$f"): $(cat "$tmp/appstream.txt")"
  # Debian 12's appstreamcli (0.16.1) predates <developer>, which took developer_name's place:
  # its note on that one tag is expected; check_metadata.py below checks the tag instead.
  ! grep -E '^ *[EWI]:' "$tmp/appstream.txt" | grep -vE '^I: [a-z.]+:[0-9]+: unknown-tag developer$' ||
    fail "appstreamcli has remarks on $(basename "$f")"
done
appstreamcli validate-tree --pedantic --no-net --no-color "$root" >"$tmp/appstream.txt" 2>&1 ||
  fail "appstreamcli validate-tree: $(cat "$tmp/appstream.txt")"
! grep -E '^ *[EW]:' "$tmp/appstream.txt" || fail "appstreamcli validate-tree has remarks"
# What Debian 12's appstreamcli does not ask for yet: developer id, component id = desktop file name,
# supports, requires, translation, branding, bug tracker, SingleMainWindow and the Slovak entries.
python3 "$(dirname "$0")/../packaging/check_metadata.py" "$root" sk >"$tmp/metadata.txt" 2>&1 ||
  fail "metadata check: $(cat "$tmp/metadata.txt")"

for row in "${packages[@]}"; do
  read -r name section program manual <<<"$row"
  env -u DRIVE_ROOT TK_BACKEND=headless TK_HEADLESS_EVENTS="click 300 100" "$root$program" 2>"$tmp/err" ||
    fail "$name ended with status $?"
  [ ! -s "$tmp/err" ] || fail "$name said: $(cat "$tmp/err")"
done
echo "PASS: $(cd "$tmp/out" && ls *.deb *.ddeb | tr '\n' ' ')"
