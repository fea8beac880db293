#!/usr/bin/env bash
# Installs into a temporary prefix, moves it elsewhere, and starts each installed program headless:
# each must find its sample pictures through the installed layout. Then uninstalls from the manifest:
# every installed file goes, files that are not ours stay.
set -euo pipefail
build="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/stage" >/dev/null
# Kept at once: every later install rewrites the build's lists of files installed and folders created.
cp "$build/install_manifest.txt" "$tmp/manifest"
cp "$build/install_new_dirs.txt" "$tmp/new_dirs"
# The installed tree must not depend on where it was installed.
mv "$tmp/stage" "$tmp/moved"
prefix="$tmp/moved"
declare -A program=([tileslide]=games/tileslide [picjigsaw]=games/picjigsaw [bmpshow]=bin/bmpshow)
declare -A manual=([tileslide]=man6/tileslide.6.gz [picjigsaw]=man6/picjigsaw.6.gz [bmpshow]=man1/bmpshow.1.gz)
# Desktop entries and metainfo are named by the AppStream id.
id=org.example.desktoptrio
for name in tileslide picjigsaw bmpshow; do
  for f in "${program[$name]}" "share/man/${manual[$name]}" share/applications/$id.$name.desktop \
           share/metainfo/$id.$name.metainfo.xml share/icons/hicolor/scalable/apps/$name.svg \
           share/doc/$name/copyright share/doc/$name/changelog.gz share/locale/sk/LC_MESSAGES/$name.mo; do
    [ -e "$prefix/$f" ] || fail "$f is not installed"
  done
  for size in 16 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$name.png"
    [ "$(identify -format '%wx%h' "$icon" 2>/dev/null)" = "${size}x${size}" ] || fail "$icon is not a ${size}px icon"
  done
done
for f in share/desktop-trio/drives/c/bitmap3.bmp share/desktop-trio/drives/d/zelvorin/skprog/fish.bmp; do
  [ -e "$prefix/$f" ] || fail "$f is not installed"
done
# The two that open a picture take the file a desktop hands them; tileslide takes none.
declare -A exec_line=([tileslide]="tileslide" [picjigsaw]="picjigsaw %f" [bmpshow]="bmpshow %f")
for name in tileslide picjigsaw bmpshow; do
  grep -qx "Exec=${exec_line[$name]}" "$prefix/share/applications/$id.$name.desktop" ||
    fail "$id.$name.desktop does not start its program as 'Exec=${exec_line[$name]}'"
done

# "Open with" on a BMP, as a desktop without a session works it out from the installed prefix alone:
# the menu entries' MimeType lines through update-desktop-database's cache, each program found on
# PATH (GIO drops an entry whose program is not there). A clean environment, so that neither the
# calling desktop nor its user's choices answer instead.
apps="$prefix/share/applications"
update-desktop-database "$apps" || fail "update-desktop-database failed"
mime_env=(env -i PATH="$prefix/bin:$prefix/games:$PATH" LANG=C.UTF-8 HOME="$tmp/home"
  XDG_DATA_HOME="$tmp/home/.local/share" XDG_DATA_DIRS="$prefix/share"
  XDG_CONFIG_HOME="$tmp/home/.config" XDG_CONFIG_DIRS="$tmp/home/xdg")
for type in image/bmp image/x-bmp image/x-ms-bmp; do
  registered=$("${mime_env[@]}" gio mime "$type" 2>&1 | sed -n '/^Registered applications:/,/^[^[:space:]]/s/^[[:space:]]\+//p' |
    sort | tr '\n' ' ')
  [ "$registered" = "$id.bmpshow.desktop $id.picjigsaw.desktop " ] ||
    fail "gio mime $type registers: '$registered', expected bmpshow and picjigsaw"
  default=$("${mime_env[@]}" xdg-mime query default "$type" 2>&1)
  [[ "$default" =~ ^$id\.(bmpshow|picjigsaw)\.desktop$ ]] || fail "xdg-mime query default $type: '$default'"
done
# The cache is the desktop's, not ours: the uninstall below must not meet it.
rm "$apps/mimeinfo.cache"

# A picture only the installed drives hold: bmpshow must show it.
convert -size 40x30 xc:'#123456' BMP3:"$prefix/share/desktop-trio/drives/c/bitmap3.bmp"

run() {  # program, input script, screenshot
  env -u DRIVE_ROOT TK_BACKEND=headless TK_HEADLESS_EVENTS="$2" TK_HEADLESS_SCREENSHOT="$3" \
    "$prefix/${program[$1]}" 2>"$tmp/$1.err" || fail "$1 ended with status $?"
  [ ! -s "$tmp/$1.err" ] || fail "$1 said: $(cat "$tmp/$1.err")"
}
pixel() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:; }

run tileslide "" "$tmp/tileslide.bmp"
run picjigsaw "" "$tmp/picjigsaw.bmp"
run bmpshow "click 300 100" "$tmp/bmpshow.bmp"

# bmpshow drew the installed picture at (1, 1) of its image area (40, 56).
[ "$(pixel "$tmp/bmpshow.bmp" 45 60)" = "18 52 86" ] || fail "bmpshow shows $(pixel "$tmp/bmpshow.bmp" 45 60)"
# picjigsaw's first piece starts at (0, 7) of its image area (32, 40): not the white ground there.
[ "$(pixel "$tmp/picjigsaw.bmp" 42 57)" != "255 255 255" ] || fail "picjigsaw shows no piece"
# tileslide dealt a board: aqua tiles in its image area (32, 32).
colours=$(convert "$tmp/tileslide.bmp" -crop 200x200+32+32 +repage -unique-colors txt:- | grep -c -i -E '#00FFFF|#FFFFFF' || true)
[ "$colours" -ge 2 ] || fail "tileslide shows no board"

# Uninstalling removes every installed file and every folder the install created, and leaves what
# others put beside them (with the folders that hold it) and what was there before.
mv "$prefix" "$tmp/stage"
prefix="$tmp/stage"
touch "$prefix/share/applications/other.desktop" "$prefix/share/icons/hicolor/48x48/apps/other.png"
cmake -DMANIFEST="$tmp/manifest" -DNEW_DIRS="$tmp/new_dirs" -P "$(dirname "$0")/../packaging/uninstall.cmake" \
  >/dev/null || fail "uninstall failed"
left=$(cd "$prefix" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./share ./share/applications ./share/applications/other.desktop ./share/icons ./share/icons/hicolor \
./share/icons/hicolor/48x48 ./share/icons/hicolor/48x48/apps ./share/icons/hicolor/48x48/apps/other.png " ] ||
  fail "after uninstalling, the prefix holds: $left"

# Folders that were there before the install stay, empty or not.
mkdir -p "$tmp/old/games" "$tmp/old/share/man/man6"
cmake --install "$build" --prefix "$tmp/old" >/dev/null
cmake -DMANIFEST="$build/install_manifest.txt" -DNEW_DIRS="$build/install_new_dirs.txt" \
  -P "$(dirname "$0")/../packaging/uninstall.cmake" >/dev/null || fail "uninstall failed"
left=$(cd "$tmp/old" && find . | sort | tr '\n' ' ')
[ "$left" = ". ./games ./share ./share/man ./share/man/man6 " ] || fail "after uninstalling, the prefix holds: $left"
echo "PASS"
