#!/usr/bin/env bash
# Extracts every translatable text of the toolkit and the packaging into a .pot file.
# Usage: extract.sh SOURCE_DIR OUTPUT.pot
#   C++      toolkit/src: Tr("...") and TrNoop("..."); programs/*/main.cpp: every string (their
#            --help texts for the file they take); programs' windows: Spoken("...") (screen readers)
#   shell    scripts/run.sh: say '...'
#   script   web/page.js: tr('...')
#   pages    web/*.html and the programs' page titles in programs/*/program.cmake (po/extract_pages.py)
#   entries  programs/*/*.desktop.in, programs/*/*.metainfo.xml.in (by po/metainfo.its)
# The output carries no creation date, so that it only changes when the texts do.
set -euo pipefail
src="$1"
out="$2"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$src"
common=(--from-code=UTF-8 --add-location=file --add-comments=TRANSLATORS: --package-name=desktop-trio --no-wrap
  --msgid-bugs-address="the desktop-trio bug tracker")

find toolkit/src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$tmp/cpp.txt"
xgettext "${common[@]}" -L C++ -k -kTr -kTrNoop -f "$tmp/cpp.txt" -o "$tmp/toolkit.pot"
xgettext "${common[@]}" -L C++ -a programs/*/main.cpp -o "$tmp/programs.pot"
xgettext "${common[@]}" -L C++ -k -kSpoken programs/*/*_window.cpp -o "$tmp/spoken.pot"
xgettext "${common[@]}" -L Shell -k -ksay scripts/run.sh -o "$tmp/run.pot"
xgettext "${common[@]}" -L JavaScript -k -ktr web/page.js -o "$tmp/page.pot"
python3 po/extract_pages.py web programs >"$tmp/pages.pot"
xgettext "${common[@]}" -L Desktop programs/*/*.desktop.in -o "$tmp/desktop.pot"
xgettext "${common[@]}" --its=po/metainfo.its programs/*/*.metainfo.xml.in \
  -o "$tmp/metainfo.pot"
# Those that found nothing wrote no file.
parts=()
for p in toolkit programs spoken run page pages desktop metainfo; do
  [ -s "$tmp/$p.pot" ] && parts+=("$tmp/$p.pot")
done
# xgettext 0.22 and later mark every text with a {1} place as c++-format (std::format's places); ours are
# the toolkit's own, filled by Format, and older xgettext marks nothing: the mark is left out, so the file
# is the same whichever xgettext made it.
msgcat --no-wrap --add-location=file --use-first "${parts[@]}" |
  sed -E '/^"POT-Creation-Date: /d; /^#,/{s/,? (no-)?c\+\+-format//g; /^#,?$/d}' >"$tmp/all.pot"
mv "$tmp/all.pot" "$out"
