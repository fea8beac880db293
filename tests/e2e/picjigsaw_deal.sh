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

# Writes to $2 what Image1 must show with picture $1 (a BMP): white, then every piece cut from the
# picture at its start position, in index order.
compose() {
  local args=(-size 540x294 xc:white) i
  for i in $(seq 1 25); do
    args+=(\( "bmp:$1" -crop "108x59+$(home_x "$i")+$(home_y "$i")" +repage \)
      -geometry "+${PX[i]}+${PY[i]}" -composite)
  done
  convert "${args[@]}" "$2"
}

# Waits until Image1 (at IMG_X, IMG_Y) in window $1 shows exactly the picture $2; fails with the count
# of pixels that differ.
wait_image() {
  local win="$1" want="$2" differing=""
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$win" "$E2E_TMP/now.png"
    convert "$E2E_TMP/now.png" -crop "540x294+$IMG_X+$IMG_Y" +repage "$E2E_TMP/shown.png"
    differing=$(differing_pixels "$want" "$E2E_TMP/shown.png")
    [ "$differing" = 0 ] && return 0
    sleep 0.2
  done
  fail "Image1 differs from $(basename "$want") in $differing pixels"
}
