# Shell helpers shared by the start-up measurements (bench/startup.sh on X11, bench/wayland_startup.sh on
# Wayland). Source it; stop_program works on $prog_pid, drain_events and measure_window on the file
# descriptor $events (the window system's reports, a line each), run_rounds and report_rounds on
# $pairs, $reps, $idle and $here.

# The settings and options both scripts take: -n ROUNDS, -i IDLE_SECONDS, -b BUILD_DIR. -h (or a wrong
# option) prints lines 2 to USAGE_END of the calling script. The commands left over go to $commands.
startup_options() {  # startup_options USAGE_END "$@"
  local usage_end="$1" opt OPTIND=1
  shift
  reps=7 idle=2 settle=0.3 map_timeout=10
  build="${BUILD_DIR:-$here/build}"
  floor_size="${FLOOR_SIZE:-270x261}"
  while getopts "n:i:b:h" opt; do
    case "$opt" in
      n) reps="$OPTARG" ;;
      i) idle="$OPTARG" ;;
      b) build="$OPTARG" ;;
      *) sed -n "2,${usage_end}p" "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
  done
  commands=("${@:OPTIND}")
}

# Pairs of floor and program, as "floor command|program command|floor's name|CPU goal|memory goal" (the
# goals are ratios to the floor, at most): each of $commands beside a floor window of $floor_size, or,
# with none, each built program beside a floor of its own client size (as its layout gives it). Empty
# when there is nothing to measure.
startup_pairs() {
  local cmd entry prog size
  pairs=()
  if [ ${#commands[@]} -gt 0 ]; then
    for cmd in "${commands[@]}"; do pairs+=("$floor_bin ${floor_size%x*} ${floor_size#*x}|$cmd|bare window|1.15|1.4"); done
  else
    for entry in tileslide:270x261 picjigsaw:600x367 bmpshow:688x453; do
      prog="${entry%%:*}" size="${entry#*:}"
      [ -x "$build/bin/$prog" ] && pairs+=("$floor_bin ${size%x*} ${size#*x}|$build/bin/$prog|bare window|1.15|1.4")
    done
  fi
  return 0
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

# The rounds of every pair in $pairs (see startup_pairs): $reps rounds, each pair measured side by
# side, the floor first in odd rounds and second in even ones, through the caller's measure_once
# COMMAND LOG (one run's "ms kib ticks cpu_ms wakeups", or "- - - - -"). Appends "floor program" a round
# to DIR/rounds<i>. Not in a $(...) subshell: the program stays this shell's child to wait for.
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

# The table of run_rounds' results and their @row lines, each figure named "<program> on WHERE".
report_rounds() {  # report_rounds DIR WHERE
  local dir="$1" where="$2" width=7 pair label prog i cmd floor cgoal kgoal
  for pair in "${pairs[@]}"; do
    IFS='|' read -r _ cmd floor _ <<<"$pair"
    label="${cmd/#$here\//} / $floor"
    if [ "${#label}" -gt "$width" ]; then width=${#label}; fi
  done
  printf '%-*s %10s %10s %7s %10s %7s %11s %8s  %s\n' "$width" "command / floor" "start ms" "CPU ms" "ratio" \
    "peak MiB" "ratio" "idle ticks" "wake-ups" "(ratios: CPU to first window, peak memory; median of rounds, lowest-highest)"
  local seen=" "
  for i in "${!pairs[@]}"; do
    IFS='|' read -r _ cmd floor cgoal kgoal <<<"${pairs[$i]}"
    label="${cmd/#$here\//} / $floor"
    # Named after the program: the first word past any NAME=value words.
    prog="${cmd/#$here\//}"
    while [[ "$prog" =~ ^[A-Za-z_][A-Za-z0-9_]*=[^[:space:]]*[[:space:]]+(.*)$ ]]; do prog="${BASH_REMATCH[1]}"; done
    # A program measured beside two floors has its idle rows once.
    awk -v w="$width" -v l="$label" -v name="$(basename "${prog%% *}") on $where" -v n="$reps" -v idle="$idle" \
      -v floor="$floor" -v cgoal="$cgoal" -v kgoal="$kgoal" -v idlerows="$([[ "$seen" == *" $cmd "* ]] && echo 0 || echo 1)" \
      -f "$here/bench/lib/startup_report.awk" "$dir/rounds$i"
    seen+="$cmd "
  done
}
