# picjigsaw heard through Orca itself (orca_lib.sh): the opening says the window's title and what has
# the focus; Tab and Shift+Tab pick a piece ("Piece N picked."), an arrow moves it by a pixel and
# Shift with an arrow by ten, each move heard as how far the piece lies from home (as the piece's
# name, "Piece 1, 0 across and 6 down from home.", or as the picked piece's line), Enter lets it go
# home ("Piece 1 is home; 1 of 25."); Ctrl+Z takes it back ("Move of piece 1 undone; 0 of 25 pieces
# home."), F2 starts anew ("New game."). The pieces lie as every run deals them: piece 1 seven pixels
# below its home. Each move is heard once where Orca speaks announcements itself. What Orca said at
# each moment is printed.
# Usage: bash tests/e2e/orca_picjigsaw_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
source "$(dirname "$0")/orca_lib.sh"
[ -x "$E2E_BIN/picjigsaw" ] || fail "no $E2E_BIN/picjigsaw: build it first"

part_time "Orca's start"
start_orca_desktop

part_time "the opening"
start_app "$E2E_BIN/picjigsaw"
WIN=$(wait_window Form1 30)
orca_opening_heard "$ORCA_PICJIGSAW_FOCUS" || not_heard "picjigsaw's opening was not heard"
orca_settle
orca_show "picjigsaw opens"

part_time "pieces picked"
orca_keys Tab
orca_heard_once "Piece 1 picked."
orca_show "Tab"
orca_keys Tab
orca_heard_once "Piece 2 picked."
orca_show "Tab again"
orca_keys shift+Tab
orca_heard_once "Piece 1 picked."
orca_show "Shift+Tab"

part_time "moves by a pixel and by ten"
# Each step as (keys, distance across and down it leaves piece 1 at): from 0 across and 7 down.
while read -r keys across down; do
  # shellcheck disable=SC2086 # several keys
  orca_keys $keys
  orca_heard_once_re "$(orca_piece_words 1 "$across" "$down")"
  orca_show "$keys"
done <<'STEPS'
Up 0 6
shift+Up 0 -4
shift+Right 10 -4
shift+Left 0 -4
shift+Down 0 6
Up 0 5
Up 0 4
Up 0 3
STEPS

part_time "a piece home"
orca_keys Return
orca_heard_once "Piece 1 is home; 1 of 25."
orca_show "Return"

part_time "undo"
orca_keys ctrl+z
orca_heard_once "Move of piece 1 undone; 0 of 25 pieces home."
orca_show "Ctrl+Z"

part_time "new game"
orca_keys F2
orca_heard_once "New game."
orca_show "F2"

close_window "$WIN"
wait_exit >/dev/null; [ "$APP_RC" = 0 ] || fail "picjigsaw ended with status $APP_RC"
part_time "done"
orca_verdict
echo "PASS: Orca $ORCA_MAJOR heard picjigsaw"
