# picjigsaw's unseeded deal, worked out with the toolkit's generator from its initial state: PX[i], PY[i]
# for pieces 1..25, each piece's home, and a point from which a piece can be grabbed. Source it.

seed=0
random() {
  seed=$(((seed * 134775813 + 1) & 0xFFFFFFFF))
  R=$(((seed * $1) >> 32))
}
declare -a PX PY
for i in $(seq 1 25); do
  random 432
  PX[i]=$R
  random 236
  PY[i]=$R
done
home_x() { echo $((108 * (($1 - 1) % 5))); }
home_y() { echo $((59 * (($1 - 1) / 5))); }

# Sets grab_x, grab_y to a point inside piece $1 (relative to it) where no lower piece lies, since a
# press picks the lowest index under the pointer; fails when there is none.
grab_point() {
  local piece="$1" x y j covered found=0
  grab_x="" grab_y=""
  for ((y = PY[piece] + 1; y < PY[piece] + 59 && !found; y += 2)); do
    for ((x = PX[piece] + 1; x < PX[piece] + 108; x += 2)); do
      covered=0
      for ((j = 1; j < piece; j++)); do
        if ((PX[j] < x && x < PX[j] + 108 && PY[j] < y && y < PY[j] + 59)); then covered=1 && break; fi
      done
      if ((!covered)); then grab_x=$((x - PX[piece])) grab_y=$((y - PY[piece])) found=1 && break; fi
    done
  done
  [ -n "$grab_x" ] || fail "piece $piece cannot be grabbed anywhere"
}
