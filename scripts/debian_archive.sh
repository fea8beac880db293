# Which Debian archives apt takes its packages from, for the scripts that add a deb-src entry for them
# or make a tree of another release. Source it, then call debian_archive_uri or debian_security_uri.

# Prints every URI in apt's sources under APT_DIR (default /etc/apt), a line each: from the one-line
# entries ("deb [options] URI suite ...") in sources.list and sources.list.d/*.list, then from the deb822
# stanzas ("URIs: URI ...") in sources.list.d/*.sources, leaving out stanzas with "Enabled: no".
apt_source_uris() {  # apt_source_uris [APT_DIR]
  local dir="${1:-/etc/apt}" f
  {
    for f in "$dir/sources.list" "$dir"/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      sed -nE 's/^[[:space:]]*deb(-src)?[[:space:]]+(\[[^]]*\][[:space:]]+)?([^[:space:]]+).*/\3/p' "$f"
    done
    for f in "$dir"/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      # Paragraph mode: a stanza a record, a field a line.
      awk 'BEGIN { RS = ""; FS = "\n" }
        {
          enabled = 1; uris = ""
          for (i = 1; i <= NF; i++) {
            if ($i ~ /^Enabled:[ \t]*[Nn][Oo]/) enabled = 0
            if ($i ~ /^URIs:/) { uris = $i; sub(/^URIs:[ \t]*/, "", uris) }
          }
          if (enabled) { n = split(uris, u, /[ \t]+/); for (j = 1; j <= n; j++) if (u[j] != "") print u[j] }
        }' "$f"
    done
  }
}

# Prints the first URI of apt's sources whose path ends in /debian, or nothing when there is none; the
# security archive (/debian-security) is not one.
debian_archive_uri() {  # debian_archive_uri [APT_DIR]
  apt_source_uris "$@" | grep -E '^[a-z0-9+]+:/*[^[:space:]]*/debian/?$' | head -n 1 || true
}

# Prints the first URI of apt's sources whose path ends in /debian-security (Debian's security
# archive, whose suites are RELEASE-security), or nothing.
debian_security_uri() {  # debian_security_uri [APT_DIR]
  apt_source_uris "$@" | grep -E '^[a-z0-9+]+:/*[^[:space:]]*/debian-security/?$' | head -n 1 || true
}

# Prints, best first, the versions among the source versions given one a line on standard input that
# may stand for source version WANTED: WANTED itself when offered, then the other Debian revisions of the
# same upstream release, newest first (a point release may list a source whose files are already gone).
same_release_source() {  # same_release_source WANTED < OFFERED
  local wanted="$1" offered
  offered=$(sort -u)
  if grep -qxF "$wanted" <<<"$offered"; then echo "$wanted"; fi
  awk -v up="${wanted%-*}" -v w="$wanted" '{ v = $0; sub(/-[^-]*$/, "", v); if (v == up && $0 != v && $0 != w) print }' \
    <<<"$offered" | sort -V -r
}
