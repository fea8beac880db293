# Shell helpers shared by the start-up measurements (bench/startup.sh on X11, bench/wayland_startup.sh on
# Wayland). Source it; stop_program works on $prog_pid.

run_ms() {  # CPU time of all a process's threads so far, in ms
  local total=0 t ns
  for t in /proc/"$1"/task/*/schedstat; do
    read -r ns _ <"$t" 2>/dev/null || continue
    total=$((total + ns))
  done
  echo $((total / 1000))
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
