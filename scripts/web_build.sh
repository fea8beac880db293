#!/usr/bin/env bash
# Builds the browser site (build-web/site) and the toolkit tests for node, installing what is missing.
# `--site-only` leaves the tests out.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/web_deps.sh
jobs=2
targets=()
[ "${1:-}" = "--site-only" ] && targets=(--target site)
cmake --preset web >/dev/null
NODE_PATH=/usr/share/nodejs cmake --build --preset web -j"$jobs" "${targets[@]}"
[ "${1:-}" = "--site-only" ] || NODE_PATH=/usr/share/nodejs cmake --build --preset web -j"$jobs" --target node_tests
