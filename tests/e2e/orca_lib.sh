# Helpers for the tests that listen through Orca itself: a private desktop (Xvfb, a runtime folder,
# home and settings of its own, the session bus and the accessibility bus, a stand-in for the window
# manager's focus) with Orca running in it, and what Orca spoke read from its debug file
# (orca_speech.py). Source lib.sh and atspi_lib.sh first, then call start_orca_desktop.
#
# Orca runs without a speech server: with none to reach it says so in its log and goes on, writing
# each utterance to the log as it would speak it. Braille is turned off (no BRLTTY to wait for).
#
# Checks compare words, not Orca's framing: the text spoken is compared in lower case with its
# punctuation left out and its spaces collapsed, so "Tile 9 slid left." is found in Orca 43's
# "9 Tile 9 slid left. cell" and in Orca 48's "Tile 9 slid left.".

ORCA_HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
ORCA_LOG=""
ORCA_MARK=0
ORCA_MAJOR=0

# A check of what Orca said that failed: said at once and kept in $ORCA_FAILURES, and the test goes
# on, so that one run shows every check that fails; orca_verdict fails the test at its end.
ORCA_FAILURES="$E2E_TMP/orca_failures"
not_heard() {
  echo "FAIL: $*" >&2
  echo "$*" >>"$ORCA_FAILURES"
}

# Ends the test: fails when any check of what Orca said failed.
orca_verdict() {
  if [ -s "$ORCA_FAILURES" ]; then
    echo "Checks that failed on Orca $ORCA_MAJOR:" >&2
    sed 's/^/  /' "$ORCA_FAILURES" >&2
    exit 1
  fi
}

# Prints the seconds since the test started, for each part's time.
part_time() { echo "== $* (at $SECONDS s)"; }

# The private desktop: Xvfb, XDG folders and a home of the test's own (one Orca per user, and nothing
# written to the real user's settings), the session bus with the accessibility bus launched, the
# focus stand-in, and Orca, waited for until it has said it is on.
start_orca_desktop() {
  command -v orca >/dev/null || fail "orca is not installed (scripts/deps.sh installs it)"
  command -v xdotool >/dev/null || fail "xdotool is not installed"
  [ -x "$E2E_BIN/xfocus" ] || fail "no $E2E_BIN/xfocus: build it first"
  ORCA_MAJOR=$(orca --version 2>/dev/null | grep -o '[0-9][0-9]*' | head -n 1)
  [ -n "$ORCA_MAJOR" ] || fail "orca --version names no version"
  start_xvfb
  export HOME="$E2E_TMP/home" XDG_RUNTIME_DIR="$E2E_TMP/run"
  export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share" XDG_CACHE_HOME="$HOME/.cache"
  # GSettings (Orca's and the accessibility bus's) in memory: nothing outlives the test.
  export GSETTINGS_BACKEND=memory
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  start_session_bus "$XDG_RUNTIME_DIR"
  export DBUS_SESSION_BUS_ADDRESS="$A11Y_BUS"
  launch_accessibility_bus
  "$E2E_BIN/xfocus" >"$E2E_TMP/xfocus.log" 2>&1 &
  E2E_PIDS+=($!)
  eventually grep -qx ready "$E2E_TMP/xfocus.log" || fail "the focus stand-in did not start: $(cat "$E2E_TMP/xfocus.log")"
  start_orca
}

