#!/usr/bin/env bash
# Start-up cost on Wayland against floors measured in the same run: time and CPU to the first mapped
# window, peak memory, idle CPU; rows and @row lines as bench/startup.sh prints them for X11, each figure
# named "<program> on Wayland (<release>, <its SDL>)".
#
# usage: bench/wayland_startup.sh [-n ROUNDS] [-i IDLE_SECONDS] [-b BUILD_DIR] [-B FLOOR_BUILD] [COMMAND ...]
#
# Commands, floors and rounds as in bench/startup.sh; a command may start with NAME=value words for its
# environment, and with "x11: " to run on a private Xvfb beside the Wayland session ("wayland: " is the
# default): "build/bin/tileslide|x11: build/bin/tileslide" measures tileslide on Wayland against itself
# on X11. Without commands each program is measured beside a bare SDL window (which on Wayland draws
# through SDL's GL framebuffer, Mesa's software renderer here); beside itself through SDL's GL
# framebuffer (TK_SDL_FRAMEBUFFER=1), where it presents through wl_shm buffers of its own; beside
# itself on X11 (goals 1x); beside a GTK 3 window of its client size (tools/bare_gtk_window, when
# built; goals, for a build on SDL 3: CPU 0.5x, peak memory 0.6x); and with -B beside the same program
# of that build folder (goals 1x).
# What remains above the least a Wayland client needs is SDL's: SDL 2.26 sets up EGL as it creates
# every window, GL or not; a last row measures that part alone (bare_sdl_window --creation-cost)
# against tileslide's start. Method: a private headless sway (pixman renderer), started as the Wayland
# end-to-end test starts it (as a user of its own when run as root); sway's IPC reports each window as
# it maps, so the time runs from just before exec to the first window mapped, without polling. The
# X11 side runs as the same user from the same copy of the program, with DISPLAY in place of
# WAYLAND_DISPLAY.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$here/bench/lib/startup_common.sh"
startup_begin 16 "$@"
source "$here/tests/e2e/wayland_lib.sh"
trap 'stop_program; cleanup_wayland' EXIT

