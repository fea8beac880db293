# Helpers for the Wayland end-to-end tests: a private headless sway (as an unprivileged user of the
# test's own making when run as root), windows found through sway's tree, grim screenshots, and one
# virtual pointer and keyboard driven through wl_input. Source lib.sh first, then this; call start_sway.
# The pointer's positions are output pixels; everything else here speaks the output's logical units.
source "$(dirname "${BASH_SOURCE[0]}")/wayland_log.sh"

WL_USER=""
WL_RUN=""
WL_POINTER_PID=""
AS_USER=()
WL_OUTPUT_W=1024
WL_OUTPUT_H=768

# Ends the session start_sway began: its input client, sway, whatever its user still runs (a program
# sway started, a stray client), the user and the session's folder. start_sway may then start another.
stop_sway() {
  if [ -n "$WL_POINTER_PID" ]; then
    exec {WLP[1]}>&- 2>/dev/null || true
    kill "$WL_POINTER_PID" 2>/dev/null || true
    wait "$WL_POINTER_PID" 2>/dev/null || true
  fi
  [ -n "${WL_SWAY_PID:-}" ] && { kill -KILL "$WL_SWAY_PID" && wait "$WL_SWAY_PID"; } 2>/dev/null || true
  if [ -n "$WL_USER" ]; then
    pkill -KILL -u "$WL_USER" 2>/dev/null || true
    userdel "$WL_USER" 2>/dev/null || true
  fi
  [ -n "$WL_RUN" ] && rm -rf "$WL_RUN"
  WL_POINTER_PID="" WL_SWAY_PID="" WL_USER="" WL_RUN="" WL_DISPLAY="" WL_SWAYSOCK=""
  AS_USER=()
}
cleanup_wayland() {
  stop_sway
  cleanup_e2e
}
trap cleanup_wayland EXIT
# Stopped from outside (a time-out, Ctrl+C): still clean up.
trap 'exit 143' TERM
trap 'exit 130' INT

