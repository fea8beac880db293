# Helpers for the screen-reader tests: a private session bus whose accessibility bus (at-spi's launcher
# and registry, started on demand as in a desktop session) says a screen reader runs, and the programs'
# trees read through libatspi (atspi_reader.py). Source lib.sh (and wayland_lib.sh) first.
#
# A11Y_AS is the command prefix that runs a client as the programs' user (user_command's on Wayland,
# nothing on X11), made of commands that exec what follows; A11Y_READER the reader's path where that
# user reaches it.

A11Y_AS=()
A11Y_READER="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/atspi_reader.py"
A11Y_BUS=""

# Starts the session bus at $1/bus ($1: a private folder of the programs' user, their XDG_RUNTIME_DIR,
# where the accessibility bus's launcher also puts its socket) and sets A11Y_BUS to its address.
start_session_bus() {
  local dir="$1" fifo
  command -v dbus-daemon >/dev/null || fail "dbus-daemon is not installed (scripts/deps.sh installs it)"
  [ -x /usr/libexec/at-spi-bus-launcher ] || [ -n "$(command -v at-spi-bus-launcher)" ] ||
    fail "at-spi2-core is not installed (scripts/deps.sh installs it)"
  /usr/bin/python3 -c 'import gi; gi.require_version("Atspi", "2.0")' 2>/dev/null ||
    fail "python3-gi with gir1.2-atspi-2.0 is not installed (scripts/deps.sh installs them)"
  fifo=$(mktemp -u "$E2E_TMP/busfd.XXXXXX")
  mkfifo "$fifo"
  chmod 666 "$fifo"
  # The accessibility bus's launcher keeps what it is told in GSettings, which would outlive the test
  # in the user's dconf database: in memory only.
  "${A11Y_AS[@]}" env GSETTINGS_BACKEND=memory dbus-daemon --session --nofork --address="unix:path=$dir/bus" --print-address=3 \
    3>"$fifo" >"$E2E_TMP/dbus.log" 2>&1 &
  E2E_PIDS+=($!)
  read -r -t 20 A11Y_BUS <"$fifo" || fail "the session bus did not start: $(cat "$E2E_TMP/dbus.log")"
}

# Runs "$@" as the programs' user with the session bus.
on_bus() { "${A11Y_AS[@]}" env DBUS_SESSION_BUS_ADDRESS="$A11Y_BUS" "$@"; }

# The accessibility bus launched, as a desktop session does at login, with no screen reader yet.
launch_accessibility_bus() {
  on_bus dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >"$E2E_TMP/a11y.log" 2>&1 || fail "the accessibility bus did not start: $(cat "$E2E_TMP/a11y.log")"
}

# What Orca does as it starts: the accessibility bus is launched and told a screen reader runs.
enable_screen_reader() {
  launch_accessibility_bus
  on_bus dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:ScreenReaderEnabled variant:boolean:true \
    >>"$E2E_TMP/a11y.log" 2>&1 || fail "cannot say a screen reader runs: $(cat "$E2E_TMP/a11y.log")"
}

# The reader (atspi_reader.py PROGRAM COMMAND ...) as a screen reader's client.
reader() { on_bus /usr/bin/python3 -W ignore "$A11Y_READER" "$@"; }

# Prints program $1's tree once a line of it matches $2 (a Python regular expression); fails otherwise.
tree_with() {
  reader "$1" wait "$2" 2>"$E2E_TMP/reader.log" || fail "$(cat "$E2E_TMP/reader.log")"
}

# Starts listening to program $1's announcements and focus for $2 seconds (20) into $E2E_TMP/heard.
listen_to() {
  : >"$E2E_TMP/heard"
  # Started directly, not through a function, so that $! is the listener itself.
  "${A11Y_AS[@]}" env DBUS_SESSION_BUS_ADDRESS="$A11Y_BUS" /usr/bin/python3 -W ignore "$A11Y_READER" "$1" listen \
    "${2:-20}" >"$E2E_TMP/heard" 2>&1 &
  A11Y_LISTENER=$!
  E2E_PIDS+=("$A11Y_LISTENER")
  eventually grep -qx ready "$E2E_TMP/heard" || fail "the listener did not start: $(cat "$E2E_TMP/heard")"
}
# Waits until the listener heard line $1 exactly.
heard() {
  eventually grep -qxF -- "$1" "$E2E_TMP/heard" || fail "never heard '$1'; heard: $(cat "$E2E_TMP/heard")"
}
stop_listening() { kill "$A11Y_LISTENER" 2>/dev/null || true; wait "$A11Y_LISTENER" 2>/dev/null || true; }

