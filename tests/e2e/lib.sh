# Shared helpers for the end-to-end tests: a private Xvfb, finding windows, screenshots, pixels.
# Source it; call start_xvfb first. Everything started here is stopped on exit.

set -euo pipefail

E2E_PIDS=()
E2E_TMP=$(mktemp -d)
cleanup_e2e() {
  for p in "${E2E_PIDS[@]:-}"; do [ -n "$p" ] && kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [ -n "${E2E_KEEP:-}" ] || rm -rf "$E2E_TMP"
}
trap cleanup_e2e EXIT

# The build tree's bin/ folder: the programs and xclose.
E2E_BIN="${E2E_BUILD:-${1:-build}}/bin"

# The desktop back end the build has: sdl2 or sdl3, as TK_BACKEND and --help name it.
E2E_SDL_BACKEND="sdl$(sed -n 's/^TK_SDL_BUILT:INTERNAL=//p' "$E2E_BIN/../CMakeCache.txt" 2>/dev/null)"

# Says what failed and, when the program under test wrote anything (start_app keeps it in
# $E2E_TMP/app.log), what it wrote: often the reason.
fail() {
  echo "FAIL: $*" >&2
  if [ -s "$E2E_TMP/app.log" ]; then sed 's/^/  program: /' "$E2E_TMP/app.log" >&2; fi
  exit 1
}

# Prints how many pixels of PNGs $1 and $2 differ, as a whole number, or "error: ..." when ImageMagick
# cannot compare them (a missing file, other sizes: ImageMagick 6 would compare the overlap).
# `compare -metric AE` prints "12" (ImageMagick 6), "12 (0.0018)" (7) or "1.2e+06" for large counts;
# the first field is read as a number either way.
differing_pixels() {
  local out status=0 sizes
  sizes=$(identify -format '%wx%h ' "$1" "$2" 2>&1) || { echo "error: $sizes"; return 0; }
  read -r -a sizes <<<"$sizes"
  [ "${sizes[0]}" = "${sizes[1]}" ] || { echo "error: sizes differ: ${sizes[*]}"; return 0; }
  out=$(compare -metric AE "$1" "$2" null: 2>&1) || status=$?
  if [ "$status" -gt 1 ] || ! [[ "$out" =~ ^[0-9] ]]; then
    echo "error: ${out//$'\n'/ }"
    return 0
  fi
  awk '{ printf "%d\n", $1 }' <<<"$out"
}

# Starts Xvfb on a free display (screen $1, 1024x768 when not given; 24-bit) and exports DISPLAY.
# Its pid goes to $XVFB_PID. May be called again for a fresh server.
start_xvfb() {
  command -v Xvfb >/dev/null || fail "Xvfb is not installed"
  local size="${1:-1024x768}" fifo
  fifo=$(mktemp -u "$E2E_TMP/displayfd.XXXXXX")
  mkfifo "$fifo"
  # -noreset: the server keeps what a client set on it (xrdb's resources) after the client leaves.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$fifo" 2>"$E2E_TMP/xvfb.log" &
  XVFB_PID=$!
  E2E_PIDS+=("$XVFB_PID")
  local num
  read -r -t 20 num <"$fifo" || fail "Xvfb did not start: $(cat "$E2E_TMP/xvfb.log")"
  export DISPLAY=":$num"
  unset WAYLAND_DISPLAY
  export SDL_VIDEODRIVER=x11
}

# Starts a program in the background; its pid goes to $APP_PID, output to $E2E_TMP/app.log.
start_app() {
  "$@" >"$E2E_TMP/app.log" 2>&1 &
  APP_PID=$!
  E2E_PIDS+=("$APP_PID")
}

