#!/usr/bin/env bash
# Pillow (python3-pil) on the decode benchmark's files, each against a memcpy of its output bytes, with
# every malloc given huge pages as in the decode benchmark's equal-memory run; compare its ratios with
# the "decode ... / memcpy of its output" rows. Prints rows for bench/bench_table.py (bench/README.md).
#
# usage: bench/pillow_decode.sh [BUILD_DIR]   (default: $BUILD_DIR, else build)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${BUILD_DIR:-$here/build}}"
# Debian's own interpreter, the one python3-pil installs for.
python=/usr/bin/python3
[ -x "$python" ] || python=python3
if ! "$python" -c 'import PIL' 2>/dev/null; then
  echo "Pillow is not installed (python3-pil): not measured."
  exit 0
fi
[ -x "$build/bin/bmp_decode_bench" ] || { echo "pillow_decode.sh needs $build/bin/bmp_decode_bench." >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bin/bmp_decode_bench" --write-files "$work"
GLIBC_TUNABLES=glibc.malloc.hugetlb=1 "$python" "$here/bench/pillow_decode.py" "$work" 5
