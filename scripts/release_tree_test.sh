#!/usr/bin/env bash
# release_tree_test.sh [SUITE]: runs the README's `make test` on a clone of this repository inside a
# minimal Debian tree of another release (default: trixie, Debian 13), as a new user of that release
# would: debootstrap --variant=minbase with git and make, nothing else beside the clone. The sanitizer
# build and the fuzz run are left to the host's own `make test` (RELEASE_TREE_SKIP, default "asan fuzz",
# is the tree's TK_TEST_SKIP; empty runs everything).
#
# Needs root (debootstrap, chroot, mounts; through sudo otherwise) and apt's sources naming a Debian
# archive, which the tree takes its packages from. The downloaded packages are kept between runs under
# RELEASE_TREE_CACHE (default ~/.cache/desktop-trio), so a later run downloads only what changed. The tree itself is made anew each run (RELEASE_TREE_DIR, default a folder
# under /var/tmp) and removed at the end unless RELEASE_TREE_KEEP=1.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
suite="${1:-trixie}"
if [ "$(id -u)" -ne 0 ]; then exec sudo -E bash "$0" "$@"; fi
source "$here/scripts/debian_archive.sh"

cache="${RELEASE_TREE_CACHE:-${HOME:-/root}/.cache/desktop-trio}/$suite"
root="${RELEASE_TREE_DIR:-/var/tmp/desktop-trio-$suite}"
mkdir -p "$cache/archives/partial"

archive=$(debian_archive_uri)
if [ -z "$archive" ]; then
  echo "No Debian archive is configured in apt's sources, so no $suite tree can be made." >&2
  exit 1
fi
command -v debootstrap >/dev/null || bash "$here/scripts/deps.sh"

unmount_all() {
  # Innermost first; --lazy so that a process still holding a file does not keep the tree.
  local m
  for m in $(grep -o " $root/[^ ]*" /proc/self/mounts | sort -r); do umount --lazy "$m" 2>/dev/null || true; done
}
remove_tree() {
  unmount_all
  # --one-file-system: nothing still mounted inside is gone into.
  [ ! -e "$root" ] || rm -rf --one-file-system "$root"
}
remove_tree
trap 'status=$?; if [ "${RELEASE_TREE_KEEP:-0}" = 1 ]; then unmount_all; else remove_tree; fi; exit $status' EXIT

started=$SECONDS
echo "== debootstrap --variant=minbase $suite from $archive"
debootstrap --variant=minbase --include=git,make,ca-certificates --cache-dir="$cache/archives" \
  "$suite" "$root" "$archive" >"$cache/debootstrap.log" 2>&1 || { tail -20 "$cache/debootstrap.log" >&2; exit 1; }
# As Debian's installer leaves them: the release, its updates and its security archive (where this
# machine's sources name one).
security=$(debian_security_uri)
{
  echo "deb $archive $suite main"
  echo "deb $archive $suite-updates main"
  if [ -n "$security" ]; then echo "deb $security $suite-security main"; fi
} >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf"
echo "   ready after $((SECONDS - started)) s"

# What a running system has: /proc, /sys, a recursive /dev with its own /dev/shm (the compositor's shared
# memory; a tmpfs with the sticky bit open to everyone) and the packages' cache kept outside.
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
mount --bind "$cache/archives" "$root/var/cache/apt/archives"
# apt would empty its cache after each install; here it is what is kept between runs.
echo 'Binary::apt::APT::Keep-Downloaded-Packages "true";' >"$root/etc/apt/apt.conf.d/90keep"

# The clone: this repository's committed state, as a user would get it.
git clone -q --no-hardlinks "$here" "$root/root/desktop-trio"
echo "== make test in the $suite tree ($(git -C "$here" rev-parse --short HEAD))"
chroot "$root" env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  LANG=C.UTF-8 TERM=dumb TK_TEST_SKIP="${RELEASE_TREE_SKIP-asan fuzz}" ${FUZZ_SECONDS:+FUZZ_SECONDS=$FUZZ_SECONDS} \
  bash -c 'cd /root/desktop-trio && make test'
echo "== $suite: make test passed in $((SECONDS - started)) s"
