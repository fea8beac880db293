#!/usr/bin/env bash
# The translations are complete and current: po/desktop-trio.pot is what the sources give today, and
# every language of po/LINGUAS translates each of its texts, none fuzzy, with the same {n} places and
# C formats, and a leading or trailing newline where the English has one.
# Usage: catalogue_test.sh SOURCE_DIR
set -euo pipefail
src="$1"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

bash "$src/po/extract.sh" "$src" "$tmp/now.pot"
diff -u "$src/po/desktop-trio.pot" "$tmp/now.pot" >"$tmp/diff" ||
  fail "po/desktop-trio.pot is not what the sources give (cmake --build build --target update-pot):
$(cat "$tmp/diff")"

while read -r lang; do
  case "$lang" in ''|'#'*) continue ;; esac
  po="$src/po/$lang.po"
  msgfmt --check -o /dev/null "$po" 2>"$tmp/check" || fail "msgfmt --check $lang.po: $(cat "$tmp/check")"
  msgcmp "$po" "$tmp/now.pot" 2>"$tmp/cmp" || fail "$lang.po lacks texts of the sources: $(cat "$tmp/cmp")"
  for kind in --only-fuzzy --untranslated; do
    msgattrib --no-obsolete "$kind" "$po" | grep -q '^msgid "..*"' &&
      fail "$lang.po has ${kind#--} entries: $(msgattrib --no-obsolete "$kind" "$po")"
  done
  python3 - "$po" "$src/po" <<'PY' || fail "$lang.po: places differ"
import re, sys
sys.path.insert(0, sys.argv[2])
from web_messages import entries
bad = []
for refs, flags, msgid, msgstr in entries(sys.argv[1]):
    if msgid and sorted(re.findall(r'\{\d+\}', msgid)) != sorted(re.findall(r'\{\d+\}', msgstr)):
        bad.append(msgid)
for b in bad:
    print('places differ in:', repr(b), file=sys.stderr)
sys.exit(1 if bad else 0)
PY
done <"$src/po/LINGUAS"
echo "PASS"
