#!/usr/bin/env bash
# Without a display that answers, both `make run`'s script and a program itself end at once with
# status 1 and say what is missing, instead of waiting on a window nobody can see; so too on a Wayland
# compositor that offers no seat, where SDL would crash, unless X11 is there to take instead.
# Usage: bash tests/e2e/run_display_test.sh BUILD_DIR
source "$(dirname "$0")/lib.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)
[ -x "$E2E_BIN/tileslide" ] || fail "no $E2E_BIN/tileslide: build it first"

# run.sh starts build/bin/<program> from the folder it is run in.
mkdir -p "$E2E_TMP/tree/build"
ln -s "$(cd "$E2E_BIN" && pwd)" "$E2E_TMP/tree/build/bin"
: >"$E2E_TMP/stale"  # a file where a socket should be: a compositor that has gone
# An X display number no server on this machine holds (other tests start Xvfb on free numbers).
NO_X=97
while [ -e "/tmp/.X11-unix/X$NO_X" ] || [ -e "/tmp/.X$NO_X-lock" ]; do NO_X=$((NO_X + 1)); done

# A compositor with no seat, on which SDL 2.26 would crash in SDL_Init.
[ -x "$E2E_BIN/wl_noseat" ] || fail "no $E2E_BIN/wl_noseat: build it first"
mkdir -m 700 "$E2E_TMP/run"
coproc NOSEAT { XDG_RUNTIME_DIR="$E2E_TMP/run" exec "$E2E_BIN/wl_noseat" tk-noseat; }
E2E_PIDS+=("$NOSEAT_PID")
read -r -t 10 ready <&"${NOSEAT[0]}" && [ "$ready" = ready ] || fail "wl_noseat did not start"
SEATLESS="$E2E_TMP/run/tk-noseat"

cases=(
  # environment                                   | what the message must say
  "DISPLAY= WAYLAND_DISPLAY=                       |no display is set"
  "DISPLAY= WAYLAND_DISPLAY=$E2E_TMP/stale         |the Wayland display \"$E2E_TMP/stale\" does not answer"
  "DISPLAY=:$NO_X WAYLAND_DISPLAY=                 |the X11 display \":$NO_X\" does not answer"
  "DISPLAY= WAYLAND_DISPLAY= TK_VIDEO=wayland      |WAYLAND_DISPLAY is not set"
  "DISPLAY= WAYLAND_DISPLAY=$SEATLESS              |the Wayland display \"$SEATLESS\" offers no seat"
  "DISPLAY=:$NO_X WAYLAND_DISPLAY=$SEATLESS TK_VIDEO=wayland|\"$SEATLESS\" offers no seat (no wl_seat"
  # With X11 beside it the program takes X11, here one that does not answer either.
  "DISPLAY=:$NO_X WAYLAND_DISPLAY=$SEATLESS        |the X11 display \":$NO_X\" does not answer"
)
for c in "${cases[@]}"; do
  env_words=${c%%|*}
  want=${c#*|}
  read -r -a assignments <<<"$env_words"
  for how in run.sh program; do
    rc=0
    if [ $how = run.sh ]; then
      (cd "$E2E_TMP/tree" && timeout 60 env -u SDL_VIDEODRIVER -u TK_BACKEND "${assignments[@]}" bash "$SOURCE_DIR/scripts/run.sh" tileslide) \
        >"$E2E_TMP/out" 2>&1 || rc=$?
    else
      timeout 60 env -u SDL_VIDEODRIVER -u TK_BACKEND "${assignments[@]}" "$E2E_BIN/tileslide" >"$E2E_TMP/out" 2>&1 || rc=$?
    fi
    [ "$rc" = 1 ] || fail "$how with $env_words: status $rc, expected 1: $(cat "$E2E_TMP/out")"
    grep -qF -- "$want" "$E2E_TMP/out" || fail "$how with $env_words: '$(cat "$E2E_TMP/out")' does not say '$want'"
  done
done
echo "PASS: no answering display, or a compositor with no seat, is reported, by run.sh and by the program"
