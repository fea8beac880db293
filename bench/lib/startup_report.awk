# The start-up report of one program against its floor, shared by bench/startup.sh and
# bench/wayland_startup.sh: the row for people and the @row lines bench/bench_table.py collects.
# Input: one round a line, "floor_ms floor_kib floor_ticks floor_cpu floor_wakeups prog_ms prog_kib
# prog_ticks prog_cpu prog_wakeups" ("-" where no window opened). Variables: w (label width), l
# (label), name (the figure's name), n (rounds), idle (idle seconds), floor (the floor's name), cgoal
# and kgoal (the goals for the CPU and the peak memory ratios, "-" for none), idlerows (0 leaves out the idle rows).
function sort(a, k,   i, j, t) { for (i = 2; i <= k; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t } }
function judge(v, lo, hi, goal) {
  if (goal == "-") return "-"
  return ((v <= goal) ? "ok" : "MISS") ((lo <= goal && goal <= hi) ? " (goal within spread)" : "")
}
function goal_of(goal) { return (goal == "-") ? "-" : "<= " goal "x" }
function med(a, k) { sort(a, k); return (k % 2) ? a[(k + 1) / 2] : (a[k / 2] + a[k / 2 + 1]) / 2 }
$1 != "-" && $6 != "-" && $4 > 0 {
  k++; fms[k] = $1; fk[k] = $2; fc[k] = $4; pms[k] = $6; pk[k] = $7; pc[k] = $9
  if ($8 > ticks) ticks = $8
  if ($10 > wakes) wakes = $10
  rw[k] = $6 / $1; rc[k] = $9 / $4; rk[k] = $7 / $2
}
END {
  if (k == 0) {
    printf "%-*s   opened no window (exited, or none within the time allowed)\n", w, l
    printf "@row\t%s start to first window / %s: not measured\t-\t-\t-\t-\t-\tno window, or none from its floor\n", name, floor
    exit
  }
  m = med(pms, k); fm = med(fms, k); c = med(pc, k); fcm = med(fc, k); kb = med(pk, k); fkb = med(fk, k)
  rcm = med(rc, k); rclo = rc[1]; rchi = rc[k]; rwm = med(rw, k); rwlo = rw[1]; rwhi = rw[k]
  rkm = med(rk, k); rklo = rk[1]; rkhi = rk[k]
  printf "%-*s %10.1f %10.1f %6.2fx %10.1f %6.2fx %11d %8d%s\n", w, l, m, c, rcm, kb / 1024, rkm, ticks, wakes,
    (k < n) ? sprintf("  (%d of %d rounds opened both windows)", k, n) : ""
  s = "\t"
  printf "@row%s%s start to first window, CPU / %s%s%.1f ms%s%.1f ms%s%.2fx%s%.2f-%.2fx%s%s%s%s\n",
    s, name, floor, s, c, s, fcm, s, rcm, s, rclo, rchi, s, goal_of(cgoal), s, judge(rcm, rclo, rchi, cgoal)
  printf "@row%s%s start to first window, wall / %s%s%.1f ms%s%.1f ms%s%.2fx%s%.2f-%.2fx%s-%s-\n",
    s, name, floor, s, m, s, fm, s, rwm, s, rwlo, rwhi, s, s
  printf "@row%s%s peak RSS / %s%s%.1f MiB%s%.1f MiB%s%.2fx%s%.2f-%.2fx%s%s%s%s\n",
    s, name, floor, s, kb / 1024, s, fkb / 1024, s, rkm, s, rklo, rkhi, s, goal_of(kgoal), s, judge(rkm, rklo, rkhi, kgoal)
  if (!idlerows) exit
  # Whether idle means asleep: CPU ticks are coarse, wake-ups (context switches of any thread) are not.
  printf "@row%s%s CPU ticks over %s s idle%s%d%s-%s-%shighest of %d%s0%s%s\n",
    s, name, idle, s, ticks, s, s, s, k, s, s, (ticks == 0) ? "ok" : "MISS"
  printf "@row%s%s wake-ups over %s s idle%s%d%s-%s-%shighest of %d%s0%s%s\n",
    s, name, idle, s, wakes, s, s, s, k, s, s, (wakes == 0) ? "ok" : "MISS"
}
