#!/usr/bin/env bash
# The three programs on Wayland, under a private headless sway, driven by one virtual pointer (and a
# virtual keyboard, for tileslide solved by keys): the
# mouse rules in the toolkit's demo, a tileslide move (also on a doubled output), a picjigsaw drag that leaves the window and snaps home, a right-button drag that
# must change nothing, and a bmpshow press with its error box closed by its OK button. Each client
# area is compared pixel for pixel with what the headless back end shows for the same input; our
# wl_shm buffers are compared with SDL's GL framebuffer at output scales 1, 2 and 1.5; a window hidden
# and shown again comes back with its picture; one moved to an output of another scale redraws at it.
# Usage: bash tests/e2e/wayland_test.sh BUILD_DIR. With E2E_SHOTS=DIR the screenshots are kept there.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/wayland_lib.sh"
source "$(dirname "$0")/picjigsaw_deal.sh"
SOURCE_DIR=$(cd "$(dirname "$0")/../.." && pwd)

keep() { if [ -n "${E2E_SHOTS:-}" ]; then mkdir -p "$E2E_SHOTS" && cp "$@" "$E2E_SHOTS/"; fi; }

# What the headless back end shows after TK_HEADLESS_EVENTS $2 for program $3, as PNG $1.
headless_shot() {
  local out="$1" events="$2" prog="$3"
  DRIVE_ROOT="$DRIVES" TK_BACKEND=headless TK_HEADLESS_EVENTS="$events" TK_HEADLESS_SCREENSHOT="$E2E_TMP/h.bmp" \
    "$E2E_BIN/$prog" >"$E2E_TMP/headless.log" 2>&1 || fail "$prog headless: $(cat "$E2E_TMP/headless.log")"
  convert "bmp:$E2E_TMP/h.bmp" "$out"
}


# Waits until the window at "x y w h" ($1) shows exactly PNG $2 (after `convert $3...` on both, e.g. a
# mask); the last screenshot stays in $E2E_TMP/now.png.
wait_same() {
  local geo="$1" want="$2" n=""
  shift 2
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    if ! wayland_shot "$geo" "$E2E_TMP/now.png"; then
      n="$WL_SHOT_WHY"
      sleep 0.2
      continue
    fi
    convert "$E2E_TMP/now.png" "$@" "$E2E_TMP/now-cut.png"
    convert "$want" "$@" "$E2E_TMP/want-cut.png"
    n=$(differing_pixels "$E2E_TMP/want-cut.png" "$E2E_TMP/now-cut.png")
    [ "$n" = 0 ] && return 0
    n="$n pixels differ"
    sleep 0.2
  done
  cp "$E2E_TMP/now.png" "$E2E_TMP/differs-from-$(basename "$want")"
  keep "$want" "$E2E_TMP/differs-from-$(basename "$want")"
  fail "the window differs from $(basename "$want"): $n"
}

# The window at $2 must be $3 x $4.
expect_size() {
  local _x _y w h
  read -r _x _y w h <<<"$2"
  [ "$w" = "$3" ] && [ "$h" = "$4" ] || fail "$1's client area is ${w}x$h, expected $3x$4"
}

# Closes window $1 of the running program and checks that it ended well.
close_and_end() {
  wayland_close "$1"
  wait_exit 10 >/dev/null
  [ "$APP_RC" = 0 ] || fail "the program ended with status $APP_RC"
}

start_sway
DRIVES="$WL_RUN/drives"
cp -r "$SOURCE_DIR/drives" "$DRIVES"
[ -n "$WL_USER" ] && chown -R "$WL_USER:" "$DRIVES"

# --- the mouse rules, with the compositor's implicit grab under them: a left drag out of the window
# keeps reporting, release included; a right drag reports nothing outside (tkdemo logs each report
# to its image in image coordinates; the image lies at (20, 20)) ---
start_wayland_app "$WL_BIN/tkdemo"
GEO=$(wayland_window Demo)
read -r WX _ <<<"$GEO"
[ "$WX" -ge 60 ] || fail "the demo at x $WX: too near the screen's edge to drag out of it"
# Nothing is judged before the demo has provably heard the pointer: a move it logs.
deadline=$((SECONDS + 10))
until grep -q '^move 0 41 41$' "$E2E_TMP/app.log"; do
  [ $SECONDS -lt $deadline ] || fail "the demo hears no pointer: $(cat "$E2E_TMP/app.log")"
  wl_move "$GEO" 62 62
  wl_move "$GEO" 61 61
  sleep 0.1