# A run killed outright cannot clean up after itself: the next one removes the users such runs
# left behind (named tkwl<pid>, their run gone) with their folders.
sweep_stale_users() {
  local user pid
  for user in $(awk -F: '/^tkwl[0-9]+:/ {print $1}' /etc/passwd); do
    pid=${user#tkwl}
    kill -0 "$pid" 2>/dev/null && continue
    pkill -KILL -u "$user" 2>/dev/null || true
    find /tmp -maxdepth 1 -name 'tk-wayland.*' -user "$user" -exec rm -rf {} + 2>/dev/null || true
    userdel "$user" 2>/dev/null || true
  done
}

# Sets USER_CMD to a command line that runs "$@" as the session's user, with only the environment
# the session gives (leading NAME=value words add to it).
user_command() {
  local session=()
  # Set only once known: sway takes an empty SWAYSOCK for the path of its own socket.
  [ -n "${WL_DISPLAY:-}" ] && session+=(WAYLAND_DISPLAY="$WL_DISPLAY")
  [ -n "${WL_SWAYSOCK:-}" ] && session+=(SWAYSOCK="$WL_SWAYSOCK")
  USER_CMD=("${AS_USER[@]}" env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$WL_RUN" LANG=C.UTF-8
    XDG_RUNTIME_DIR="$WL_RUN" "${session[@]}" "${WL_ENV[@]}" "$@")
}
as_user() { user_command "$@"; "${USER_CMD[@]}"; }
# As as_user, in the background, with $! the program's own pid (setpriv and env exec it).
as_user_bg() { user_command "$@"; "${USER_CMD[@]}" & }
WL_ENV=()

# Starts sway on a headless 1024 x 768 output with the pixman renderer; floating windows, no borders,
# no bar, no Xwayland. Sets WL_DISPLAY, WL_SWAYSOCK, and WL_BIN: the programs, where the user reaches them.
# With --bare, only the compositor: no programs copied, no input client.
start_sway() {
  local tool
  for tool in sway swaymsg grim python3; do
    command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/deps.sh installs it)"
  done
  WL_RUN=$(mktemp -d /tmp/tk-wayland.XXXXXX)
  if [ "$(id -u)" = 0 ]; then
    # sway will not run as root.
    sweep_stale_users
    WL_USER="tkwl$$"
    useradd --system --user-group --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin "$WL_USER" ||
      fail "cannot make the test's user $WL_USER"
    chown "$WL_USER:" "$WL_RUN"
    AS_USER=(setpriv --reuid="$WL_USER" --regid="$WL_USER" --clear-groups --)
  fi
  chmod 700 "$WL_RUN"
  cat >"$WL_RUN/config" <<CONF
output HEADLESS-1 resolution ${WL_OUTPUT_W}x${WL_OUTPUT_H} position 0 0 scale 1
xwayland disable
focus_follows_mouse no
default_border none
default_floating_border none
for_window [title=".*"] floating enable, border none
# The pointer is drawn into the frames grim reads: hidden soon after each move, so screenshots show the windows alone.
seat * hide_cursor 100
CONF
  WL_ENV=(WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman)
  as_user_bg sway -c "$WL_RUN/config" >"$E2E_TMP/sway.log" 2>&1
  WL_SWAY_PID=$!
  E2E_PIDS+=("$WL_SWAY_PID")
  WL_ENV=()
  local deadline=$((SECONDS + 20)) sock=""
  while [ $SECONDS -lt $deadline ]; do
    sock=$(cd "$WL_RUN" && ls sway-ipc.*.sock 2>/dev/null | head -n 1 || true)
    WL_DISPLAY=$(cd "$WL_RUN" && ls -d wayland-* 2>/dev/null | grep -v '\.lock$' | head -n 1 || true)
    [ -n "$sock" ] && [ -n "$WL_DISPLAY" ] && break
    sleep 0.1
  done
  [ -n "$sock" ] && [ -n "$WL_DISPLAY" ] || fail "sway did not start: $(cat "$E2E_TMP/sway.log")"
  WL_SWAYSOCK="$WL_RUN/$sock"
  until as_user swaymsg -t get_version >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || fail "sway does not answer: $(cat "$E2E_TMP/sway.log")"
    sleep 0.1
  done
  [ "${1:-}" = --bare ] && return 0
  # The programs and the pointer run as the session's user, who may not reach the build tree: they
  # run from copies in the session's folder.
  mkdir -p "$WL_RUN/bin"
  local prog
  for prog in tileslide picjigsaw bmpshow tkdemo wl_input; do
    [ -x "$E2E_BIN/$prog" ] || fail "no $E2E_BIN/$prog: build it first"
    cp "$E2E_BIN/$prog" "$WL_RUN/bin/"
  done
  # The fixed clock the keyboard play deals from, when it is built.
  local clock="$E2E_BIN/../tests/web/libtk_fixed_clock.so"
  [ -f "$clock" ] && cp "$clock" "$WL_RUN/bin/"
  [ -n "$WL_USER" ] && chown -R "$WL_USER:" "$WL_RUN/bin"
  WL_BIN="$WL_RUN/bin"
  coproc WLP { as_user "$WL_BIN/wl_input" "$WL_OUTPUT_W" "$WL_OUTPUT_H" 2>"$E2E_TMP/wl_input.log"; }
  WL_POINTER_PID=$WLP_PID
  # Input sent while the compositor is still adding a new device to its seat can be lost: programs
  # start only once sway lists both of ours, so their seats have a pointer and a keyboard from the start.
  deadline=$((SECONDS + 10))
  until as_user swaymsg -r -t get_inputs 2>/dev/null | python3 -c '
import json, sys
# sway 1.7 names them "0:0:virtual_pointer", 1.10 "0:0:wlr_virtual_pointer_v1".
inputs = [(i["identifier"], i["type"]) for i in json.load(sys.stdin)]
have = lambda name, kind: any(name in ident and t == kind for ident, t in inputs)
sys.exit(not (have("virtual_pointer", "pointer") and have("virtual_keyboard", "keyboard")))'; do
    [ $SECONDS -lt $deadline ] || fail "sway never listed the virtual pointer and keyboard: $(cat "$E2E_TMP/wl_input.log")"
    sleep 0.1
  done
}

# Starts a program as the session's user; pid in $APP_PID, output in $E2E_TMP/app.log.
start_wayland_app() {
  as_user_bg "$@" >"$E2E_TMP/app.log" 2>&1
  APP_PID=$!
  E2E_PIDS+=("$APP_PID")
}

