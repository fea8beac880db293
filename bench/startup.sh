#!/usr/bin/env bash
# Start-up cost of windowed programs against a bare SDL window measured in the same run: time to the first mapped window, peak memory, idle CPU.
#
# usage: bench/startup.sh [-n REPS] [-i IDLE_SECONDS] [-b BUILD_DIR] [COMMAND ...]
#
# Each COMMAND is one argument, split into words as the shell would ("build/bin/bmpshow", or
# "some/program --flag 'a b'"). Without commands it measures whichever of tileslide, picjigsaw and
# bmpshow exist in BUILD_DIR/bin. The floor, BUILD_DIR/bin/bare_sdl_window (FLOOR_SIZE, default
# 270x261), is always measured first and every ratio is against it.
#
# Method: a private Xvfb (no window manager) on a display it picks itself; xev on the root window
# reports each top-level MapNotify, so the time runs from just before exec to the first window being
# mapped, without polling. After a short settle the peak resident set (VmHWM) is read, then the
# user+system CPU ticks spent over IDLE_SECONDS of doing nothing, which should be 0. Times and memory
# are medians over REPS runs; idle ticks are the largest seen. Only the process the command execs is
# measured, not children it starts.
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
    *) sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

for tool in Xvfb xev; do
  command -v "$tool" >/dev/null || { echo "startup.sh needs $tool (scripts/deps.sh installs it)." >&2; exit 1; }
done
floor_bin="$build/bin/bare_sdl_window"
if [ ! -x "$floor_bin" ]; then
  echo "The floor is not built: there is no $floor_bin (build the tools first, or pass -b BUILD_DIR)." >&2
  exit 1
fi

commands=("$floor_bin ${floor_size%x*} ${floor_size#*x}")
if [ $# -gt 0 ]; then
  commands+=("$@")
else
  for prog in tileslide picjigsaw bmpshow; do
    [ -x "$build/bin/$prog" ] && commands+=("$build/bin/$prog")
  done
fi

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

drain_events() {
  while IFS= read -r -t 0.05 _ <&"$events"; do :; done || true
}

cpu_ticks() {  # utime + stime of a process, in clock ticks
  local stat rest
  stat="$(<"/proc/$1/stat")"
  rest="${stat##*) }"  # the command name may hold spaces and parentheses
  read -r -a f <<<"$rest"
  echo $((f[11] + f[12]))
}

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

# One run of one command: prints "ms kib ticks", or nothing when no window appeared.
measure_once() {
  local cmd="$1" log="$2" t0 t1="" line waited=0
  drain_events
  t0=$EPOCHREALTIME
  (eval "exec $cmd") >"$log" 2>&1 &
  prog_pid=$!
  while [ -z "$t1" ]; do
    if IFS= read -r -t 0.5 line <&"$events"; then
      case "$line" in MapNotify*) t1=$EPOCHREALTIME ;; esac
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

echo "Start-up on Xvfb $DISPLAY (no window manager), $reps runs each, idle CPU over ${idle}s; $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)"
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
  log="$work/run$i.log"
  : >"$work/results"
  for _ in $(seq "$reps"); do
    measure_once "$cmd" "$log" >>"$work/results"
  done
  label="${cmd/#$here\//}"
  if [ ! -s "$work/results" ]; then
    printf '%-*s   opened no window (exited, or none within %ss); its output:\n' "$width" "$label" "$map_timeout"
    sed 's/^/    /' "$log" | tail -n 5
    [ "$i" -eq 0 ] && { echo "The floor did not open a window: nothing to compare against." >&2; exit 1; }
    continue
  fi
  ms="$(cut -d' ' -f1 "$work/results" | median)"
  kib="$(cut -d' ' -f2 "$work/results" | median)"
  ticks="$(cut -d' ' -f3 "$work/results" | sort -n | tail -n1)"
  runs="$(wc -l <"$work/results")"
  if [ "$i" -eq 0 ]; then
    floor_ms="$ms"
    floor_kib="$kib"
  fi
  awk -v w="$width" -v l="$label" -v ms="$ms" -v fms="$floor_ms" -v k="$kib" -v fk="$floor_kib" -v t="$ticks" -v r="$runs" -v n="$reps" 'BEGIN {
    printf "%-*s %10.1f %6.2fx %10.1f %6.2fx %11d%s\n", w, l, ms, ms / fms, k / 1024, k / fk, t,
      (r < n) ? sprintf("  (%d of %d runs opened a window)", r, n) : ""
  }'
done