gtk_bin="$build/bin/bare_gtk_window"
display=wayland
extra_pairs() {  # extra_pairs PROGRAM WIDTH HEIGHT: the pairs only Wayland has
  local prog="$build/bin/$1"
  pairs+=("TK_SDL_FRAMEBUFFER=1 $prog|$prog|itself through SDL's GL framebuffer|0.5|0.65")
  pairs+=("x11: $prog|$prog|itself on X11|1|1")
  # The goals against GTK are the SDL 3 build's.
  if [ -x "$gtk_bin" ]; then
    case "$(program_sdl "$prog")" in
      "SDL 3."*) pairs+=("$gtk_bin $2 $3|$prog|GTK 3 window|0.5|0.6") ;;
      *) pairs+=("$gtk_bin $2 $3|$prog|GTK 3 window|-|-") ;;
    esac
  fi
}
startup_pairs
[ ${#pairs[@]} -gt 0 ] || fail "Nothing to measure: no programs in $build/bin."

watch_wayland() {
  start_sway
  mkfifo "$E2E_TMP/wayland_events"
  # Opened both ways, so neither end waits for the other to open.
  exec {display_events[wayland]}<>"$E2E_TMP/wayland_events"
  as_user_bg stdbuf -oL swaymsg -r -m -t subscribe '["window"]' >"$E2E_TMP/wayland_events" 2>&1
  E2E_PIDS+=($!)
  # sway reports each new window as a line holding "change": "new".
  display_map[wayland]='*"change": "new"*'
  sleep 0.3  # let the subscription settle before the first window maps
}
watch_displays
unset TK_BACKEND TK_VIDEO SDL_VIDEODRIVER

# The session's user may not reach the build folders: each file a command names outside the system's
# folders runs from a copy in the session's folder, one copy a file, kept for the whole run. Sets $words
# to the command's words with those files replaced.
declare -A user_copies=()
user_words() {  # user_words COMMAND
  local w real
  read -r -a words <<<"$1"
  for w in "${!words[@]}"; do
    [ -f "${words[w]}" ] || continue
    real=$(realpath "${words[w]}")
    case "$real" in /usr/* | /bin/* | /sbin/* | /lib/* | /etc/*) continue ;; esac
    if [ -z "${user_copies[$real]:-}" ]; then
      user_copies[$real]="$WL_RUN/copies/${#user_copies[@]}/${real##*/}"
      mkdir -p "${user_copies[$real]%/*}"
      cp "$real" "${user_copies[$real]}"
      [ -n "$WL_USER" ] && chown -R "$WL_USER:" "$WL_RUN/copies"
    fi
    words[w]="${user_copies[$real]}"
  done
}
start_on_wayland() {
  kill -0 "$WL_SWAY_PID" 2>/dev/null || fail "sway has gone; the end of its log: $(tail -n 20 "$E2E_TMP/sway.log")"
  user_words "$1"
  t0=$EPOCHREALTIME
  # The toolkit turns SDL's GL framebuffer on for Wayland itself; the floor is told to here.
  as_user_bg SDL_FRAMEBUFFER_ACCELERATION=1 "${words[@]}" >"$2" 2>&1
  prog_pid=$!
}
start_on_x11() {
  user_words "$1"
  t0=$EPOCHREALTIME
  as_user_bg env -u WAYLAND_DISPLAY -u SWAYSOCK DISPLAY="$x11_display" "${words[@]}" >"$2" 2>&1
  prog_pid=$!
}

echo "Start-up on Wayland (headless sway, pixman)${x11_display:+ and on Xvfb $x11_display}, $(release_name), $reps rounds, idle CPU over ${idle}s; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
run_rounds "$E2E_TMP"
report_rounds "$E2E_TMP"

# What remains is mostly not ours, and is measured here on its own, one run a round, against
# tileslide's CPU to first window and peak memory of the same round: SDL creating a Wayland window,
# where SDL 2.26 sets up EGL for any window (bare_sdl_window --creation-cost), and loading and linking
# the libraries the program is built on, most of them SDL's (tileslide --version, less the same start
# of /bin/true).
cpu_of() {  # user + system CPU in ms of running "$@" as the session's user
  local TIMEFORMAT='%3U %3S' t
  t=$({ time as_user "$@" >/dev/null 2>&1; } 2>&1) || true
  awk -v t="$t" 'BEGIN { split(t, f, " "); printf "%.1f", (f[1] + f[2]) * 1000 }'
}
for i in "${!pairs[@]}"; do
  IFS='|' read -r _ cmd _ <<<"${pairs[$i]}"
  [ "$cmd" = "$build/bin/tileslide" ] || continue
  user_words "$floor_bin --creation-cost"
  creation=("${words[@]}")
  user_words "$cmd --version"
  version=("${words[@]}")
  for _ in $(seq "$reps"); do
    created=$(as_user "${creation[@]}" 2>/dev/null | tail -n 1)
    loaded=$(cpu_of "${version[@]}")
    started=$(cpu_of /bin/true)
    echo "${created:-- -} $(awk -v a="$loaded" -v b="$started" 'BEGIN { printf "%.1f", a - b }')"
  done >"$E2E_TMP/remains"
  sdl="$(program_sdl "$cmd")"
  # SDL before 2.30 sets up EGL for every Wayland window, GL or not.
  egl=""
  [[ "$sdl" =~ ^SDL\ 2\.([0-9]+)\. ]] && [ "${BASH_REMATCH[1]}" -lt 30 ] && egl=": it sets up EGL in it, GL or not"
  paste -d ' ' "$E2E_TMP/remains" "$E2E_TMP/rounds$i" | awk -v s="$(printf '\t')" -v sdl="${sdl:-SDL}" -v egl="$egl" \
    -v on="on Wayland ($(release_name))" '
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
      made = sdl " creating a hidden Wayland window (SDL'"'"'s" egl ")"
      row(made ", CPU / tileslide'"'"'s CPU to first window " on, "ms", c, tc, rc, k)
      row(made ", peak RSS added / tileslide'"'"'s peak RSS " on, "MiB", m, tm, rm, k)
      row("loading and linking tileslide'"'"'s libraries (most of them " sdl " and what it links), CPU / tileslide'"'"'s CPU to first window " on, "ms", l, tc2, rl, k)
    }'
  break
done
