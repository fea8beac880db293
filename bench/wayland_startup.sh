#!/usr/bin/env bash
# Start-up cost on Wayland: time to the first mapped window, peak memory and idle CPU of each program
# against a bare SDL window measured in the same run, in bench/startup.sh's row format.
#
# usage: bench/wayland_startup.sh [-n REPS] [-i IDLE_SECONDS] [-b BUILD_DIR] [COMMAND ...]
#
# Commands and the floor (BUILD_DIR/bin/bare_sdl_window at FLOOR_SIZE, default 270x261) as in
# bench/startup.sh; a command may start with NAME=value words for its environment. Method: a private headless sway (pixman renderer, as the Wayland end-to-end test
# starts it: as a user of its own when run as root); sway's IPC reports each window as it maps, so the
# time runs from just before exec to the first window mapped, without polling. After a short settle
# the peak resident set (VmHWM) is read, then the CPU ticks spent over IDLE_SECONDS of doing nothing.
# Medians over REPS runs; idle ticks are the largest seen. The programs draw through SDL's GL
# framebuffer (Mesa's software renderer here), which is what their memory mostly goes to.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
reps=5
idle=2
build="${BUILD_DIR:-$here/build}"
floor_size="${FLOOR_SIZE:-270x261}"
settle=0.3
map_timeout=10

while getopts "n:i:b:h" opt; do
  case "$opt" in
    n) reps="$OPTARG" ;;
    i) idle="$OPTARG" ;;
    b) build="$OPTARG" ;;
    *) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
build="$(cd "$build" && pwd)"

E2E_BUILD="$build"
source "$here/tests/e2e/lib.sh"
source "$here/tests/e2e/wayland_lib.sh"
[ -x "$build/bin/bare_sdl_window" ] ||
  fail "The floor is not built: there is no $build/bin/bare_sdl_window (build the tools first, or pass -b BUILD_DIR)."

commands=("$build/bin/bare_sdl_window ${floor_size%x*} ${floor_size#*x}")
if [ $# -gt 0 ]; then
  commands+=("$@")
else
  for prog in tileslide picjigsaw bmpshow; do
    [ -x "$build/bin/$prog" ] && commands+=("$build/bin/$prog")
  done
fi

start_sway
# The session's user runs copies it can reach; labels keep the build's paths.
cp "$build/bin/bare_sdl_window" "$WL_BIN/"
[ -n "$WL_USER" ] && chown "$WL_USER:" "$WL_BIN/bare_sdl_window"
unset TK_BACKEND TK_VIDEO SDL_VIDEODRIVER

mkfifo "$E2E_TMP/events"
# Opened both ways, so neither end waits for the other to open.
exec {events}<>"$E2E_TMP/events"
as_user_bg stdbuf -oL swaymsg -r -m -t subscribe '["window"]' >"$E2E_TMP/events" 2>&1
E2E_PIDS+=($!)
sleep 0.3  # let the subscription settle before the first window maps

drain_events() { while IFS= read -r -t 0.05 _ <&"$events"; do :; done || true; }

cpu_ticks() {  # utime + stime of a process, in clock ticks
  local stat rest
  stat="$(<"/proc/$1/stat")"
  rest="${stat##*) }"
  read -r -a f <<<"$rest"
  echo $((f[11] + f[12]))
}

prog_pid=""
stop_program() {
  kill -TERM "$prog_pid" 2>/dev/null || true
  for _ in $(seq 20); do
    kill -0 "$prog_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$prog_pid" 2>/dev/null || true
  wait "$prog_pid" 2>/dev/null || true
  prog_pid=""
}

median() { sort -n | awk '{v[NR] = $1} END { if (NR == 0) exit; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run of one command (words; the program is taken from the session's copies): "ms kib ticks", or
# nothing when no window appeared.
measure_once() {
  local log="$1" t0 t1="" line waited=0
  shift
  drain_events
  t0=$EPOCHREALTIME
  # The toolkit turns SDL's GL framebuffer on for Wayland itself; the floor is told to here.
  as_user_bg SDL_FRAMEBUFFER_ACCELERATION=1 "$@" >"$log" 2>&1
  prog_pid=$!
  E2E_PIDS+=("$prog_pid")
  while [ -z "$t1" ]; do
    if IFS= read -r -t 0.5 line <&"$events"; then
      case "$line" in *'"change": "new"'*) t1=$EPOCHREALTIME ;; esac
    else
      waited=$((waited + 1))
      if ! kill -0 "$prog_pid" 2>/dev/null || [ "$waited" -ge $((map_timeout * 2)) ]; then
        stop_program
        return 0
      fi
    fi
  done
  sleep "$settle"
  local kib ticks0 ticks1
  kib="$(awk '/^VmHWM:/ {print $2}' "/proc/$prog_pid/status" 2>/dev/null || true)"
  ticks0="$(cpu_ticks "$prog_pid" 2>/dev/null || echo 0)"
  sleep "$idle"
  ticks1="$(cpu_ticks "$prog_pid" 2>/dev/null || echo "$ticks0")"
  stop_program
  awk -v a="$t0" -v b="$t1" -v k="${kib:-0}" -v t=$((ticks1 - ticks0)) 'BEGIN { printf "%.1f %d %d\n", (b - a) * 1000, k, t }'
}

