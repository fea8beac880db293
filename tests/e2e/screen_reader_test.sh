# Screen readers under Xvfb: the programs read through AT-SPI (libatspi) on a private accessibility
# bus. Without a screen reader (or with NO_AT_BRIDGE=1) nothing of the bridge is loaded; with one, each
# window is a frame named by its title, tileslide's board a table whose slides are announced,
# picjigsaw's pieces home a label with a piece taken home announced, bmpshow's button a push button
# whose action draws the picture, and an error box an alert with its text and the focus on OK.
# Usage: bash tests/e2e/screen_reader_test.sh BUILD_DIR. The trees read are printed.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)

command -v xdotool >/dev/null || fail "xdotool is not installed"
for prog in tileslide picjigsaw bmpshow tk_atspi.so; do
  [ -e "$E2E_BIN/$prog" ] || fail "no $E2E_BIN/$prog: build it first"
done
start_xvfb
# The accessibility bus's launcher keeps its socket in the runtime folder: a private one.
export XDG_RUNTIME_DIR="$E2E_TMP/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
start_session_bus "$XDG_RUNTIME_DIR"
export DBUS_SESSION_BUS_ADDRESS="$A11Y_BUS"

WIN=""
ui_keys() {
  xdotool windowfocus --sync "$WIN" 2>/dev/null || xdotool windowfocus "$WIN"
  xdotool key --delay 50 "$@"
}
ui_bmpshow_pixel() { wait_pixel "$WIN" "$1" "$2" "$3"; }

# Closes the program's main window and waits for it to end.
finish() {
  close_window "$WIN"
  wait_exit >"$E2E_TMP/status"
  [ "$(cat "$E2E_TMP/status")" = 0 ] || fail "$1 ended with status $(cat "$E2E_TMP/status")"
}

# No screen reader, with no accessibility bus and with one that says none runs: the program loads
# nothing of the bridge.
for bus in none launched; do
  [ $bus = launched ] && launch_accessibility_bus
  start_app "$E2E_BIN/tileslide"
  WIN=$(wait_window Form1 30)
  sleep 0.5
  ! bridge_loaded "$APP_PID" || fail "the bridge was loaded with no screen reader ($bus accessibility bus)"
  finish tileslide
done

# A screen reader that starts after the program: the bridge is loaded then, and the window stands on
# the bus as it is, active.
start_app "$E2E_BIN/tileslide"
WIN=$(wait_window Form1 30)
sleep 0.5
! bridge_loaded "$APP_PID" || fail "the bridge was loaded before a screen reader started"
enable_screen_reader
eventually bridge_loaded "$APP_PID" || fail "the bridge was not loaded once a screen reader started"
tree_with tileslide '^  frame "Form1" \[active\]$' >/dev/null
tree_with tileslide '^      row: .*blank' >/dev/null
finish tileslide

# A screen reader, but the bridge turned off.
NO_AT_BRIDGE=1 start_app "$E2E_BIN/tileslide"
WIN=$(wait_window Form1 30)
sleep 0.5
! bridge_loaded "$APP_PID" || fail "the bridge was loaded with NO_AT_BRIDGE=1"
finish tileslide

start_app "$E2E_BIN/tileslide"
WIN=$(wait_window Form1 30)
bridge_loaded "$APP_PID" || fail "the bridge was not loaded with a screen reader running"
check_tileslide
finish tileslide

start_app "$E2E_BIN/picjigsaw"
WIN=$(wait_window Form1 30)
check_picjigsaw
finish picjigsaw

DRIVES="$E2E_TMP/drives"
mkdir -p "$DRIVES/c"
cp "$SOURCE_DIR/drives/c/bitmap3.bmp" "$DRIVES/c/bitmap3.bmp"
colour=$(convert "bmp:$DRIVES/c/bitmap3.bmp" -format "%[fx:int(255*p{60,60}.r)] %[fx:int(255*p{60,60}.g)] %[fx:int(255*p{60,60}.b)]" info:)
DRIVE_ROOT="$DRIVES" start_app "$E2E_BIN/bmpshow"
WIN=$(wait_window Form1 30)
check_bmpshow "$DRIVES/c/bitmap3.bmp" "$colour"
finish bmpshow
# The accessibility bus goes away while a program runs: it goes on, silent, and is heard again once a
# screen reader brings the bus back. Only this test's own bus and registry are stopped (they run with
# its runtime folder).
start_app "$E2E_BIN/tileslide"
WIN=$(wait_window Form1 30)
tree_with tileslide '^  frame "Form1"' >/dev/null
ours() { for p in $(pgrep -f "$1"); do grep -qz "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR" "/proc/$p/environ" 2>/dev/null && echo "$p"; done; }
for pattern in at-spi2-registryd at-spi2/accessibility.conf; do
  for p in $(ours "$pattern"); do kill "$p"; done
done
sleep 1
ui_keys Left Right
sleep 0.5
kill -0 "$APP_PID" 2>/dev/null || fail "tileslide ended when its accessibility bus went away: $(cat "$E2E_TMP/app.log")"
enable_screen_reader
tree_with tileslide '^  frame "Form1"' >/dev/null
listen_to tileslide
slide=$(reader tileslide slide) || fail "no slide found after the bus came back"
key=${slide% *} tile=${slide#* }
ui_keys "$key"
heard "announcement: Tile $tile slid ${key,,}."
stop_listening
finish tileslide
echo "PASS: screen readers on X11"