# Starts Orca with its debug file in $E2E_TMP/orca and waits until it has spoken (it says it is on).
# Its debug file is written a line at a time (orca_python/sitecustomize.py), so that what it said
# can be read while it runs.
start_orca() {
  local dir="$E2E_TMP/orca"
  mkdir -p "$dir/prefs"
  ORCA_LOG="$dir/debug.out"
  : >"$ORCA_LOG"
  # Orca refuses to start beside another Orca of the same user id, found by process name anywhere on
  # the machine, whatever bus it is on. When one runs (the user's own, or another test's), this one
  # runs in a process namespace of its own, with /proc mounted anew for its look, where it sees none.
  # The root's propagation is left as it is (in a chroot the root is no mount point to change). As
  # root, /proc is made private first, so that the new one is seen nowhere else; another user maps
  # itself to itself in a user namespace (the buses check its id), whose mounts propagate nowhere
  # back. Alone on the machine, Orca runs as it is (Orca 43 was seen killed once in the namespace).
  local alone=()
  if pgrep -u "$(id -u)" -x orca >/dev/null; then
    if [ "$(id -u)" = 0 ]; then
      alone=(unshare --pid --fork --kill-child --mount --propagation unchanged
        sh -c 'mount --make-private /proc && mount -t proc proc /proc && exec "$@"' orca-alone)
    else
      alone=(unshare --map-current-user --pid --fork --kill-child --mount --propagation unchanged --mount-proc)
    fi
    "${alone[@]}" true 2>"$dir/unshare.log" || fail "cannot give Orca a process namespace: $(cat "$dir/unshare.log")"
    echo "another Orca of this user runs: this one runs in a process namespace of its own"
  fi
  PYTHONPATH="$ORCA_HERE/orca_python" ORCA_LINE_BUFFERED_FILE="$ORCA_LOG" ${alone[@]+"${alone[@]}"} \
    orca --disable braille --user-prefs "$dir/prefs" --debug-file "$ORCA_LOG" >"$dir/stdout" 2>&1 &
  ORCA_PID=$!
  E2E_PIDS+=("$ORCA_PID")
  local deadline=$((SECONDS + 60))
  until [ "$(orca_count)" -gt 0 ]; do
    kill -0 "$ORCA_PID" 2>/dev/null || fail "Orca ended as it started: $(tail -n 20 "$dir/stdout")"
    [ $SECONDS -lt $deadline ] || fail "Orca said nothing within 60 s of its start: $(tail -n 20 "$dir/stdout")"
    sleep 0.2
  done
  orca_settle
  echo "Orca $ORCA_MAJOR is on; it said: $(orca_said 0 | tr '\n' '|')"
  orca_mark
}

# Fails when Orca has ended (it may crash as a program ends under it): what it wrote last, and the
# end of its debug file, say where.
orca_alive() {
  kill -0 "$ORCA_PID" 2>/dev/null && return 0
  local status=0
  wait "$ORCA_PID" 2>/dev/null || status=$?
  fail "Orca ended (status $status): $(tail -n 5 "$E2E_TMP/orca/stdout") ... its debug file ends: $(tail -n 15 "$ORCA_LOG")"
}

# How many utterances Orca has spoken so far: its speech lines counted (orca_speech.py reads each).
orca_count() { grep -c "SPEECH OUTPUT: '" "$ORCA_LOG" || true; }

# Prints what Orca spoke from utterance $1 on (the mark when not given), one a line.
orca_said() { /usr/bin/python3 "$ORCA_HERE/orca_speech.py" "$ORCA_LOG" "${1:-$ORCA_MARK}"; }

# What is spoken from here on is what the next checks look at.
orca_mark() { ORCA_MARK=$(orca_count); }

# Waits until Orca has said nothing new for a second (at most 10 s).
orca_settle() {
  local before now quiet=0 deadline=$((SECONDS + 10))
  before=$(orca_count)
  while [ $quiet -lt 4 ] && [ $SECONDS -lt $deadline ]; do
    sleep 0.25
    now=$(orca_count)
    if [ "$now" = "$before" ]; then quiet=$((quiet + 1)); else quiet=0 before=$now; fi
  done
}

# Words as the checks compare them: lower case, without punctuation, single spaces.
orca_words() { tr '[:upper:]' '[:lower:]' | tr -d '.,;:!?' | tr -s ' \t' '  ' | sed 's/^ //; s/ $//'; }

# How many utterances since the mark hold the words $1.
orca_times_said() {
  local want
  want=$(orca_words <<<"$1")
  orca_said | orca_words | grep -cF -- "$want" || true
}