echo "Start-up on Wayland (headless sway, pixman), $reps runs each, idle CPU over ${idle}s; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
width=7
for cmd in "${commands[@]}"; do
  label="${cmd/#$here\//}"
  if [ "${#label}" -gt "$width" ]; then width=${#label}; fi
done
printf '%-*s %10s %7s %10s %7s %11s\n' "$width" "command" "start ms" "ratio" "peak MiB" "ratio" "idle ticks"
floor_ms=""
floor_kib=""
for i in "${!commands[@]}"; do
  cmd="${commands[$i]}"
  read -r -a words <<<"$cmd"
  for w in "${!words[@]}"; do
    [ -f "${words[w]}" ] || continue
    real=$(realpath "${words[w]}")
    case "$real" in "$build/bin/"*) words[w]="$WL_BIN/${real#"$build/bin/"}" ;; esac
  done
  log="$E2E_TMP/run$i.log"
  : >"$E2E_TMP/results"
  for _ in $(seq "$reps"); do
    measure_once "$log" "${words[@]}" >>"$E2E_TMP/results"
  done
  label="${cmd/#$here\//}"
  if [ ! -s "$E2E_TMP/results" ]; then
    printf '%-*s   opened no window (exited, or none within %ss); its output:\n' "$width" "$label" "$map_timeout"
    sed 's/^/    /' "$log" | tail -n 5
    [ "$i" -eq 0 ] && { echo "The floor did not open a window: nothing to compare against." >&2; exit 1; }
    continue
  fi
  ms="$(cut -d' ' -f1 "$E2E_TMP/results" | median)"
  kib="$(cut -d' ' -f2 "$E2E_TMP/results" | median)"
  ticks="$(cut -d' ' -f3 "$E2E_TMP/results" | sort -n | tail -n1)"
  runs="$(wc -l <"$E2E_TMP/results")"
  if [ "$i" -eq 0 ]; then
    floor_ms="$ms"
    floor_kib="$kib"
  fi
  awk -v w="$width" -v l="$label" -v ms="$ms" -v fms="$floor_ms" -v k="$kib" -v fk="$floor_kib" -v t="$ticks" -v r="$runs" -v n="$reps" 'BEGIN {
    printf "%-*s %10.1f %6.2fx %10.1f %6.2fx %11d%s\n", w, l, ms, ms / fms, k / 1024, k / fk, t,
      (r < n) ? sprintf("  (%d of %d runs opened a window)", r, n) : ""
  }'
done
