#!/usr/bin/env bash
# tests/e2e/wayland_log.sh: a WAYLAND_DEBUG log read in libwayland's old form ("wl_display@1", up to
# 1.22) and its new one ("{queue} wl_display#1", 1.23 on): a clean conversation passes, a protocol error
# is found, and a log that is no debug log at all is not taken for a clean one.
set -euo pipefail
source "$(dirname "$0")/../e2e/wayland_log.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

old_start='[ 101.500]  -> wl_display@1.get_registry(new id wl_registry@2)
[ 101.620] wl_registry@2.global(1, "wl_compositor", 6)
[ 102.010]  -> wl_subcompositor@5.get_subsurface(new id wl_subsurface@17, wl_surface@16, wl_surface@3)
[ 102.300]  -> wl_shm_pool@9.create_buffer(new id wl_buffer@12, 0, 540, 522, 2160, 1)'
new_start='[ 101.500] {Default Queue}  -> wl_display#1.get_registry(new id wl_registry#2)
[ 101.620] {Default Queue} wl_registry#2.global(1, "wl_compositor", 6)
[ 102.010] {Default Queue}  -> wl_subcompositor#5.get_subsurface(new id wl_subsurface#17, wl_surface#16, wl_surface#3)
[ 102.300] {Default Queue}  -> wl_shm_pool#9.create_buffer(new id wl_buffer#12, 0, 540, 522, 2160, 1)'
old_error='[ 103.000] wl_display@1.error(wl_surface@3, 2, "buffer size is not divisible by scale")'
new_error='[ 103.000] {Display Queue} wl_display#1.error(wl_surface#3, 2, "buffer size is not divisible by scale")'

# name | log | the problem's first words ("" for none)
check() {
  local name="$1" log="$2" wanted="$3" got
  printf '%s\n' "$log" >"$work/$name.log"
  got=$(wl_log_problem "$work/$name.log")
  if [ "${got:0:${#wanted}}" != "$wanted" ] || { [ -z "$wanted" ] && [ -n "$got" ]; }; then
    echo "FAIL: $name: got '$got', wanted '$wanted...'" >&2
    failures=$((failures + 1))
  fi
}
check old-clean "$old_start" ""
check new-clean "$new_start" ""
check old-error "$old_start
$old_error" "a protocol error: [ 103.000] wl_display@1.error"
check new-error "$new_start
$new_error" "a protocol error: [ 103.000] {Display Queue} wl_display#1.error"
check no-debug-log "the program's own line only" "no Wayland debug log"
check empty "" "no Wayland debug log"

# The messages the tests look for, in both forms; an argument list that differs is not taken.
printf '%s\n' "$old_start" >"$work/old.log"
printf '%s\n' "$new_start" >"$work/new.log"
for form in old new; do
  wl_log_has "$work/$form.log" wl_subcompositor get_subsurface || { echo "FAIL: $form: no get_subsurface" >&2; failures=$((failures + 1)); }
  wl_log_has "$work/$form.log" wl_shm_pool create_buffer "new id wl_buffer$WL_ID[0-9]+, 0, 540, 522, 2160, 1" ||
    { echo "FAIL: $form: no 540 x 522 buffer" >&2; failures=$((failures + 1)); }
  ! wl_log_has "$work/$form.log" wl_shm_pool create_buffer "new id wl_buffer$WL_ID[0-9]+, 0, 541, 522, 2164, 1" ||
    { echo "FAIL: $form: a buffer of 541 x 522 found" >&2; failures=$((failures + 1)); }
done

[ "$failures" -eq 0 ] || exit 1
echo "ok"
