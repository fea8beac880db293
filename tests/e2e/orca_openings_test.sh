# Every opening heard: each program started ten times under one Orca (orca_lib.sh), each start heard
# saying the window's title and what has the focus; the window gets the focus as it maps (xfocus),
# the moment a window manager gives it. Prints how many of the ten each program was heard in.
# Usage: bash tests/e2e/orca_openings_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
source "$(dirname "$0")/orca_lib.sh"
for prog in tileslide picjigsaw bmpshow; do
  [ -x "$E2E_BIN/$prog" ] || fail "no $E2E_BIN/$prog: build it first"
done
STARTS=10

part_time "Orca's start"
start_orca_desktop

missed=""
for prog in tileslide picjigsaw bmpshow; do
  part_time "$prog started $STARTS times"
  case $prog in
    tileslide) focus=$ORCA_TILESLIDE_FOCUS ;;
    picjigsaw) focus=$ORCA_PICJIGSAW_FOCUS ;;
    bmpshow) focus=$ORCA_BMPSHOW_FOCUS ;;
  esac
  heard=0
  for ((i = 1; i <= STARTS; i++)); do
    orca_alive
    orca_mark
    start_app "$E2E_BIN/$prog"
    WIN=$(wait_window Form1 30)
    if orca_opening_heard "$focus" 10 2>"$E2E_TMP/opening.log"; then
      heard=$((heard + 1))
    else
      echo "   start $i: $(cat "$E2E_TMP/opening.log")"
    fi
    close_window "$WIN"
    wait_exit >/dev/null; [ "$APP_RC" = 0 ] || fail "$prog ended with status $APP_RC"
  done
  echo "$prog: heard in $heard of $STARTS openings (Orca $ORCA_MAJOR)"
  [ "$heard" = "$STARTS" ] || missed+=" $prog ($heard of $STARTS)"
done
part_time "done"
[ -z "$missed" ] || fail "openings not all heard:$missed"
echo "PASS: Orca $ORCA_MAJOR heard every opening"
