#!/usr/bin/env bash
# Start-up cost of windowed programs against a bare SDL window measured in the same run: time and CPU to
# the first mapped window, peak memory, idle CPU.
#
# usage: bench/startup.sh [-n ROUNDS] [-i IDLE_SECONDS] [-b BUILD_DIR] [COMMAND ...]
#
# Each COMMAND is one argument, split into words as the shell would ("build/bin/bmpshow", or
# "some/program --flag 'a b'"), measured against BUILD_DIR/bin/bare_sdl_window of FLOOR_SIZE (default
# 270x261). Without commands it measures tileslide, picjigsaw and bmpshow from BUILD_DIR/bin, each
# against a bare window of its own client size.
#
# Method: a private Xvfb (no window manager) on a display it picks itself; xev on the root window
# reports each top-level MapNotify, so the time runs from just before exec to the first window being
# mapped, without polling. The CPU time to that moment is the process's threads' run time
# (/proc/PID/task/*/schedstat). After a short settle the peak resident set (VmHWM) is read, then the
# user+system CPU ticks spent over IDLE_SECONDS of doing nothing, which should be 0. Every round runs
# each program next to its floor (which goes first alternates from round to round), and the ratios are
# taken round by round: medians, with the lowest and highest as the spread. Only the process the
# command execs is measured, not children it starts.
#
# Besides the table for people, it prints one line per figure in the form scripts/bench_table.py
# collects (see bench/README.md).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/bench/lib/startup_common.sh"
startup_options 10 "$@"

for tool in Xvfb xev; do
  command -v "$tool" >/dev/null || { echo "startup.sh needs $tool (scripts/deps.sh installs it)." >&2; exit 1; }
done
floor_bin="$build/bin/bare_sdl_window"
if [ ! -x "$floor_bin" ]; then
  echo "The floor is not built: there is no $floor_bin (build the tools first, or pass -b BUILD_DIR)." >&2
  exit 1
fi

startup_pairs
[ ${#pairs[@]} -gt 0 ] || { echo "Nothing to measure: no programs in $build/bin." >&2; exit 1; }

work="$(mktemp -d)"
xvfb_pid=""
xev_pid=""
prog_pid=""
cleanup() {
  for pid in "$prog_pid" "$xev_pid" "$xvfb_pid"; do
    if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd makes the server pick a free display number and write it once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  grep -q . "$work/display" 2>/dev/null && break
  sleep 0.05
done
display="$(head -n1 "$work/display" 2>/dev/null || true)"
if [ -z "$display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$display"
unset WAYLAND_DISPLAY
# A test environment's back-end choice would keep the programs from opening real windows.
unset TK_BACKEND

mkfifo "$work/events"
stdbuf -oL xev -root -event substructure >"$work/events" &
xev_pid=$!
exec {events}<"$work/events"
sleep 0.3  # let xev select its events before the first program maps anything
kill -0 "$xev_pid" 2>/dev/null || { echo "xev could not watch display $DISPLAY." >&2; exit 1; }

# One run of one command: prints "ms kib ticks cpu_ms wakeups", or "- - - - -" when no window appeared.
measure_once() {
  local cmd="$1" log="$2" t0
  drain_events
  t0=$EPOCHREALTIME
  (eval "exec $cmd") >"$log" 2>&1 &
  prog_pid=$!
  measure_window "$t0" 'MapNotify*'
}

echo "Start-up on Xvfb $DISPLAY (no window manager), $reps rounds, idle CPU over ${idle}s; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
run_rounds "$work"
report_rounds "$work" X11
