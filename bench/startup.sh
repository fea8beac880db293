#!/usr/bin/env bash
# Start-up cost of windowed programs against a bare SDL window measured in the same run: time and CPU to
# the first mapped window, peak memory, idle CPU.
#
# usage: bench/startup.sh [-n ROUNDS] [-i IDLE_SECONDS] [-b BUILD_DIR] [-B FLOOR_BUILD] [COMMAND ...]
#
# Each COMMAND is one argument, split into words as the shell would ("build/bin/bmpshow", or
# "some/program --flag 'a b'"), measured against BUILD_DIR/bin/bare_sdl_window of FLOOR_SIZE (default
# 270x261), or "COMMAND|FLOOR COMMAND": measured against that command (goals 1x). Without commands it
# measures each program of programs/list from BUILD_DIR/bin, each against a bare window of its own
# client size, and, with -B (or FLOOR_BUILD_DIR), against the same program of that build folder.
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
# Besides the table for people, it prints one line per figure in the form bench/bench_table.py
# collects (see bench/README.md).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/bench/lib/startup_common.sh"
startup_begin 11 "$@"
trap 'stop_program; cleanup_e2e' EXIT

display=x11
startup_pairs
[ ${#pairs[@]} -gt 0 ] || fail "Nothing to measure: no programs in $build/bin."
watch_displays
# A test environment's back-end choice would keep the programs from opening real windows.
unset TK_BACKEND

start_on_x11() {  # the command as the shell would split it, with this script's environment
  t0=$EPOCHREALTIME
  (eval "exec $1") >"$2" 2>&1 &
  prog_pid=$!
}

echo "Start-up on Xvfb $x11_display (no window manager), $(release_name), $reps rounds, idle CPU over ${idle}s; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
run_rounds "$E2E_TMP"
report_rounds "$E2E_TMP"
