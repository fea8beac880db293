# tileslide heard through Orca itself (orca_lib.sh): the opening says the window's title and the cell
# of the board that has the focus; each arrow that slides a tile, the first key after the opening
# too, is heard as "Tile N slid <way>." (the same tile sliding back by the opposite arrow), once where
# Orca speaks announcements itself;
# Ctrl+Z as "Move undone." with the tile sliding back, Ctrl+Z with nothing left as "Nothing to undo.",
# F2 as "New game.". What Orca said at each moment is printed.
# Usage: bash tests/e2e/orca_tileslide_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
source "$(dirname "$0")/orca_lib.sh"
[ -x "$E2E_BIN/tileslide" ] || fail "no $E2E_BIN/tileslide: build it first"

part_time "Orca's start"
start_orca_desktop

part_time "the opening"
start_app "$E2E_BIN/tileslide"
WIN=$(wait_window Form1 30)
orca_opening_heard "$ORCA_TILESLIDE_FOCUS" || not_heard "tileslide's opening was not heard"
orca_settle
orca_show "tileslide opens"

# Slides by arrow $1 and back by arrow $2, or, when $1 is at the board's edge (nothing slides), by
# $2 and back by $1: each slide heard once, the way back by the same tile.
slide_and_back() {
  local first="$1" second="$2" heard tile
  orca_keys "$first"
  if ! heard=$(orca_heard_match "tile [0-9]+ slid ${first,,}" 4); then
    orca_show "$first (at the edge: no tile to slide)"
    first="$2" second="$1"
    orca_keys "$first"
    if ! heard=$(orca_heard_match "tile [0-9]+ slid ${first,,}"); then
      not_heard "neither $second nor $first was heard sliding a tile; Orca said: $(orca_said | tr '\n' '|')"
      return 0
    fi
  fi
  tile=$(grep -oE "tile [0-9]+ slid ${first,,}" <<<"$heard" | grep -oE '[0-9]+')
  orca_heard_once "Tile $tile slid ${first,,}."
  orca_show "$first"
  orca_keys "$second"
  orca_heard_once "Tile $tile slid ${second,,}."
  orca_show "$second"
  SLID="$tile ${second,,}"
}

opposite() { case $1 in Up) echo Down ;; Down) echo Up ;; Left) echo Right ;; Right) echo Left ;; esac; }

# The first key after the opening: the board (read through AT-SPI) says which arrow slides which tile.
part_time "the first slide"
first=$(reader tileslide slide) || fail "no slide found on the board"
key=${first% *} tile=${first#* }
orca_keys "$key"
orca_heard_once "Tile $tile slid ${key,,}."
orca_show "$key, the first key"
back=$(opposite "$key")
orca_keys "$back"
orca_heard_once "Tile $tile slid ${back,,}."
orca_show "$back"

SLID=""
part_time "slides the other way"
case $key in
  Left | Right) slide_and_back Up Down ;;
  *) slide_and_back Left Right ;;
esac

part_time "undo"
orca_keys ctrl+z
orca_heard_once "Move undone."
if [ -n "$SLID" ]; then
  case ${SLID#* } in up) back=down ;; down) back=up ;; left) back=right ;; right) back=left ;; esac
  orca_heard "Tile ${SLID% *} slid $back."
fi
orca_show "Ctrl+Z"

part_time "new game"
orca_keys F2
orca_heard_once "New game."
orca_show "F2"
orca_keys ctrl+z
orca_heard_once "Nothing to undo."
orca_show "Ctrl+Z after a new game"

close_window "$WIN"
wait_exit >/dev/null; [ "$APP_RC" = 0 ] || fail "tileslide ended with status $APP_RC"
part_time "done"
orca_verdict
echo "PASS: Orca $ORCA_MAJOR heard tileslide"