# Whether process $1 has the bridge's module loaded.
bridge_loaded() { grep -q "tk_atspi\.so" "/proc/$1/maps"; }

# The checks every display shares, with the display's own input: ui_keys KEY... (to the focused
# window) and ui_bmpshow_pixel "R G B" X Y (waits until bmpshow's window shows that pixel).
#
# tileslide: a frame named by its title holding the board as a 4 x 4 table of "1" to "15" and "blank";
# a slide by key announced, and the table following it.
check_tileslide() {
  local tree slide key tile
  tree=$(tree_with tileslide '^  frame "Form1"')
  echo "$tree"
  grep -qx 'application "tileslide"' <<<"$tree" || fail "the application is not named tileslide"
  grep -q '^    table "Board" (4 rows of 4)$' <<<"$tree" || fail "no 4 x 4 table called Board"
  local cells
  cells=$(grep '^      row: ' <<<"$tree" | sed 's/^      row: //; s/ | /\n/g' | sort -n | tr '\n' ' ')
  [ "$cells" = "blank 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 " ] || fail "the board's cells are $cells"
  slide=$(reader tileslide slide) || fail "no slide found"
  key=${slide% *} tile=${slide#* }
  listen_to tileslide
  ui_keys "$key"
  local way=${key,,}
  heard "announcement: Tile $tile slid $way."
  heard "focused: table-cell $tile"
  stop_listening
  echo "after $key:"
  tree_with tileslide "row: .*\\b$tile\\b"
  [ "$(reader tileslide slide)" != "$slide" ] || fail "the board did not change after the slide"
}

# picjigsaw: the pieces as a list, with how many are home, the focus on piece 1; Tab picks piece 1,
# four Ups and Enter take it home, each announced, the piece's words follow, and Tab moves the focus on.
check_picjigsaw() {
  tree_with picjigsaw '^    list "Jigsaw" — 0 of 25 pieces home\.$' | sed -n 1,4p
  tree_with picjigsaw '^      list-item "Piece 1, 0 across and 7 down from home\." \[focused\]$' >/dev/null
  listen_to picjigsaw
  ui_keys Tab
  heard "announcement: Piece 1 picked."
  ui_keys Up Up Up Up Return
  heard "announcement: Piece 1 is home; 1 of 25."
  ui_keys Tab
  heard "focused: list-item Piece 2, 263 across and 47 down from home."
  stop_listening
  echo "after Tab, four Ups, Enter and Tab:"
  tree_with picjigsaw '^      list-item "Piece 2, .* \[focused\]$' | sed -n 1,5p
  tree_with picjigsaw '^      list-item "Piece 1, home\."$' >/dev/null
}

box_closed() { ! reader bmpshow tree | grep -q '^  alert'; }

# bmpshow: a push button whose click draws the picture (and says so); with the file gone, the press
# opens an alert named by the caption, described by its text, with the focus on OK, whose click closes
# it. $1 is the picture's file, $2 "R G B" of its pixel (60, 60).
check_bmpshow() {
  local file="$1" colour="$2"
  tree_with bmpshow '^    push-button "Button1"'
  listen_to bmpshow
  reader bmpshow press Button1 || fail "cannot press Button1"
  ui_bmpshow_pixel "$colour" 101 117
  heard "announcement: Picture drawn: 200 by 160 pixels."
  tree_with bmpshow '^      label "c:\\bitmap3\.bmp, 200 by 160 pixels\.' >/dev/null
  rm "$file"
  reader bmpshow press Button1 || fail "cannot press Button1 again"
  heard "focused: push-button OK"
  stop_listening
  local tree
  tree=$(tree_with bmpshow '^    push-button "OK" \[focused\]')
  echo "$tree"
  grep -q '^  alert "bmpshow" — Cannot open file "c:\\bitmap3\.bmp": No such file or directory\. \[active, modal\]$' \
    <<<"$tree" || fail "no alert described by the error"
  reader bmpshow press OK || fail "cannot press OK"
  eventually box_closed || fail "the box stayed open after its OK was pressed"
}
