# Which Debian archive apt takes its packages from, for the scripts that add a deb-src entry for it.
# Source it, then call debian_archive_uri.

# Prints the first URI in apt's sources under APT_DIR (default /etc/apt) whose path ends in /debian: from
# the one-line entries ("deb [options] URI suite ...") in sources.list and sources.list.d/*.list, then from
# the deb822 stanzas ("URIs: URI ...") in sources.list.d/*.sources, leaving out stanzas with
# "Enabled: no". Prints nothing when there is none; the security archive (/debian-security) is not one.
debian_archive_uri() {  # debian_archive_uri [APT_DIR]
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
  } | grep -E '^[a-z0-9+]+:/*[^[:space:]]*/debian/?$' | head -n 1 || true
}

# Prints the version, among the source versions given one a line on standard input, to fetch for a
# package built from source version WANTED: WANTED itself when offered, otherwise the newest Debian
# revision of the same upstream release (what a point release leaves in the archive), otherwise nothing.
same_release_source() {  # same_release_source WANTED < OFFERED
  local wanted="$1" offered
  offered=$(sort -u)
  if grep -qxF "$wanted" <<<"$offered"; then echo "$wanted"; return 0; fi
  awk -v up="${wanted%-*}" '{ v = $0; sub(/-[^-]*$/, "", v); if (v == up && $0 != v) print }' <<<"$offered" |
    sort -V | tail -n 1
}
