# Shell helpers shared by the start-up measurements (bench/startup.sh on X11, bench/wayland_startup.sh on
# Wayland and X11). Source it, then call startup_begin. stop_program works on $prog_pid, drain_events
# and measure_window on the file descriptor $events (the window system's reports, a line each),
# run_rounds and report_rounds on $pairs, $reps, $idle and $here.

# The settings and options both scripts take: -n ROUNDS, -i IDLE_SECONDS, -b BUILD_DIR, -B FLOOR_BUILD.
# -h (or a wrong option) prints lines 2 to USAGE_END of the calling script. The commands left over go to
# $commands.
startup_options() {  # startup_options USAGE_END "$@"
  local usage_end="$1" opt OPTIND=1
  shift
  reps=7 idle=2 settle=0.3 map_timeout=10
  build="${BUILD_DIR:-$here/build}"
  floor_build="${FLOOR_BUILD_DIR:-}"
  floor_size="${FLOOR_SIZE:-270x261}"
  while getopts "n:i:b:B:h" opt; do
    case "$opt" in
      n) reps="$OPTARG" ;;
      i) idle="$OPTARG" ;;
      b) build="$OPTARG" ;;
      B) floor_build="$OPTARG" ;;
      *) sed -n "2,${usage_end}p" "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
  done
  commands=("${@:OPTIND}")
  build="$(cd "$build" 2>/dev/null && pwd)" || { echo "No build folder $build (build first, or pass -b BUILD_DIR)." >&2; exit 1; }
  if [ -n "$floor_build" ]; then
    floor_build="$(cd "$floor_build" 2>/dev/null && pwd)" || { echo "No build folder $floor_build to measure against (-B)." >&2; exit 1; }
  fi
}

# What both scripts do first: startup_options, then the end-to-end tests' helpers (tests/e2e/lib.sh: a
# private Xvfb, fail, cleanup_e2e) on the build folder measured, and a check that its floor window
# ($floor_bin) is built. $prog_pid starts empty.
startup_begin() {  # startup_begin USAGE_END "$@"
  startup_options "$@"
  E2E_BUILD="$build"
  source "$here/tests/e2e/lib.sh"
  prog_pid=""
  floor_bin="$build/bin/bare_sdl_window"
  [ -x "$floor_bin" ] || fail "The floor is not built: there is no $floor_bin (build the tools first, or pass -b BUILD_DIR)."
}

# The programs of programs/list, a name a line.
listed_programs() { grep '^[^#]' "$here/programs/list"; }

# A program's window client size, WIDTHxHEIGHT: its WINDOW_SIZE (programs/<name>/program.cmake).
window_size() {  # window_size PROGRAM
  local size
  size=$(sed -n 's/^set(WINDOW_SIZE \([0-9]\{1,\}x[0-9]\{1,\}\))$/\1/p' "$here/programs/$1/program.cmake" 2>/dev/null)
  [ -n "$size" ] || { echo "programs/$1/program.cmake gives no WINDOW_SIZE (WIDTHxHEIGHT)." >&2; return 1; }
  echo "$size"
}

# The release this runs on, as "Debian 13", from os-release (FILE, /etc/os-release by default).
release_name() {  # release_name [FILE]
  (
    # shellcheck disable=SC1090  # the system's own
    . "${1:-/etc/os-release}" 2>/dev/null || { echo "unknown release"; exit 0; }
    echo "${NAME%% *} ${VERSION_ID:-${VERSION_CODENAME:-}}" | sed 's/ $//'
  )
}

# The SDL version a library file's name carries: libSDL2-2.0.so.0.2600.5 is SDL 2.26.5 (its minor
# version times 100, then the patch level), libSDL3.so.0.2.10 is SDL 3.2.10. Empty for another name.
sdl_version_of() {  # sdl_version_of LIBRARY_FILE_NAME
  local name="${1##*/}"
  if [[ "$name" =~ ^libSDL2-2\.0\.so\.0\.([0-9]+)\.([0-9]+)$ ]]; then
    echo "2.$((10#${BASH_REMATCH[1]} / 100)).${BASH_REMATCH[2]}"
  elif [[ "$name" =~ ^libSDL3\.so\.0\.([0-9]+)\.([0-9]+)$ ]]; then
    echo "3.${BASH_REMATCH[1]}.${BASH_REMATCH[2]}"
  fi
}

