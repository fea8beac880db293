# Orca itself, on a private desktop under Xvfb, heard through its debug file: the harness the other
# Orca tests stand on, proven on a GTK 3 window first. Orca must say the window's focused button at
# the opening and the button's new name after a press; a word it never said must
# fail the check; and the same window with its accessibility bridge turned off must be heard saying
# nothing of itself, so that a check cannot pass by hearing nothing.
# Usage: bash tests/e2e/orca_harness_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
source "$(dirname "$0")/orca_lib.sh"
/usr/bin/python3 -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null ||
  fail "python3-gi with gir1.2-gtk-3.0 is not installed (scripts/deps.sh installs them)"
STANDIN="$ORCA_HERE/gtk_standin.py"

part_time "Orca's start"
start_orca_desktop

part_time "the GTK window's opening"
start_app /usr/bin/python3 "$STANDIN" "Stand-in" "Press me"
WIN=$(wait_window Stand-in 30)
# The focus comes as the window maps (xfocus), before GTK's bridge has its place on the bus: Orca 43
# then says the focused button without the frame's title. The button is what must be heard.
orca_heard_re "press me( push)? button" 20
orca_settle
orca_show "the GTK window opens"

part_time "a press"
orca_keys space
orca_heard "Pressed 1"
orca_show "Space on the button"

part_time "a word never said fails the check"
(ORCA_FAILURES="$E2E_TMP/planted" orca_heard "Pressed 2" 2) 2>/dev/null
grep -q "never said 'Pressed 2'" "$E2E_TMP/planted" 2>/dev/null || fail "a check for words Orca never said passed"
close_window "$WIN"
wait_exit >/dev/null

part_time "the same window unheard: its bridge off"
orca_mark
NO_AT_BRIDGE=1 start_app /usr/bin/python3 "$STANDIN" "Unheard" "Silent button"
WIN=$(wait_window Unheard 30)
xdotool key space
sleep 2
orca_settle
orca_show "the window without its bridge"
(ORCA_FAILURES="$E2E_TMP/unheard" orca_heard "Silent button" 1) 2>/dev/null
[ -s "$E2E_TMP/unheard" ] || fail "Orca heard a window whose bridge is off"
close_window "$WIN"
wait_exit >/dev/null
part_time "done"
orca_verdict
echo "PASS: Orca $ORCA_MAJOR heard the GTK window, and the checks fail on what it did not say"
