# bmpshow heard through Orca itself (orca_lib.sh): the opening says the window's title and its focused
# button, Button1 (a push button: Orca 43 says "push button", 48 "button"); Return on the button draws
# the picture, heard as "Picture drawn: 200 by 160 pixels." (once where Orca speaks announcements
# itself); with the file gone the error box is heard: its title, its text and its OK button; Return on
# OK closes it and the focus is heard back on Button1. What Orca said at each moment is printed.
# Usage: bash tests/e2e/orca_bmpshow_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/atspi_lib.sh"
source "$(dirname "$0")/orca_lib.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
[ -x "$E2E_BIN/bmpshow" ] || fail "no $E2E_BIN/bmpshow: build it first"

part_time "Orca's start"
start_orca_desktop

part_time "the opening"
DRIVES="$E2E_TMP/drives"
mkdir -p "$DRIVES/c"
cp "$SOURCE_DIR/drives/c/bitmap3.bmp" "$DRIVES/c/bitmap3.bmp"
DRIVE_ROOT="$DRIVES" start_app "$E2E_BIN/bmpshow"
WIN=$(wait_window Form1 30)
orca_opening_heard "$ORCA_BMPSHOW_FOCUS" || not_heard "bmpshow's opening was not heard"
orca_settle
orca_show "bmpshow opens"

part_time "the picture drawn"
orca_keys Return
orca_heard_once "Picture drawn: 200 by 160 pixels."
orca_show "Return on Button1"

part_time "the error box"
rm "$DRIVES/c/bitmap3.bmp"
orca_keys Return
orca_heard "bmpshow"
orca_heard 'Cannot open file "c:\bitmap3.bmp": No such file or directory.'
orca_heard_re "(^| )ok( push)? button"
orca_settle
orca_show "Return on Button1 with the file gone"
wait_window bmpshow >/dev/null

part_time "the box closed"
orca_keys Return
wait_window_gone bmpshow
orca_heard_re "button1( push)? button"
orca_settle
orca_show "Return on OK"

close_window "$WIN"
wait_exit >/dev/null; [ "$APP_RC" = 0 ] || fail "bmpshow ended with status $APP_RC"
part_time "done"
orca_verdict
echo "PASS: Orca $ORCA_MAJOR heard bmpshow"