done
wl_move "$GEO" 60 60
pointer down 1
wl_glide "$GEO" 60 60 -40 80 8
pointer up 1
wl_move "$GEO" 60 60
pointer down 3
wl_glide "$GEO" 60 60 -40 80 8
pointer up 3
wl_move "$GEO" 61 60
deadline=$((SECONDS + 10))
until grep -q '^move 0 41 40$' "$E2E_TMP/app.log"; do
  [ $SECONDS -lt $deadline ] || fail "the demo never heard the last move"
  sleep 0.1
done
left=$(sed -n '/^down 0 40 40$/,/^up 0 /p' "$E2E_TMP/app.log")
right=$(sed -n '/^down 1 40 40$/,$p' "$E2E_TMP/app.log")
grep -q '^down 0 40 40$' <<<"$left" || fail "left press not reported at (40, 40): $(cat "$E2E_TMP/app.log")"
grep -qE '^move 1 -[0-9]+ ' <<<"$left" || fail "no move reported outside the window during the left drag: $left"
grep -q '^up 0 -60 60$' <<<"$left" || fail "the left release outside the window was not reported at (-60, 60): $left"
grep -q '^down 1 40 40$' <<<"$right" || fail "right press not reported: $(cat "$E2E_TMP/app.log")"
grep -qE '^up |^move . -' <<<"$right" && fail "the right drag reported outside the window: $right"
close_and_end Demo
echo "tkdemo: a left drag reported outside the window, a right drag did not"

# --- a window hidden and shown again (the demo's Escape: SDL_HideWindow, SDL_ShowWindow), which SDL
# unmaps and maps again with no buffer: it comes back showing its picture ---
headless_shot "$E2E_TMP/demo-headless.png" "" tkdemo
pointer move 1 1  # off the window: a move over the image would draw on it
start_wayland_app "$WL_BIN/tkdemo"
GEO=$(wayland_window Demo)
wait_same "$GEO" "$E2E_TMP/demo-headless.png"
wl_key Escape
eventually grep -q '^shown$' "$E2E_TMP/app.log" || fail "the demo did not hide and show its window: $(cat "$E2E_TMP/app.log")"
GEO=$(wayland_window Demo)
wait_same "$GEO" "$E2E_TMP/demo-headless.png"
close_and_end Demo
echo "tkdemo: hidden and shown again, the window came back with its picture"

# --- tileslide, on an output of scale 1 and of 2 (each pixel a 2 x 2 block, the pointer still
# landing where it should): the board outside the cells is the headless one; a tile slides into
# the blank ---
IMG=32 CELL=50
BOARD_MASK=(-fill black -draw "rectangle $IMG,$IMG $((IMG + 4 * CELL)),$((IMG + 4 * CELL))")
headless_shot "$E2E_TMP/tileslide-headless.png" "" tileslide
cell_at() { pixel "$1" $((IMG + ($2 - 1) * CELL + 5)) $((IMG + ($3 - 1) * CELL + 5)); }
crop_cell() { convert "$1" -crop ${CELL}x${CELL}+$((IMG + ($2 - 1) * CELL))+$((IMG + ($3 - 1) * CELL)) +repage "$4"; }
for scale in 1 2; do
  set_output_scale $scale
  start_wayland_app DRIVE_ROOT="$DRIVES" "$WL_BIN/tileslide"
  GEO=$(wayland_window Form1)
  expect_size tileslide "$GEO" 270 261
  wait_same "$GEO" "$E2E_TMP/tileslide-headless.png" "${BOARD_MASK[@]}"
  cp "$E2E_TMP/now.png" "$E2E_TMP/tileslide-dealt-x$scale.png"
  BC="" BR=""
  for c in 1 2 3 4; do
    for r in 1 2 3 4; do
      [ "$(cell_at "$E2E_TMP/tileslide-dealt-x$scale.png" $c $r)" = "255 255 255" ] && BC=$c BR=$r
    done
  done
  [ -n "$BC" ] || fail "no blank cell on the dealt board"
  if [ "$BC" -gt 1 ]; then TC=$((BC - 1)); else TC=$((BC + 1)); fi
  crop_cell "$E2E_TMP/tileslide-dealt-x$scale.png" $TC $BR "$E2E_TMP/tile.png"
  crop_cell "$E2E_TMP/tileslide-dealt-x$scale.png" $BC $BR "$E2E_TMP/blank.png"
  wl_move "$GEO" $((IMG + (TC - 1) * CELL + 25)) $((IMG + (BR - 1) * CELL + 25))
  pointer down 1
  wl_glide "$GEO" $((IMG + (TC - 1) * CELL + 25)) $((IMG + (BR - 1) * CELL + 25)) \
    $((IMG + (BC - 1) * CELL + 25)) $((IMG + (BR - 1) * CELL + 25)) 12
  pointer up 1
  deadline=$((SECONDS + 10))
  until wayland_shot "$GEO" "$E2E_TMP/tileslide-slid-x$scale.png" &&
    crop_cell "$E2E_TMP/tileslide-slid-x$scale.png" $BC $BR "$E2E_TMP/a.png" &&
    [ "$(differing_pixels "$E2E_TMP/a.png" "$E2E_TMP/tile.png")" = 0 ]; do
    [ $SECONDS -lt $deadline ] || fail "at scale $scale the tile did not slide into the blank"
    sleep 0.2
  done
  crop_cell "$E2E_TMP/tileslide-slid-x$scale.png" $TC $BR "$E2E_TMP/b.png"
  [ "$(differing_pixels "$E2E_TMP/b.png" "$E2E_TMP/blank.png")" = 0 ] || fail "at scale $scale the tile's old place is not blank"
  keep "$E2E_TMP/tileslide-dealt-x$scale.png" "$E2E_TMP/tileslide-slid-x$scale.png"
  close_and_end Form1
  echo "tileslide at output scale $scale: a tile slid into the blank"
