#!/usr/bin/env bash
# scripts/debian_archive.sh: the Debian archive found in apt's sources, one-line and deb822, or none;
# the source version to fetch for an installed one.
# The made-up sources name local archives (file: and copy: URIs), which apt reads as well as remote ones.
# Usage: debian_archive_test.sh
set -euo pipefail
source "$(dirname "$0")/../../scripts/debian_archive.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME WANTED FILE CONTENT [FILE CONTENT ...]: apt's folder holding those files (paths under it)
# gives WANTED ("" for none).
expect() {
  local name="$1" wanted="$2" dir="$work/$1" got
  shift 2
  mkdir -p "$dir/sources.list.d"
  while [ $# -gt 0 ]; do
    printf '%b' "$2" >"$dir/$1"
    shift 2
  done
  got=$("${FIND:-debian_archive_uri}" "$dir")
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: $name: got '$got', wanted '$wanted'" >&2
    failures=$((failures + 1))
  fi
}

expect one-line-with-options file:/srv/mirror/debian \
  sources.list '# deb file:/srv/old/debian bookworm main\ndeb [arch=amd64 signed-by=/k.gpg] file:/srv/mirror/debian bookworm main\n'
expect one-line-in-folder file:/srv/mirror/debian/ \
  sources.list.d/extra.list 'deb file:/srv/mirror/debian-security bookworm-security main\n  deb file:/srv/mirror/debian/ bookworm main\n'
expect security-only "" \
  sources.list 'deb file:/srv/mirror/debian-security bookworm-security main\n'
expect deb822-after-security file:/srv/mirror/debian \
  sources.list.d/debian.sources 'Types: deb\nURIs: file:/srv/mirror/debian-security\nSuites: bookworm-security\n\nTypes: deb\n# a comment inside the stanza\nURIs: file:/srv/mirror/debian\nSuites: bookworm\nComponents: main\n'
expect deb822-disabled-and-several-uris copy:/srv/b/debian \
  sources.list.d/a.sources 'Types: deb\nURIs: file:/srv/a/debian\nEnabled: no\n\nTypes: deb\nURIs: file:/srv/a/other copy:/srv/b/debian\n'
expect one-line-before-deb822 file:/srv/first/debian \
  sources.list 'deb file:/srv/first/debian bookworm main\n' \
  sources.list.d/debian.sources 'Types: deb\nURIs: file:/srv/second/debian\n'
expect other-archives-only "" \
  sources.list 'deb file:/srv/mirror/ubuntu jammy main\n' \
  sources.list.d/x.sources 'Types: deb\nURIs: file:/srv/mirror/debian-ports\n'
expect no-sources ""
# The security archive, found the same way.
FIND=debian_security_uri expect security-one-line file:/srv/mirror/debian-security \
  sources.list 'deb file:/srv/mirror/debian trixie main\ndeb file:/srv/mirror/debian-security trixie-security main\n'
FIND=debian_security_uri expect security-deb822 file:/srv/mirror/debian-security/ \
  sources.list.d/debian.sources 'Types: deb\nURIs: file:/srv/mirror/debian\n\nTypes: deb\nURIs: file:/srv/mirror/debian-security/\n'
FIND=debian_security_uri expect security-none "" \
  sources.list 'deb file:/srv/mirror/debian trixie main\n'

# The FreeType sources that may stand for an installed version, best first: itself, then the other
# revisions of its release, newest first.
while IFS='|' read -r name wanted offered chosen; do
  got=$(tr ' ' '\n' <<<"$offered" | same_release_source "$wanted" | paste -sd ' ')
  if [ "$got" != "$chosen" ]; then
    echo "FAIL: source $name: got '$got', wanted '$chosen'" >&2
    failures=$((failures + 1))
  fi
done <<'CASES'
exact-first|2.13.3+dfsg-1+deb13u2|2.13.3+dfsg-1+deb13u1 2.13.3+dfsg-1+deb13u2|2.13.3+dfsg-1+deb13u2 2.13.3+dfsg-1+deb13u1
point-release-gone|2.13.3+dfsg-1+deb13u2|2.13.2+dfsg-1 2.13.3+dfsg-1+deb13u1 2.13.3+dfsg-1|2.13.3+dfsg-1+deb13u1 2.13.3+dfsg-1
revisions-sorted|2.12.1+dfsg-5+deb12u4|2.12.1+dfsg-5+deb12u3 2.12.1+dfsg-5+deb12u10 2.12.1+dfsg-5|2.12.1+dfsg-5+deb12u10 2.12.1+dfsg-5+deb12u3 2.12.1+dfsg-5
other-release-only|2.13.3+dfsg-1+deb13u2|2.13.2+dfsg-1 2.14.1+dfsg-1|
prefix-is-not-a-release|2.13.3-1|2.13.30-1|
nothing-offered|2.13.3+dfsg-1||
CASES

[ "$failures" -eq 0 ] || exit 1
echo "ok"
