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
# Orca 43 hears every opening. Orca 48 keeps a list of objects it found gone, by the addresses of its
# own wrappers of them, and a new program's object that lands on the address of one of the program it
# ran before is taken for gone too, until that list is let go (when the tree changes under an active
# script, or every 60 s); GTK's windows lose openings to it as well. The bridge sends the tree's coming
# and the focus again after a moment, which wins most of those back: Orca 48 is held to 7 of 10.

part_time "Orca's start"
start_orca_desktop
NEEDED=$STARTS
if [ "$ORCA_MAJOR" -ge 48 ]; then NEEDED=7; fi
# As on a desktop, the programs are started from another window that has the focus before each opens
# and gets it back once each closes (a terminal, a launcher): a GTK window stands in for it.
"${A11Y_AS[@]}" env DBUS_SESSION_BUS_ADDRESS="$A11Y_BUS" /usr/bin/python3 "$ORCA_HERE/gtk_standin.py" "Launcher" "Start" \
  >"$E2E_TMP/launcher.log" 2>&1 &
E2E_PIDS+=($!)
wait_window Launcher 30 >/dev/null || fail "the launcher window did not open: $(cat "$E2E_TMP/launcher.log")"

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
  [ "$heard" -ge "$NEEDED" ] || missed+=" $prog ($heard of $STARTS)"
done
part_time "done"
[ -z "$missed" ] || fail "openings heard fewer than $NEEDED of $STARTS times:$missed"
echo "PASS: Orca $ORCA_MAJOR heard the openings ($NEEDED of $STARTS at least)"
