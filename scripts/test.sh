#!/usr/bin/env bash
# Builds and runs every test: sanitizer build, a bounded fuzz run, the browser build, then the normal
# build with the end-to-end tests and the browser build's tests. The normal build's CTest summary is printed last.
# TK_TEST_SKIP="asan fuzz" leaves out the parts it names (a second release's run, where one is enough).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
skip=" ${TK_TEST_SKIP:-} "
part_started=$SECONDS
part() {
  [ "$part_started" = "$SECONDS" ] || echo "   ($((SECONDS - part_started)) s)"
  part_started=$SECONDS
  echo "== $*"
}

if [[ "$skip" != *" asan "* ]]; then
  part "ASan + UBSan build and tests"
  cmake --preset asan >/dev/null
  cmake --build --preset asan
  (cd build-asan && ctest --output-on-failure -LE 'e2e|bench|install' -j"$jobs")
fi

if [[ "$skip" != *" fuzz "* ]]; then
  part "Fuzz build and a bounded fuzz run"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz
  bash scripts/fuzz.sh "${FUZZ_SECONDS:-60}"
fi

part "Browser build: the site and the toolkit tests for node (run below, label web)"
bash scripts/web_build.sh

part "Normal build and all tests"
cmake --preset default >/dev/null
cmake --build --preset default
(cd build && ctest --output-on-failure -j"$jobs")
part "done"