# "SDL x.y.z" for the SDL a program loads (as ldd finds it), or nothing when it loads none.
program_sdl() {  # program_sdl PROGRAM
  local lib version
  lib=$(ldd "$1" 2>/dev/null | awk '$1 ~ /^libSDL[23][-.]/ { print $3; exit }')
  [ -n "$lib" ] || return 0
  version=$(sdl_version_of "$(readlink -f "$lib")")
  echo "SDL ${version:-of $lib}"
}

# A command's display and the command itself: a first word "x11:" or "wayland:" names the display it
# runs on, otherwise it runs on $display (the script's own). Sets $on (x11 or wayland) and $run.
split_display() {  # split_display COMMAND
  on="$display" run="$1"
  case "$1" in "x11: "* | "wayland: "*) on="${1%%: *}" run="${1#*: }" ;; esac
}

# The program a command runs: its first word past any NAME=value words.
command_program() {  # command_program COMMAND
  local rest="$1"
  while [[ "$rest" =~ ^[A-Za-z_][A-Za-z0-9_]*=[^[:space:]]*[[:space:]]+(.*)$ ]]; do rest="${BASH_REMATCH[1]}"; done
  echo "${rest%% *}"
}

# Pairs of floor and program, as "floor command|program command|floor's name|CPU goal|memory goal" (the
# goals are ratios to the floor, at most), either command starting with the display it runs on (see
# split_display): each of $commands beside a floor window of $floor_size, or beside the floor it names
# ("COMMAND|FLOOR COMMAND", goals 1x); with none, each built program of programs/list beside a floor of
# its own client size (its WINDOW_SIZE), and beside the same program of $floor_build when one is given. Then
# the caller's extra_pairs PROGRAM W H, when it defines one, may add pairs of its own for each built
# program. Empty when there is nothing to measure.
startup_pairs() {
  local cmd entry prog size sdl
  pairs=()
  if [ ${#commands[@]} -gt 0 ]; then
    for cmd in "${commands[@]}"; do
      if [[ "$cmd" == *"|"* ]]; then
        pairs+=("${cmd#*|}|${cmd%%|*}|${cmd#*|}|1|1")
      else
        pairs+=("$floor_bin ${floor_size%x*} ${floor_size#*x}|$cmd|bare window|1.15|1.4")
      fi
    done
    return 0
  fi
  for prog in $(listed_programs); do
    [ -x "$build/bin/$prog" ] || continue
    size=$(window_size "$prog") || exit 1
    pairs+=("$floor_bin ${size%x*} ${size#*x}|$build/bin/$prog|bare window|1.15|1.4")
    if [ -n "$floor_build" ] && [ -x "$floor_build/bin/$prog" ]; then
      sdl="$(program_sdl "$floor_build/bin/$prog")"
      pairs+=("$floor_build/bin/$prog|$build/bin/$prog|itself built in ${floor_build##*/}${sdl:+ ($sdl)}|1|1")
    fi
    if declare -F extra_pairs >/dev/null; then extra_pairs "$prog" "${size%x*}" "${size#*x}"; fi
  done
  return 0
}

# Starts watching each display the pairs run on, through the caller's watch_x11 or watch_wayland, each
# of which sets display_events[NAME] (the file descriptor of its reports) and display_map[NAME] (the
# pattern of the line that says a window was mapped).
declare -A display_events=() display_map=()
watch_displays() {
  local pair side on run used=" "
  for pair in "${pairs[@]}"; do
    IFS='|' read -r -a side <<<"$pair"
    for run in "${side[0]}" "${side[1]}"; do
      split_display "$run"
      [[ "$used" == *" $on "* ]] && continue
      declare -F "watch_$on" >/dev/null || fail "$(basename "$0") does not measure on $on: \"$run\""
      used+="$on "
      "watch_$on"
    done
  done
}

# X11: a private Xvfb (no window manager) with xev on its root window reporting each top-level
# MapNotify, so a window is seen as it maps, without polling. Sets $x11_display.
watch_x11() {
  command -v xev >/dev/null || fail "$(basename "$0") needs xev (scripts/deps.sh installs it)."
  start_xvfb 1280x1024
  # start_xvfb sets these for the end-to-end tests; the programs measured choose for themselves.
  unset SDL_VIDEODRIVER
  x11_display="$DISPLAY"
  mkfifo "$E2E_TMP/x11_events"
  stdbuf -oL xev -display "$x11_display" -root -event substructure >"$E2E_TMP/x11_events" &
  E2E_PIDS+=($!)
  exec {display_events[x11]}<"$E2E_TMP/x11_events"
  display_map[x11]='MapNotify*'
  sleep 0.3  # let xev select its events before the first program maps anything
  kill -0 "${E2E_PIDS[-1]}" 2>/dev/null || fail "xev could not watch display $x11_display."
}

run_ms() {  # CPU time of all a process's threads so far, in ms
  local total=0 t ns
  for t in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$t" 2>/dev/null || continue
    total=$((total + ns))
  done
  echo $((total / 1000))
}

wakeups() {  # times any of a process's threads has been switched to so far
  local total=0 t key value
  for t in /proc/"$1"/task/*/status; do
    while read -r key value; do
      case "$key" in voluntary_ctxt_switches: | nonvoluntary_ctxt_switches:) total=$((total + value)) ;; esac
    done <"$t" 2>/dev/null || continue
  done
  echo "$total"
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

drain_events() { while IFS= read -r -t 0.05 _ <&"$events"; do :; done || true; }

# The rest of one run of measure_once once the program is started ($prog_pid, at $EPOCHREALTIME T0):
# waits for its first window, a line from $events that matches the pattern MAP, then reads its peak
# resident set after $settle and its CPU ticks and wake-ups over $idle, and stops it. Prints "ms kib
# ticks cpu_ms wakeups", or "- - - - -" when the program exited or showed no window within $map_timeout s, after running the
# command NO_WINDOW if one is given.
measure_window() {  # measure_window T0 MAP [NO_WINDOW]
  local t0="$1" map="$2" no_window="${3:-}" t1="" line waited=0 cpu_us=0
  while [ -z "$t1" ]; do
    if IFS= read -r -t 0.5 line <&"$events"; then
      # shellcheck disable=SC2254  # MAP is a pattern
      case "$line" in $map)
        t1=$EPOCHREALTIME
        cpu_us="$(run_ms "$prog_pid" 2>/dev/null || echo 0)"
        ;;
      esac
    else
      waited=$((waited + 1))
      if ! kill -0 "$prog_pid" 2>/dev/null || [ "$waited" -ge $((map_timeout * 2)) ]; then
        stop_program
        if [ -n "$no_window" ]; then "$no_window"; fi
        echo "- - - - -"
        return 0
      fi
    fi
  done
  sleep "$settle"
  local kib ticks0 ticks1 woken0 woken1
  kib="$(awk '/^VmHWM:/ {print $2}' "/proc/$prog_pid/status" 2>/dev/null || true)"
  ticks0="$(cpu_ticks "$prog_pid" 2>/dev/null || echo 0)"
  woken0="$(wakeups "$prog_pid")"
  sleep "$idle"
  woken1="$(wakeups "$prog_pid")"
  ticks1="$(cpu_ticks "$prog_pid" 2>/dev/null || echo "$ticks0")"
  stop_program
  awk -v a="$t0" -v b="$t1" -v k="${kib:-0}" -v t=$((ticks1 - ticks0)) -v c="$cpu_us" -v z=$((woken1 - woken0)) \
    'BEGIN { printf "%.1f %d %d %.1f %d\n", (b - a) * 1000, k, t, c / 1000, z }'
}

median() { sort -n | awk '{v[NR] = $1} END { if (NR == 0) exit; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One run of one command on its display (see split_display): prints "ms kib ticks cpu_ms wakeups", or
# "- - - - -" when no window appeared. The caller's start_on_NAME RUN LOG (NAME: x11 or wayland) starts
# it in this shell's background with its output in LOG, setting $t0 to $EPOCHREALTIME just before it
# does and $prog_pid to the program's pid.
measure_once() {  # measure_once COMMAND LOG
  local on run log="$2" t0
  split_display "$1"
  events="${display_events[$on]}"
  drain_events
  "start_on_$on" "$run" "$log"
  measure_window "$t0" "${display_map[$on]}" say_no_window
}
# Said on stderr, as the rounds are read from stdout; $run, $on and $log are those of measure_once.
say_no_window() {
  { echo "$run on $on: no window (it exited, or none within ${map_timeout}s); its output:"; tail -n 5 "$log" | sed 's/^/    /'; } >&2
}

# The rounds of every pair in $pairs (see startup_pairs): $reps rounds, each pair measured side by
# side, the floor first in odd rounds and second in even ones, through measure_once. Appends "floor
# program" a round to DIR/rounds<i>. Not in a $(...) subshell: the program stays this shell's child to wait for.
run_rounds() {  # run_rounds DIR
  local dir="$1" round i floor_cmd cmd
  for round in $(seq "$reps"); do
    for i in "${!pairs[@]}"; do
      IFS='|' read -r floor_cmd cmd _ <<<"${pairs[$i]}"
      if [ $((round % 2)) -eq 1 ]; then
        measure_once "$floor_cmd" "$dir/floor$i.log" >"$dir/f"
        measure_once "$cmd" "$dir/run$i.log" >"$dir/p"
      else
        measure_once "$cmd" "$dir/run$i.log" >"$dir/p"
        measure_once "$floor_cmd" "$dir/floor$i.log" >"$dir/f"
      fi
      echo "$(<"$dir/f") $(<"$dir/p")" >>"$dir/rounds$i"
    done
  done
}

# The table of run_rounds' results and their @row lines, each figure named "<program> on <display>
# (<release>, <its SDL>)", the display the program's side runs on.
report_rounds() {  # report_rounds DIR
  local dir="$1" width=7 pair label prog i cmd floor cgoal kgoal on run release where sdl
  release="$(release_name)"
  for pair in "${pairs[@]}"; do
    IFS='|' read -r _ cmd floor _ <<<"$pair"
    label="${cmd//$here\//} / ${floor//$here\//}"
    if [ "${#label}" -gt "$width" ]; then width=${#label}; fi
  done
  printf '%-*s %10s %10s %7s %10s %7s %11s %8s  %s\n' "$width" "command / floor" "start ms" "CPU ms" "ratio" \
    "peak MiB" "ratio" "idle ticks" "wake-ups" "(ratios: CPU to first window, peak memory; median of rounds, lowest-highest)"
  local seen=" "
  for i in "${!pairs[@]}"; do
    IFS='|' read -r _ cmd floor cgoal kgoal <<<"${pairs[$i]}"
    label="${cmd//$here\//} / ${floor//$here\//}"
    split_display "$cmd"
    prog="$(command_program "$run")"
    where="X11"
    [ "$on" = wayland ] && where="Wayland"
    sdl="$(program_sdl "$prog")"
    # A program measured beside several floors has its idle rows once.
    awk -v w="$width" -v l="$label" -v name="$(basename "$prog") on $where ($release${sdl:+, $sdl})" -v n="$reps" \
      -v idle="$idle" -v floor="${floor//$here\//}" -v cgoal="$cgoal" -v kgoal="$kgoal" \
      -v idlerows="$([[ "$seen" == *" $cmd "* ]] && echo 0 || echo 1)" \
      -f "$here/bench/lib/startup_report.awk" "$dir/rounds$i"
    seen+="$cmd "
  done
}