done
set_output_scale 1

# --- picjigsaw: the deal; piece 13 dragged out past the window's left edge and back to 3 px beside
# its place snaps home; a right-button drag out of the window and back changes nothing ---
IMG_X=32 IMG_Y=40
piece=13
grab_point $piece
sx=$((IMG_X + PX[piece] + grab_x)) sy=$((IMG_Y + PY[piece] + grab_y))
tx=$((IMG_X + $(home_x $piece) + 3 + grab_x)) ty=$((IMG_Y + $(home_y $piece) - 2 + grab_y))
headless_shot "$E2E_TMP/picjigsaw-start-headless.png" "" picjigsaw
headless_shot "$E2E_TMP/picjigsaw-snapped-headless.png" \
  "move $sx $sy; down $sx $sy; move -40 $sy; move $tx $ty; up $tx $ty; down 300 150 right; move 300 -30; up 300 -30 right; move 300 150" picjigsaw
start_wayland_app DRIVE_ROOT="$DRIVES" "$WL_BIN/picjigsaw"
GEO=$(wayland_window Form1)
expect_size picjigsaw "$GEO" 600 367
read -r WX WY _ <<<"$GEO"
[ "$WX" -ge 40 ] && [ "$WY" -ge 30 ] || fail "picjigsaw at ($WX, $WY): too near the screen's edge to drag out of it"
wait_same "$GEO" "$E2E_TMP/picjigsaw-start-headless.png"
keep "$E2E_TMP/now.png"
wl_move "$GEO" $sx $sy
pointer down 1
wl_glide "$GEO" $sx $sy -40 $sy 8
wl_glide "$GEO" -40 $sy $tx $ty 16
pointer up 1
wl_move "$GEO" 300 150
pointer down 3
wl_glide "$GEO" 300 150 300 -30 6
pointer up 3
wl_move "$GEO" 300 150
wait_same "$GEO" "$E2E_TMP/picjigsaw-snapped-headless.png"
cp "$E2E_TMP/now.png" "$E2E_TMP/picjigsaw-snapped.png" && keep "$E2E_TMP/picjigsaw-snapped.png"
close_and_end Form1
echo "picjigsaw: a piece dragged out of the window and back snapped home"

# --- bmpshow: a press draws the picture; a missing file gives the error box, OK closes it ---
BTN_X=304 BTN_Y=100
headless_shot "$E2E_TMP/bmpshow-start-headless.png" "" bmpshow
headless_shot "$E2E_TMP/bmpshow-picture-headless.png" "click $BTN_X $BTN_Y" bmpshow
start_wayland_app DRIVE_ROOT="$DRIVES" "$WL_BIN/bmpshow"
GEO=$(wayland_window Form1)
expect_size bmpshow "$GEO" 688 453
wait_same "$GEO" "$E2E_TMP/bmpshow-start-headless.png"
wl_click "$GEO" $BTN_X $BTN_Y
wait_same "$GEO" "$E2E_TMP/bmpshow-picture-headless.png"
cp "$E2E_TMP/now.png" "$E2E_TMP/bmpshow-picture.png" && keep "$E2E_TMP/bmpshow-picture.png"
rm "$DRIVES/c/bitmap3.bmp"
wl_click "$GEO" $BTN_X $BTN_Y
BOX=$(wayland_window bmpshow)
read -r _ _ BW BH <<<"$BOX"
wayland_shot "$BOX" "$E2E_TMP/bmpshow-error.png" || fail "$WL_SHOT_WHY"
keep "$E2E_TMP/bmpshow-error.png"
[ "$(pixel "$E2E_TMP/bmpshow-error.png" $((BW / 2 - 30)) $((BH - 24)))" = "212 208 200" ] ||
  fail "no OK button at the foot of the error box"
