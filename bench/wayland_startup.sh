#!/usr/bin/env bash
# Start-up cost on Wayland against a bare SDL window measured in the same run: time and CPU to the first
# mapped window, peak memory, idle CPU; rows and @row lines as bench/startup.sh prints them for X11,
# each figure named "<program> on Wayland".
#
# usage: bench/wayland_startup.sh [-n ROUNDS] [-i IDLE_SECONDS] [-b BUILD_DIR] [COMMAND ...]
#
# Commands, floors and rounds as in bench/startup.sh; a command may start with NAME=value words for its
# environment. Without commands each program is measured twice: beside a bare SDL window (which on
# Wayland draws through SDL's GL framebuffer, Mesa's software renderer here) and beside itself through
# SDL's GL framebuffer (TK_SDL_FRAMEBUFFER=1), where it presents through wl_shm buffers of its own; with
# SDL2_BUILD=DIR also beside the same tree built on SDL 2 (below).
# What remains above the least a Wayland client needs is SDL's: SDL 2.26 sets up EGL as it creates
# every window, GL or not; a last row measures that part alone (bare_sdl_window --creation-cost)
# against tileslide's start. Method: a private headless sway (pixman renderer), started as the Wayland
# end-to-end test starts it (as a user of its own when run as root); sway's IPC reports each window as
# it maps, so the time runs from just before exec to the first window mapped, without polling.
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
if [ ${#commands[@]} -eq 0 ]; then
  for prog in tileslide picjigsaw bmpshow; do
    [ -x "$build/bin/$prog" ] &&
      pairs+=("TK_SDL_FRAMEBUFFER=1 $build/bin/$prog|$build/bin/$prog|itself through SDL's GL framebuffer|0.5|0.65")
  done
fi

start_sway
# The session's user runs copies it can reach; labels keep the build's paths.
cp "$floor_bin" "$WL_BIN/"
[ -n "$WL_USER" ] && chown "$WL_USER:" "$WL_BIN/bare_sdl_window"
# With SDL2_BUILD=DIR (a build of the same tree on SDL 2: CMake's TK_SDL=2), each program is also
# measured beside that build of itself on the same compositor: a build on SDL 3 is to cost no more.
if [ -n "${SDL2_BUILD:-}" ] && [ ${#commands[@]} -eq 0 ]; then
  mkdir -p "$WL_BIN/sdl2"
  for prog in tileslide picjigsaw bmpshow; do
    [ -x "$SDL2_BUILD/bin/$prog" ] && [ -x "$build/bin/$prog" ] || continue
    cp "$SDL2_BUILD/bin/$prog" "$WL_BIN/sdl2/"
    pairs+=("$WL_BIN/sdl2/$prog|$build/bin/$prog|its SDL 2 build|1.0|1.0")
  done
  [ -n "$WL_USER" ] && chown -R "$WL_USER:" "$WL_BIN/sdl2"
fi
unset TK_BACKEND TK_VIDEO SDL_VIDEODRIVER

mkfifo "$E2E_TMP/events"
# Opened both ways, so neither end waits for the other to open.
exec {events}<>"$E2E_TMP/events"
as_user_bg stdbuf -oL swaymsg -r -m -t subscribe '["window"]' >"$E2E_TMP/events" 2>&1
E2E_PIDS+=($!)
sleep 0.3  # let the subscription settle before the first window maps

prog_pid=""
# One run of one command: prints "ms kib ticks cpu_ms wakeups", or "- - - - -" when no window appeared.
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

# What remains is mostly not ours, and is measured here on its own, one run a round, against
# tileslide's CPU to first window and peak memory of the same round: SDL 2.26 setting up EGL as it
# creates any Wayland window (bare_sdl_window --creation-cost), and loading and linking the libraries
# the program is built on, most of them SDL's (tileslide --version, less the same start of /bin/true).
cpu_of() {  # user + system CPU in ms of running "$@" as the session's user
  local TIMEFORMAT='%3U %3S' t
  t=$({ time as_user "$@" >/dev/null 2>&1; } 2>&1) || true
  awk -v t="$t" 'BEGIN { split(t, f, " "); printf "%.1f", (f[1] + f[2]) * 1000 }'
}
for i in "${!pairs[@]}"; do
  IFS='|' read -r _ cmd _ <<<"${pairs[$i]}"
  [ "$cmd" = "$build/bin/tileslide" ] || continue
  for _ in $(seq "$reps"); do
    created=$(as_user "$WL_BIN/bare_sdl_window" --creation-cost 2>/dev/null | tail -n 1)
    loaded=$(cpu_of "$WL_BIN/tileslide" --version)
    started=$(cpu_of /bin/true)
    echo "${created:-- -} $(awk -v a="$loaded" -v b="$started" 'BEGIN { printf "%.1f", a - b }')"
  done >"$E2E_TMP/remains"
  paste -d ' ' "$E2E_TMP/remains" "$E2E_TMP/rounds$i" | awk -v s="$(printf '\t')" '
    function sort(a, k,   i, j, t) { for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t } }
    function med(a, k) { sort(a, k); return (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2 }
    function row(what, unit, v, f, r, k) {
      printf "@row%s%s%s%.1f %s%s%.1f %s%s%.2fx%s%.2f-%.2fx%s-%s-\n", s, what, s, med(v, k), unit, s, med(f, k), unit, s, med(r, k), s, r[1], r[k], s, s
    }
    # Columns: created CPU ms, created KiB, loading ms, then the round: floor (4-8), tileslide (9-13).
    $1 != "-" && $9 != "-" && $12 > 0 {
      k++; c[k] = $1; m[k] = $2 / 1024; l[k] = $3; tc[k] = tc2[k] = $12; tm[k] = $10 / 1024
      rc[k] = $1 / $12; rm[k] = $2 / $10; rl[k] = $3 / $12
    }
    END {
      if (k == 0) { printf "@row%swhat remains on Wayland: not measured%s-%s-%s-%s-%s-%sno run gave figures\n", s, s, s, s, s, s, s; exit }
      row("SDL_CreateWindow for a Wayland window (SDL'"'"'s: SDL 2.26 sets up EGL in it), CPU / tileslide'"'"'s CPU to first window on Wayland", "ms", c, tc, rc, k)
      row("SDL_CreateWindow for a Wayland window (SDL'"'"'s: SDL 2.26 sets up EGL in it), peak RSS added / tileslide'"'"'s peak RSS on Wayland", "MiB", m, tm, rm, k)
      row("loading and linking tileslide'"'"'s libraries (most of them SDL and what it links), CPU / tileslide'"'"'s CPU to first window on Wayland", "ms", l, tc2, rl, k)
    }'
  break
done