# Prints "x y width height" of the newest mapped window titled exactly $1, waiting up to $2 s (20).
wayland_window() {
  local title="$1" timeout="${2:-20}" found=""
  local deadline=$((SECONDS + timeout))
  while [ $SECONDS -lt $deadline ]; do
    found=$(as_user swaymsg -r -t get_tree 2>/dev/null | python3 -c '
import json, sys
title = sys.argv[1]
found = []
def walk(n):
    for c in n.get("nodes", []) + n.get("floating_nodes", []):
        if c.get("pid") and c.get("name") == title and c.get("visible", True):
            r = c["rect"]
            found.append((c["id"], r["x"], r["y"], r["width"], r["height"]))
        walk(c)
walk(json.load(sys.stdin))
if found:
    print(*max(found)[1:])
' "$title" || true)
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  fail "no Wayland window titled '$title' after ${timeout}s"
}

# Waits until no window titled $1 is left.
wayland_window_gone() {
  local deadline=$((SECONDS + ${2:-10}))
  while [ $SECONDS -lt $deadline ]; do
    as_user swaymsg -r -t get_tree | grep -q "\"name\": \"$1\"" || return 0
    sleep 0.1
  done
  fail "window '$1' still open"
}

# The output's scale: logical units (window places, pointer positions) to its pixels.
WL_SCALE=1
set_output_scale() {
  as_user swaymsg output HEADLESS-1 scale "$1" >/dev/null || fail "sway would not set the output's scale to $1"
  WL_SCALE=$1
}

# grim's picture of the rectangle "x y width height" ($1, logical units) as PNG $2, one pixel per
# logical pixel: at a scale above 1 it must show each as a whole block of one colour, and one pixel of
# each block is kept. A frame that is not whole blocks (the compositor can show one stretched while the
# window catches up with a new scale) makes it return 1 with the reason in WL_SHOT_WHY, so that callers
# waiting for a picture try again.
wayland_shot() {
  local x y w h s=$WL_SCALE
  read -r x y w h <<<"$1"
  # The whole output, cut here: a region capture can come back with a stale frame.
  as_user grim -t ppm - >"$E2E_TMP/screen.ppm" || fail "grim could not take a screenshot"
  convert "$E2E_TMP/screen.ppm" -crop "$((w * s))x$((h * s))+$((x * s))+$((y * s))" +repage "$E2E_TMP/raw.png"
  if [ "$s" = 1 ]; then
    mv "$E2E_TMP/raw.png" "$2"
    return
  fi
  convert "$E2E_TMP/raw.png" -sample "${w}x$h!" "$2"
  convert "$2" -sample "$((w * s))x$((h * s))!" "$E2E_TMP/blocks.png"
  local n
  n=$(differing_pixels "$E2E_TMP/raw.png" "$E2E_TMP/blocks.png")
  WL_SHOT_WHY="at scale $s the window is not whole ${s}x$s blocks: $n pixels differ"
  [ "$n" = 0 ]
}

# One input command (see wl_input.c), sent once the compositor has handled the last.
pointer() {
  local reply=""
  echo "$*" >&"${WLP[1]}" || fail "the input client has gone: $(cat "$E2E_TMP/wl_input.log")"
  read -r -t 10 reply <&"${WLP[0]}" || true
  [ "$reply" = ok ] || fail "pointer command '$*' gave '$reply': $(cat "$E2E_TMP/wl_input.log")"
}

# Pointer actions in the client coordinates of the window at "x y width height" ($1).
wl_move() { local x y _; read -r x y _ <<<"$1"; pointer move $(((x + $2) * WL_SCALE)) $(((y + $3) * WL_SCALE)); }
wl_glide() {  # from ($2, $3) to ($4, $5) in $6 steps (10)
  local steps="${6:-10}" i
  for ((i = 1; i <= steps; i++)); do wl_move "$1" $(($2 + ($4 - $2) * i / steps)) $(($3 + ($5 - $3) * i / steps)); done
}
wl_click() { wl_move "$1" "$2" "$3"; pointer down 1; pointer up 1; }
# Keys by keysym name ("Left", "shift+Tab"), each pressed and released, to the focused window.
wl_key() { local k; for k in "$@"; do pointer key "$k"; done; }

# Asks the window titled $1 to close, as its close control would.
wayland_close() { as_user swaymsg "[title=\"^$1\$\"] kill" >/dev/null || fail "cannot close '$1'"; }