wl_click "$BOX" $((BW / 2)) $((BH - 24))
wayland_window_gone bmpshow
kill -0 "$APP_PID" 2>/dev/null || fail "bmpshow ended after the error box"
grep -q 'Cannot open file' "$E2E_TMP/app.log" && fail "the error went to the terminal instead of the box"
wait_same "$GEO" "$E2E_TMP/bmpshow-picture-headless.png"
close_and_end Form1

# --- keyboard play: tileslide dealt from a fixed clock (12:00:00.008 UTC) and solved by 47 arrow
# keys from the virtual keyboard; the window must end as the headless back end ends it, with the box ---
MOVES="Right Right Down Left Left Down Down Left Up Up Up Right Right Down Down Down Left Up Right Right
       Down Left Up Right Up Up Left Left Down Right Down Left Left Up Up Right Down Right Down Left Left
       Down Right Up Left Up Up"
CLOCK=(LD_PRELOAD="$WL_BIN/libtk_fixed_clock.so" TK_FIXED_CLOCK_MS=1699963200008)
events=""
for k in $MOVES; do events+="key ${k,,}; "; done
LD_PRELOAD="$E2E_BIN/../tests/web/libtk_fixed_clock.so" TK_FIXED_CLOCK_MS=1699963200008 \
  headless_shot "$E2E_TMP/tileslide-keys-headless.png" "$events" tileslide
grep -q '^\[tileslide\] Gratulujem\.$' "$E2E_TMP/headless.log" || fail "the moves do not solve the fixed deal"
LD_PRELOAD="$E2E_BIN/../tests/web/libtk_fixed_clock.so" TK_FIXED_CLOCK_MS=1699963200008 \
  headless_shot "$E2E_TMP/tileslide-dealt-headless.png" "" tileslide
start_wayland_app "${CLOCK[@]}" "$WL_BIN/tileslide"
GEO=$(wayland_window Form1)
wait_same "$GEO" "$E2E_TMP/tileslide-dealt-headless.png"
# shellcheck disable=SC2086  # one key name per word
wl_key $MOVES
wayland_window tileslide >/dev/null  # the box that says the board is in order
wl_key Return
wayland_window_gone tileslide
# Once the box, which may lie over it, is gone, the window shows the board in order.
wait_same "$GEO" "$E2E_TMP/tileslide-keys-headless.png"
keep "$E2E_TMP/now.png"
# Ctrl+Z takes the last slide back, with no box; F2 deals anew, at the fixed clock the board it started with.
LD_PRELOAD="$E2E_BIN/../tests/web/libtk_fixed_clock.so" TK_FIXED_CLOCK_MS=1699963200008 \
  headless_shot "$E2E_TMP/tileslide-undo-headless.png" "$events key enter; key ctrl+z" tileslide
wl_key ctrl+z
wait_same "$GEO" "$E2E_TMP/tileslide-undo-headless.png"
wl_key ctrl+shift+z
wait_same "$GEO" "$E2E_TMP/tileslide-keys-headless.png"
wl_key F2
wait_same "$GEO" "$E2E_TMP/tileslide-dealt-headless.png"
close_and_end Form1
echo "tileslide on Wayland: solved by the arrow keys, a move taken back and made again, a new game"

