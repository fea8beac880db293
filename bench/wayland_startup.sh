#!/usr/bin/env bash
# Start-up cost on Wayland against a bare SDL window measured in the same run: time and CPU to the first
# mapped window, peak memory, idle CPU; rows and @row lines as bench/startup.sh prints them for X11,
# each figure named "<program> on Wayland".
#
# usage: bench/wayland_startup.sh [-n ROUNDS] [-i IDLE_SECONDS] [-b BUILD_DIR] [COMMAND ...]
#
# Commands, floors and rounds as in bench/startup.sh; a command may start with NAME=value words for its
# environment. Method: a private headless sway (pixman renderer), started as the Wayland end-to-end
# test starts it (as a user of its own when run as root); sway's IPC reports each window as it maps,
# so the time runs from just before exec to the first window mapped, without polling. The programs
# draw through SDL's GL framebuffer (Mesa's software renderer here), which is most of their memory.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/bench/lib/startup_common.sh"
startup_options 7 "$@"
build="$(cd "$build" && pwd)"

E2E_BUILD="$build"
source "$here/tests/e2e/lib.sh"
source "$here/tests/e2e/wayland_lib.sh"
floor_bin="$build/bin/bare_sdl_window"
[ -x "$floor_bin" ] || fail "The floor is not built: there is no $floor_bin (build the tools first, or pass -b BUILD_DIR)."

startup_pairs
[ ${#pairs[@]} -gt 0 ] || fail "Nothing to measure: no programs in $build/bin."

start_sway
# The session's user runs copies it can reach; labels keep the build's paths.
cp "$floor_bin" "$WL_BIN/"
[ -n "$WL_USER" ] && chown "$WL_USER:" "$WL_BIN/bare_sdl_window"
unset TK_BACKEND TK_VIDEO SDL_VIDEODRIVER

mkfifo "$E2E_TMP/events"
# Opened both ways, so neither end waits for the other to open.
exec {events}<>"$E2E_TMP/events"
as_user_bg stdbuf -oL swaymsg -r -m -t subscribe '["window"]' >"$E2E_TMP/events" 2>&1
E2E_PIDS+=($!)
sleep 0.3  # let the subscription settle before the first window maps

prog_pid=""
# One run of one command: prints "ms kib ticks cpu_ms", or "- - - -" when no window appeared.
measure_once() {
  local cmd="$1" log="$2" t0 w real words
  read -r -a words <<<"$cmd"
  for w in "${!words[@]}"; do
    [ -f "${words[w]}" ] || continue
    real=$(realpath "${words[w]}")
    case "$real" in "$build/bin/"*) words[w]="$WL_BIN/${real#"$build/bin/"}" ;; esac
  done
  drain_events
  t0=$EPOCHREALTIME
  # The toolkit turns SDL's GL framebuffer on for Wayland itself; the floor is told to here.
  as_user_bg SDL_FRAMEBUFFER_ACCELERATION=1 "${words[@]}" >"$log" 2>&1
  prog_pid=$!
  # sway reports each new window as a line holding "change": "new".
  measure_window "$t0" '*"change": "new"*' say_no_window
}
# Said on stderr, as the rounds are read from stdout; $words and $log are those of measure_once.
say_no_window() {
  { echo "${words[*]}: no window (it exited, or none within ${map_timeout}s); its output:"; tail -n 5 "$log" | sed 's/^/    /'; } >&2
}

echo "Start-up on Wayland (headless sway, pixman), $reps rounds, idle CPU over ${idle}s; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
run_rounds "$E2E_TMP"
report_rounds "$E2E_TMP" Wayland