# Prints the id of a visible window whose title is exactly $1, waiting up to $2 seconds (10).
wait_window() {
  local name="$1" timeout="${2:-10}" id=""
  local deadline=$((SECONDS + timeout))
  while [ $SECONDS -lt $deadline ]; do
    id=$(xdotool search --onlyvisible --name "^${name}\$" 2>/dev/null | tail -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  fail "no window titled '$name' after ${timeout}s"
}

# Waits until no visible window titled $1 is left.
wait_window_gone() {
  local name="$1" timeout="${2:-10}"
  local deadline=$((SECONDS + timeout))
  while [ $SECONDS -lt $deadline ]; do
    xdotool search --onlyvisible --name "^${name}\$" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  fail "window '$name' still open after ${timeout}s"
}

# Waits for the app to exit; sets APP_RC to its status and prints it. Call it in this shell, not in
# $(...): a subshell cannot wait for the program.
wait_exit() {
  local timeout="${1:-10}"
  local deadline=$((SECONDS + timeout))
  while kill -0 "$APP_PID" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the program did not end within ${timeout}s"
    sleep 0.1
  done
  APP_RC=0
  wait "$APP_PID" || APP_RC=$?
  echo "$APP_RC"
}

# Runs "$@" until it succeeds, for up to 10 seconds; its status is the last try's. For what the program
# shows or writes once it has caught up with the input: a busy machine can take well over any pause.
eventually() {
  local deadline=$((SECONDS + 10))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# Window geometry as shell variables: WIN_X WIN_Y WIN_W WIN_H (client area, screen coordinates).
window_geometry() {
  eval "$(xdotool getwindowgeometry --shell "$1" | sed 's/^X=/WIN_X=/; s/^Y=/WIN_Y=/; s/^WIDTH=/WIN_W=/; s/^HEIGHT=/WIN_H=/')"
}

# Saves the window's pixels as PNG.
screenshot() {
  import -window "$1" "$2" 2>/dev/null || xwd -silent -id "$1" | convert xwd:- "$2"
}

# Prints "R G B" of pixel (x, y) of a PNG.
pixel() {
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)] %[fx:int(255*p{$2,$3}.g)] %[fx:int(255*p{$2,$3}.b)]" info:
}

# Pointer actions in window coordinates (the window's client area).
mouse_to() {
  window_geometry "$1"
  xdotool mousemove $((WIN_X + $2)) $((WIN_Y + $3))
  sleep 0.05
}
mouse_down() { xdotool mousedown "${1:-1}"; sleep 0.05; }
mouse_up() { xdotool mouseup "${1:-1}"; sleep 0.05; }
# Moves in small steps from the pointer's position to ($2, $3) of window $1, as a hand would.
mouse_glide() {
  local win="$1" tx="$2" ty="$3" steps="${4:-10}"
  eval "$(xdotool getmouselocation --shell)"
  window_geometry "$win"
  local sx=$((X - WIN_X)) sy=$((Y - WIN_Y)) i
  for ((i = 1; i <= steps; i++)); do
    xdotool mousemove $((WIN_X + sx + (tx - sx) * i / steps)) $((WIN_Y + sy + (ty - sy) * i / steps))
    sleep 0.02
  done
  sleep 0.05
}
# A real key press and release (XTEST) in window $1, which gets the keyboard focus first.
key() {
  xdotool windowfocus --sync "$1" 2>/dev/null || xdotool windowfocus "$1"
  # A key that closes the window can make xdotool's own follow-up on it fail: the key went through,
  # so that is not an error here; callers check the key's effect.
  xdotool key "$2" 2>/dev/null || true
  sleep 0.1
}
# Asks window $1 to close, as the close control of a window manager would.
close_window() { "$E2E_BIN/xclose" "$1"; sleep 0.1; }

# Takes a screenshot of window $1 into $2, keeping a copy when E2E_SHOTS is set.
shot() {
  screenshot "$1" "$2"
  if [ -n "${E2E_SHOTS:-}" ]; then mkdir -p "$E2E_SHOTS" && cp "$2" "$E2E_SHOTS/"; fi
}

# Waits until pixel ($3, $4) of window $1 reads "$2" (R G B); the last screenshot stays in $E2E_TMP/now.png.
wait_pixel() {
  local win="$1" want="$2" x="$3" y="$4" got=""
  local deadline=$((SECONDS + 10))
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$win" "$E2E_TMP/now.png"
    got=$(pixel "$E2E_TMP/now.png" "$x" "$y")
    [ "$got" = "$want" ] && return 0
    sleep 0.1
  done
  fail "pixel ($x, $y) is '$got', expected '$want'"
}