# --- our own buffers against SDL's GL framebuffer (TK_SDL_FRAMEBUFFER=1) at output scales 1, 2 and
# 1.5: the same pixels on the output, and no protocol error in either's conversation with the
# compositor. At 1.5 SDL sizes the buffer by its own rounding of the scale and the compositor
# stretches that onto the output, so there the GL path is the reference; at whole scales the headless
# picture is too. Both paths show each window pixel the logical pixel under its centre; where a centre
# lies exactly on the line between two, GL's float rounding picks either. picjigsaw's 600 x 367 in
# SDL's 901 x 551 pixels has one such column and row (tileslide's 270 in 405 has one every third
# column), so it is the one compared at 1.5 ---
screen() { as_user grim -t ppm - >"$E2E_TMP/screen.ppm" && convert "$E2E_TMP/screen.ppm" "$1"; }
same_screen() { screen "$E2E_TMP/screen.png" && [ "$(differing_pixels "$1" "$E2E_TMP/screen.png")" = 0 ]; }
# Until two screenshots in a row agree: the newly mapped window's first frame is on the output.
settled_screen() { screen "$1" && eventually same_screen "$1" || fail "the output does not settle"; }
no_protocol_error() {
  local problem
  problem=$(wl_log_problem "$E2E_TMP/app.log")
  [ -z "$problem" ] || fail "$1: $problem"
}
# scale | program, dealt the same each run | its headless picture, at whole scales
compared=(
  "1|tileslide|tileslide-dealt-headless.png"
  "2|tileslide|tileslide-dealt-headless.png"
  "1.5|picjigsaw|-"
)
for row in "${compared[@]}"; do
  IFS='|' read -r scale prog headless <<<"$row"
  set_output_scale "$scale"
  start_wayland_app WAYLAND_DEBUG=1 DRIVE_ROOT="$DRIVES" "${CLOCK[@]}" "$WL_BIN/$prog"
  GEO=$(wayland_window Form1)
  [ "$headless" = - ] || wait_same "$GEO" "$E2E_TMP/$headless"
  settled_screen "$E2E_TMP/ours-x$scale.png"
  keep "$E2E_TMP/ours-x$scale.png"
  no_protocol_error "$prog at output scale $scale"
  close_and_end Form1
  start_wayland_app WAYLAND_DEBUG=1 TK_SDL_FRAMEBUFFER=1 DRIVE_ROOT="$DRIVES" "${CLOCK[@]}" "$WL_BIN/$prog"
  wayland_window Form1 >/dev/null
  eventually same_screen "$E2E_TMP/ours-x$scale.png" || {
    cp "$E2E_TMP/screen.png" "$E2E_TMP/gl-x$scale.png" && keep "$E2E_TMP/gl-x$scale.png"
    fail "$prog at output scale $scale: SDL's GL framebuffer shows $(differing_pixels "$E2E_TMP/ours-x$scale.png" "$E2E_TMP/screen.png") pixels otherwise"
  }
  no_protocol_error "$prog through SDL's GL framebuffer at output scale $scale"
  close_and_end Form1
  echo "$prog at output scale $scale: our buffers show what SDL's GL framebuffer shows, no protocol error"
done
set_output_scale 1
# --- a window moved to an output of another scale: SDL reports the new scale as the window enters
# that output (SDL 2.26 reads it only then, so an output changing its scale under a window goes
# unnoticed until the window next enters one), and the window redraws at it: a buffer of 540 x 522
# attached, each pixel a whole block. (The screenshot alone would not tell: until a new buffer comes
# the compositor shows the old one enlarged, which at scale 2 looks the same.) Last, as the second
# output stays ---
start_wayland_app WAYLAND_DEBUG=1 "${CLOCK[@]}" "$WL_BIN/tileslide"
GEO=$(wayland_window Form1)
wait_same "$GEO" "$E2E_TMP/tileslide-dealt-headless.png"
as_user swaymsg create_output >/dev/null || fail "sway would not make a second output"
as_user swaymsg output HEADLESS-2 resolution ${WL_OUTPUT_W}x$WL_OUTPUT_H position $WL_OUTPUT_W 0 scale 2 >/dev/null ||
  fail "sway would not place the second output"
before=$(wc -l <"$E2E_TMP/app.log")
as_user swaymsg '[title="^Form1$"] move container to output HEADLESS-2' >/dev/null || fail "cannot move the window"
deadline=$((SECONDS + 10))
until read -r WX _ <<<"$(wayland_window Form1)" && [ "$WX" -ge "$WL_OUTPUT_W" ]; do
  [ $SECONDS -lt $deadline ] || fail "the window did not move to the second output"
  sleep 0.1
done
redrawn() {
  tail -n "+$((before + 1))" "$E2E_TMP/app.log" | grep -A 3 'create_buffer(.*, 540, 522, 2160, ' |
    grep -Eq "attach\(wl_buffer$WL_ID"
}
eventually redrawn || fail "no buffer of 540 x 522 attached after the move to an output of scale 2"
no_protocol_error "tileslide moved to an output of scale 2"
# grim's picture of both outputs is at the larger scale, 2.
WL_SCALE=2
wait_same "$(wayland_window Form1)" "$E2E_TMP/tileslide-dealt-headless.png"
keep "$E2E_TMP/now.png"
close_and_end Form1
echo "tileslide: moved to an output of scale 2, redrawn at it"
echo "PASS: tileslide, picjigsaw and bmpshow on Wayland show what the headless back end shows"
