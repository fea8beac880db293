# Played by ear: each key decided only from what Orca (orca_lib.sh) has just said, as a player who
# cannot see the window would. picjigsaw: Tab picks a piece, Orca says which and how far it lies from
# home ("Piece 1, 0 across and 7 down from home."); the arrows (a pixel; with Shift, ten)
# bring it nearer until it is within the snap, and Enter lets it go home, heard as "Piece N is home".
# tileslide: the arrows walk the blank to the top left corner, Right while Orca says a tile slid
# right and Down while it says one slid down; the board (read through AT-SPI) must then have its
# blank there, and Left and Up each slide a tile, as heard.
# Usage: bash tests/e2e/orca_by_ear_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
source "$(dirname "$0")/orca_lib.sh"
for prog in tileslide picjigsaw; do
  [ -x "$E2E_BIN/$prog" ] || fail "no $E2E_BIN/$prog: build it first"
done

part_time "Orca's start"
start_orca_desktop

# Where the picked piece lies, from the last thing Orca said of it: "DX DY", or "home".
where_heard() {
  local words
  words=$(orca_heard_match "$(orca_piece_words "$piece" home)|$(orca_piece_words "$piece" '-?[0-9]+' '-?[0-9]+')" \
    "${1:-5}") || return 1
  if ! grep -qE -- '-?[0-9]+ across and -?[0-9]+ down' <<<"$words"; then echo home; return 0; fi
  grep -oE -- '-?[0-9]+ across and -?[0-9]+ down' <<<"$words" | tail -n 1 | awk '{ print $1, $4 }'
}

# Picks a piece and takes it home by ear; returns at the first thing not heard, which it records.
play_piece() {
  local picked where keys=0 key dx dy
  orca_keys Tab
  picked=$(orca_heard_match 'piece [0-9]+ picked') ||
    { not_heard "Tab picked no piece that was heard: $(orca_said | tr '\n' '|')"; return; }
  piece=$(grep -oE '[0-9]+' <<<"$picked" | head -n 1)
  echo "heard: $picked"
  # The distance may be said with the pick; if not, a step down makes Orca say it.
  if ! where=$(where_heard 3); then
    orca_keys Down
    where=$(where_heard) ||
      { not_heard "Orca said neither at the pick nor after a step where piece $piece lies: $(orca_said | tr '\n' '|')"; return; }
  fi
  while :; do
    echo "heard: piece $piece at $where"
    [ "$where" != home ] || break
    read -r dx dy <<<"$where"
    if [ "${dx#-}" -le 4 ] && [ "${dy#-}" -le 4 ]; then break; fi
    if [ "${dx#-}" -gt 4 ]; then
      key=$([ "$dx" -gt 0 ] && echo Left || echo Right)
      [ "${dx#-}" -lt 10 ] || key="shift+$key"
    else
      key=$([ "$dy" -gt 0 ] && echo Up || echo Down)
      [ "${dy#-}" -lt 10 ] || key="shift+$key"
    fi
    keys=$((keys + 1))
    [ $keys -le 100 ] || { not_heard "piece $piece not near home after 100 keys"; return; }
    orca_keys "$key"
    where=$(where_heard) ||
      { not_heard "after $key Orca did not say where piece $piece lies: $(orca_said | tr '\n' '|')"; return; }
  done
  orca_keys Return
  orca_heard "Piece $piece is home"
  orca_show "Return, piece $piece within the snap after $keys keys"
}

# Presses arrow $1 and prints the tile Orca said slid that way; status 1 when none did.
slide_heard() {
  local words
  orca_keys "$1"
  words=$(orca_heard_match "tile [0-9]+ slid ${1,,}" 3) || return 1
  grep -oE "tile [0-9]+ slid ${1,,}" <<<"$words" | grep -oE '[0-9]+'
}

# Walks the blank to the top left corner by ear, then checks by ear that it is there.
play_tiles() {
  local way slides tile
  for way in Right Down; do
    slides=0
    while tile=$(slide_heard $way); do
      echo "heard: tile $tile slid ${way,,}"
      slides=$((slides + 1))
      [ $slides -le 3 ] || { not_heard "more than three tiles slid ${way,,} in a row on a board of four"; return; }
    done
    echo "heard nothing slide ${way,,}: the blank is at that edge after $slides slides"
  done
  # Where the ear puts the blank, checked on the board itself (read through AT-SPI).
  local tree first
  tree=$(reader tileslide tree) || { not_heard "the board could not be read"; return; }
  echo "the board read through AT-SPI:"
  grep 'row: ' <<<"$tree"
  first=$(grep -m 1 'row: ' <<<"$tree" | sed 's/.*row: //; s/ |.*//')
  [ "$first" = blank ] ||
    { not_heard "by ear the blank is in the top left corner, but the board's first cell is '$first'"; return; }
  for way in Left Up; do
    tile=$(slide_heard $way) ||
      { not_heard "in the corner, $way slid nothing that was heard: $(orca_said | tr '\n' '|')"; return; }
    echo "heard: tile $tile slid ${way,,}"
  done
}

part_time "picjigsaw: a piece taken home by ear"
start_app "$E2E_BIN/picjigsaw"
WIN=$(wait_window Form1 30)
orca_settle
play_piece
close_window "$WIN"
wait_exit >/dev/null

part_time "tileslide: the blank walked to the corner by ear"
start_app "$E2E_BIN/tileslide"
WIN=$(wait_window Form1 30)
orca_settle
play_tiles
close_window "$WIN"
wait_exit >/dev/null
part_time "done"
orca_verdict
echo "PASS: Orca $ORCA_MAJOR's words were enough to play"
