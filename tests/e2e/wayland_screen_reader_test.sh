# Screen readers under a headless sway: the same reading as screen_reader_test.sh on Wayland, each
# client (the session bus, the programs, the reader) run as the session's user. The trees read are
# printed. Usage: bash tests/e2e/wayland_screen_reader_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)

[ -e "$E2E_BIN/tk_atspi.so" ] || fail "no $E2E_BIN/tk_atspi.so: build it first"
start_sway
# The bridge's module and the reader where the session's user reaches them.
cp "$E2E_BIN/tk_atspi.so" "$A11Y_READER" "$WL_BIN/"
A11Y_READER="$WL_BIN/atspi_reader.py"
[ -n "$WL_USER" ] && chown "$WL_USER:" "$WL_BIN/tk_atspi.so" "$A11Y_READER"
# The session's user, as a prefix of commands (not a function: the listener's pid is then its own).
user_command
A11Y_AS=("${USER_CMD[@]}")
start_session_bus "$WL_RUN"
enable_screen_reader

WIN=""
ui_keys() { wl_key "$@"; }
ui_bmpshow_pixel() {
  local deadline=$((SECONDS + 10)) got=""
  until wayland_shot "$WIN" "$E2E_TMP/now.png" && got=$(pixel "$E2E_TMP/now.png" "$2" "$3") && [ "$got" = "$1" ]; do
    [ $SECONDS -lt $deadline ] || fail "pixel ($2, $3) is '$got', expected '$1'"
    sleep 0.1
  done
}
# Starts program $1 (further words: its environment first) and waits for its window.
start_program() {
  local prog="$1"
  shift
  start_wayland_app DBUS_SESSION_BUS_ADDRESS="$A11Y_BUS" "$@" "$WL_BIN/$prog"
  WIN=$(wayland_window Form1)
}
finish() {
  wayland_close Form1
  wait_exit >"$E2E_TMP/status"
  [ "$(cat "$E2E_TMP/status")" = 0 ] || fail "$1 ended with status $(cat "$E2E_TMP/status")"
}

# The sample drives where the session's user reaches them (the clone may sit in a folder only its owner
# can enter, as under /root).
DRIVES="$WL_RUN/drives"
cp -r "$SOURCE_DIR/drives" "$DRIVES"
[ -n "$WL_USER" ] && chown -R "$WL_USER:" "$DRIVES"

start_program tileslide
bridge_loaded "$APP_PID" || fail "the bridge was not loaded with a screen reader running"
check_tileslide
finish tileslide

start_program picjigsaw DRIVE_ROOT="$DRIVES"
check_picjigsaw
finish picjigsaw

colour=$(convert "bmp:$DRIVES/c/bitmap3.bmp" -format "%[fx:int(255*p{60,60}.r)] %[fx:int(255*p{60,60}.g)] %[fx:int(255*p{60,60}.b)]" info:)
start_program bmpshow DRIVE_ROOT="$DRIVES"
check_bmpshow "$DRIVES/c/bitmap3.bmp" "$colour"
finish bmpshow
echo "PASS: screen readers on Wayland"