# Waits (up to $2 seconds, 10) until Orca has said the words $1 since the mark; status 1 if it did not.
orca_wait_words() {
  local deadline=$((SECONDS + ${2:-10}))
  until [ "$(orca_times_said "$1")" -gt 0 ]; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

# Checks that Orca says the words $1 (within $2 seconds, 10) since the mark.
orca_heard() {
  orca_wait_words "$@" || not_heard "Orca never said '$1'; since the mark it said: $(orca_said | tr '\n' '|')"
}

# Once Orca is quiet, that what $1 names was said once only ($2: how many times it was, counted by the
# function named) where Orca speaks announcements itself (44 and later): the bridge must not also make
# it say them another way.
said_once() {
  orca_settle
  local times
  times=$("$2" "$3")
  if [ "$ORCA_MAJOR" -ge 44 ] && [ "$times" -ne 1 ]; then
    not_heard "Orca $ORCA_MAJOR said $1 $times times: $(orca_said | tr '\n' '|')"
  fi
}

# As orca_heard, then that the words were said once only (said_once).
orca_heard_once() {
  if ! orca_wait_words "$@"; then
    not_heard "Orca never said '$1'; since the mark it said: $(orca_said | tr '\n' '|')"
    return 0
  fi
  said_once "'$1'" orca_times_said "$1"
}

# How many utterances since the mark, as words, match the extended regular expression $1.
orca_times_matched() { orca_said | orca_words | grep -cE -- "$1" || true; }

# As orca_heard_once, for words given as an extended regular expression $1 over the words.
orca_heard_once_re() {
  if ! orca_heard_match "$1" "${2:-10}" >/dev/null; then
    not_heard "Orca never said anything matching '$1'; since the mark it said: $(orca_said | tr '\n' '|')"
    return 0
  fi
  said_once "what matches '$1'" orca_times_matched "$1"
}

# Where picjigsaw's piece $1 lies, as the words Orca says of it (an extended regular expression): the
# piece's own name ("Piece 1, 0 across and 7 down from home."); $2 and $3 the distance across and down,
# or $2 "home" ("Piece 1, home.").
orca_piece_words() {
  if [ "$2" = home ]; then
    echo "(^| )piece $1 home( |$)"
  else
    echo "(^| )piece $1 $2 across and $3 down from home"
  fi
}

# Fails when Orca said the words $1 since the mark (after it is quiet).
orca_not_heard() {
  orca_settle
  [ "$(orca_times_said "$1")" -eq 0 ] || not_heard "Orca said '$1': $(orca_said | tr '\n' '|')"
}

# Keys typed (XTEST) into the window that has the focus, then the utterances they led to, once Orca is
# quiet, printed for the log. Marks first: the checks after it look at what the keys made Orca say.
orca_keys() {
  orca_alive
  orca_mark
  xdotool key --delay 80 "$@"
}

# Prints what Orca said since the mark, after a title, for the test's log (and the report's table).
orca_show() {
  echo "-- $1 (Orca $ORCA_MAJOR):"
  orca_said | sed 's/^/     /'
}

# Waits (up to $2 seconds, 10) until something Orca said since the mark, as words, matches the
# extended regular expression $1; prints the last such utterance's words. Status 1 when none came.
orca_heard_match() {
  local deadline=$((SECONDS + ${2:-10})) found
  while :; do
    found=$(orca_said | orca_words | grep -E -- "$1" | tail -n 1 || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}

# The opening of a program's window (title Form1): Orca must say the title and then what has the
# focus, the words matching $1 (an extended regular expression over the words), within $2 seconds
# (20) of the window's start. Status 1, with what was said on standard error, when it does not.
orca_opening_heard() {
  local focus_words="$1" timeout="${2:-20}"
  if ! orca_heard_match '(^| )form1( |$)' "$timeout" >/dev/null; then
    echo "the title Form1 was not said; Orca said: $(orca_said | tr '\n' '|')" >&2
    return 1
  fi
  if ! orca_heard_match "$focus_words" 5 >/dev/null; then
    echo "nothing with the focus was said ($focus_words); Orca said: $(orca_said | tr '\n' '|')" >&2
    return 1
  fi
}

# What each program's opening says has the focus, as words (extended regular expressions): a cell of
# tileslide's board (a tile's number or the blank), one of picjigsaw's pieces, bmpshow's button.
ORCA_TILESLIDE_FOCUS='(^| )(board|blank|cell|[1-9]|1[0-5])( |$)'
ORCA_PICJIGSAW_FOCUS='(^| )(piece [0-9]+|jigsaw)( |$)'
ORCA_BMPSHOW_FOCUS='(^| )button1( push)? button( |$)'

# As orca_heard, for words that differ between Orca's versions, matched by the extended regular
# expression $1 over the words: Orca 43 says "OK push button", Orca 48 "OK button".
orca_heard_re() {
  orca_heard_match "$1" "${2:-10}" >/dev/null ||
    not_heard "Orca never said anything matching '$1'; since the mark it said: $(orca_said | tr '\n' '|')"
}
