#!/usr/bin/env bash
# Each game killed (SIGKILL) at random moments of scripted play, then started again with --resume: every
# time the kept game is the game after the last whole move (the same as a run of just those moves, its
# playing time aside), read without a word on standard error, never torn. Headless: no display needed.
# Usage: kept_game_kill_test.sh <builddir> [ROUNDS]
set -euo pipefail
BIN="${1:-build}/bin"
ROUNDS="${2:-${KILL_ROUNDS:-10}}"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export TK_BACKEND=headless
unset DISPLAY WAYLAND_DISPLAY TK_HEADLESS_SCREENSHOT TK_HEADLESS_ANNOUNCEMENTS
fail() { echo "FAIL: $*" >&2; exit 1; }

# A kept game without its playing time, which differs from run to run.
game_of() { grep -v '^played-ms ' "$1"; }
# The whole moves a kept game counts.
moves_of() { sed -n 's/^moves \([0-9]*\)$/\1/p' "$1"; }
# The first N steps of a script of steps separated by "; ".
first_steps() { awk -v n="$1" 'BEGIN { RS = "; "; ORS = "" } NR <= n { print (NR > 1 ? "; " : "") $0 }' <<<"$2"; }

# Plays PROG with ARGS and SCRIPT in STATE (an XDG_STATE_HOME), to the end.
play() {
  local prog=$1 state=$2 script=$3
  shift 3
  XDG_STATE_HOME="$state" TK_HEADLESS_EVENTS="$script" "$BIN/$prog" "$@" >/dev/null 2>"$state.err"
}

# kill_rounds PROG STEPS_PER_MOVE SCRIPT ARGS...: the rounds for one program.
kill_rounds() {
  local prog=$1 per_move=$2 script=$3
  shift 3
  local full="$TMP/$prog-full" idle="$TMP/$prog-idle"
  local start end
  # The kills land from nine tenths of the time a start takes to the end of the play.
  start=$(date +%s%N)
  play "$prog" "$idle" "" "$@"
  end=$(date +%s%N)
  local start_ms=$(((end - start) / 1000000))
  start=$(date +%s%N)
  play "$prog" "$full" "$script" "$@"
  end=$(date +%s%N)
  local total_moves
  total_moves=$(moves_of "$full/desktop-trio/$prog/game")
  [ "$total_moves" -gt 0 ] || fail "$prog: the scripted play made no move"
  local span_ms=$(((end - start) / 1000000))
  local mid=0
  for round in $(seq 1 "$ROUNDS"); do
    local state="$TMP/$prog-$round"
    mkdir -p "$state"
    local wait_ms=$((start_ms * 9 / 10 + RANDOM * (span_ms - start_ms * 9 / 10) / 32767))
    XDG_STATE_HOME="$state" TK_HEADLESS_EVENTS="$script" "$BIN/$prog" "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    local kept="$state/desktop-trio/$prog/game"
    if [ ! -e "$kept" ]; then
      # Killed before the first move was kept: nothing to continue, and --resume says so.
      play "$prog" "$state" "" --resume
      grep -q "no game is kept" "$state.err" || fail "$prog round $round: no kept game, and --resume said: $(cat "$state.err")"
      continue
    fi
    local k
    k=$(moves_of "$kept")
    [ -n "$k" ] || fail "$prog round $round: the kept game has no moves line (torn?): $(head -c 300 "$kept")"
    game_of "$kept" >"$state.killed"
    # The same moves played to the end by a run of their own.
    local ref="$TMP/$prog-ref-$round"
    play "$prog" "$ref" "$(first_steps $((k * per_move)) "$script")" "$@"
    game_of "$ref/desktop-trio/$prog/game" >"$ref.game"
    cmp -s "$state.killed" "$ref.game" ||
      fail "$prog round $round (killed after ${wait_ms} ms, $k moves kept): not the game after move $k:
$(diff "$state.killed" "$ref.game" | head -20)"
    # --resume takes it without a word, and keeps it again unchanged at close.
    play "$prog" "$state" "" --resume
    [ ! -s "$state.err" ] || fail "$prog round $round: --resume said: $(cat "$state.err")"
    game_of "$kept" | cmp -s - "$state.killed" || fail "$prog round $round: --resume did not go on with the kept game"
    [ "$k" -gt 0 ] && [ "$k" -lt "$total_moves" ] && mid=$((mid + 1))
  done
  echo "$prog: $ROUNDS rounds over ${span_ms} ms of play (a start alone ${start_ms} ms) ($total_moves moves), $mid killed in mid-game"
  # A test whose kills all missed the play would show nothing.
  [ "$mid" -gt 0 ] || fail "$prog: none of $ROUNDS kills landed in mid-game"
}

# tileslide: a pair of slides across and a pair up and down around the blank of game 4321, then a move
# taken back and made again; every step is one move.
probe="$TMP/probe"
play tileslide "$probe" "" --game 4321
board=($(sed -n 's/^board //p' "$probe/desktop-trio/tileslide/game"))
[ ${#board[@]} = 16 ] || fail "tileslide: no board in the kept game of a start without moves"
for i in "${!board[@]}"; do [ "${board[$i]}" = 16 ] && blank=$i; done
col=$((blank % 4 + 1)) row=$((blank / 4 + 1))
across="key left; key right" updown="key up; key down"
[ "$col" = 4 ] && across="key right; key left"
[ "$row" = 4 ] && updown="key down; key up"
step="$across; $updown; key ctrl+z; key ctrl+y"
script="$step"
for _ in $(seq 2 200); do script+="; $step"; done
kill_rounds tileslide 1 "$script" --game 4321

# picjigsaw: Tab picks the next piece, Shift+Right moves it ten to the right, Enter lets it go: a move
# each time (a snap moves a piece no more than four pixels); round the pieces to the right, then back
# to the left, and so on.
script=""
for round in $(seq 1 24); do
  arrow=right
  [ $((round % 2)) = 0 ] && arrow=left
  for _ in $(seq 1 25); do script+="${script:+; }key tab; key shift+$arrow; key enter"; done
done
kill_rounds picjigsaw 3 "$script" --game 9
echo "PASS"
