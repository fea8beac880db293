#!/usr/bin/env bash
# Builds the Debian package, checks its metadata and contents, unpacks it into a scratch root and
# starts each unpacked program headless from there.
set -euo pipefail
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >/dev/null) || fail "cpack failed"
deb=$(ls "$tmp"/out/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libsdl2 libfreetype6 libfontconfig1 fonts-dejavu-core; do
  echo "$depends" | grep -q "$lib" || fail "the package does not depend on $lib: $depends"
done
dpkg-deb -c "$deb" >"$tmp/contents"
for f in ./usr/bin/tileslide ./usr/bin/picjigsaw ./usr/bin/bmpshow ./usr/share/applications/bmpshow.desktop \
         ./usr/share/icons/hicolor/64x64/apps/tileslide.png ./usr/share/desktop-trio/drives/d/zelvorin/skprog/fish.bmp; do
  grep -q " $f\$" "$tmp/contents" || fail "$f is not in the package"
done
dpkg-deb -x "$deb" "$tmp/root"
for prog in tileslide picjigsaw bmpshow; do
  env -u DRIVE_ROOT TK_BACKEND=headless TK_HEADLESS_EVENTS="click 300 100" "$tmp/root/usr/bin/$prog" 2>"$tmp/err" ||
    fail "$prog ended with status $?"
  [ ! -s "$tmp/err" ] || fail "$prog said: $(cat "$tmp/err")"
done
echo "PASS: $(basename "$deb")"
