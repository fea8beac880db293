#!/usr/bin/env bash
# clean_install_check.sh PRISTINE_ROOT WORK_ROOT DEB...: installs the packages into a copy of a clean
# Debian tree of the release the packages were built on (made with `debootstrap --variant=minbase
# "$(. /etc/os-release && echo "$VERSION_CODENAME")" PRISTINE_ROOT` on the building machine), with apt-get, starts each
# program from its installed path on the headless back end and on Wayland (a headless sway of this
# machine's, so that nothing of the compositor's stands in for what the packages lack), purges the
# packages and the dependencies they pulled in, and compares the tree's file list before and after.
# PRISTINE_ROOT itself is never changed. Needs root (chroot, mount), network access for apt-get, and
# sway (scripts/deps.sh installs it).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
source "$here/tests/e2e/lib.sh"
source "$here/tests/e2e/wayland_lib.sh"
[ $# -ge 3 ] || { echo "usage: $0 PRISTINE_ROOT WORK_ROOT DEB..." >&2; exit 2; }
pristine=$(realpath "$1")
root="$2"
shift 2
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -x "$pristine/usr/bin/apt-get" ] || fail "$pristine is not a Debian tree"
# A package's dependencies name the libraries of the release it was built on (SDL 2 or 3, with GL or
# without): another release's tree would judge them by the wrong list.
release_of() { (. "$1/etc/os-release" && echo "${VERSION_CODENAME:-$VERSION_ID}"); }
[ "$(release_of "$pristine")" = "$(release_of /)" ] ||
  fail "$pristine is Debian $(release_of "$pristine"); the packages are built on $(release_of /): use a tree of that"

cleanup() {
  umount "$root/tmp/wayland" 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
  umount -R "$root/dev" 2>/dev/null || true
}
# A run killed outright leaves its mounts: without undoing them first, rm -rf would go down into the
# bind-mounted /dev of this machine. --one-file-system keeps it out of anything still mounted.
if [ -e "$root" ]; then
  root=$(realpath "$root")
  cleanup
  rm -rf --one-file-system "$root"
fi
cp -a "$pristine" "$root"
root=$(realpath "$root")
trap 'cleanup; cleanup_wayland' EXIT
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

mkdir -p "$root/tmp/debs"
names=()
for deb in "$@"; do
  cp "$deb" "$root/tmp/debs/"
  names+=("$(dpkg-deb -f "$deb" Package)")
done

echo "== apt-get update"
in_root apt-get update -qq
# Every path outside the volatile folders, with its type. Left out: apt's own logs, caches and its record
# of automatically installed packages (created by the first install, empty again after autoremove).
snapshot() {
  in_root find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /var/log -o -path /var/cache/apt \
    -o -path /var/lib/apt/lists -o -path /var/lib/apt/extended_states \) -prune -o -printf '%y %p\n' | sort >"$1"
}
snapshot "$root/tmp/before.txt"

echo "== apt-get install ${names[*]}"
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  $(for deb in "$@"; do echo "/tmp/debs/$(basename "$deb")"; done) >/dev/null

echo "== each program, from its installed path"
for name in "${names[@]}"; do
  path=$(in_root dpkg -L "$name" | grep -E '^/usr/(games|bin)/' | head -n1)
  [ -n "$path" ] || fail "$name installs no program"
  in_root env TK_BACKEND=headless TK_HEADLESS_EVENTS="click 300 100" \
    TK_HEADLESS_SCREENSHOT="/tmp/$name.bmp" "$path" 2>"$root/tmp/$name.err" || fail "$path ended with status $?"
  [ ! -s "$root/tmp/$name.err" ] || fail "$path said: $(cat "$root/tmp/$name.err")"
  [ -s "$root/tmp/$name.bmp" ] || fail "$path left no picture of its window"
  echo "$path: ran, exit 0, nothing on stderr, window picture $(stat -c %s "$root/tmp/$name.bmp") bytes"
  man_page=$(in_root dpkg -L "$name" | grep -E '^/usr/share/man/man[16]/' | head -n1)
  [ -n "$man_page" ] || fail "$name installs no manual page"
done

echo "== each program on Wayland, from its installed path"
start_sway --bare
# The compositor's socket where the programs in the tree reach it (under /tmp, which the snapshots leave out).
mkdir -p "$root/tmp/wayland"
mount --bind "$WL_RUN" "$root/tmp/wayland"
for name in "${names[@]}"; do
  path=$(in_root dpkg -L "$name" | grep -E '^/usr/(games|bin)/' | head -n1)
  in_root env XDG_RUNTIME_DIR=/tmp/wayland WAYLAND_DISPLAY="$WL_DISPLAY" TK_VIDEO=wayland "$path" \
    2>"$root/tmp/$name.err" &
  APP_PID=$!
  wayland_window Form1 >/dev/null
  wayland_close Form1
  wait_exit 10 >/dev/null
  [ "$APP_RC" = 0 ] || fail "$path on Wayland ended with status $APP_RC: $(cat "$root/tmp/$name.err")"
  [ ! -s "$root/tmp/$name.err" ] || fail "$path on Wayland said: $(cat "$root/tmp/$name.err")"
  echo "$path: its window opened on Wayland and closed, exit 0, nothing on stderr"
done
umount "$root/tmp/wayland"
stop_sway

echo "== apt-get purge ${names[*]}, then autoremove --purge"
in_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq "${names[@]}" >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get autoremove --purge -y -qq >/dev/null
for name in "${names[@]}"; do
  ! in_root dpkg-query -W "$name" >/dev/null 2>&1 || fail "dpkg still knows $name after the purge"
done
[ ! -s "$root/var/lib/apt/extended_states" ] || fail "apt still records: $(cat "$root/var/lib/apt/extended_states")"
snapshot "$root/tmp/after.txt"
if ! diff "$root/tmp/before.txt" "$root/tmp/after.txt" >"$root/tmp/left.txt"; then
  cat "$root/tmp/left.txt" >&2
  fail "the tree differs after the purge (< before only, > after only)"
fi
echo "PASS: $(wc -l <"$root/tmp/before.txt") paths before the install, the same after the purge"
