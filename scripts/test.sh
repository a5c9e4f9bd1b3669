#!/usr/bin/env bash
# Builds NorvCli twice and runs every test in both: the checked build (the i386 program that
# administrators get, its tests started through the i386 launcher where the kernel needs one),
# then the AddressSanitizer + UndefinedBehaviorSanitizer build. Installs missing dependencies
# first and checks the layout of the sources.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
total=$SECONDS

# Each phase says how long it took, so that a slow machine shows where its time went.
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}

build_tree() {
  # Line tables only: reports keep file and line, and the compile is far lighter.
  cmake -S . -B "$1" -G Ninja -DCMAKE_BUILD_TYPE="$2" -DNORVCLI_WERROR=ON -DNORVCLI_LINE_TABLES=ON >/dev/null
  cmake --build "$1" -j "$jobs"
}

run_tests() {
  (cd "$1" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

phase "set-up" bash scripts/setup.sh
phase "layout check" bash scripts/format-check.sh
phase "Debug build" build_tree build/debug Debug
phase "Debug tests" run_tests build/debug
phase "Sanitize build" build_tree build/sanitize Sanitize
phase "Sanitize tests" run_tests build/sanitize
echo "== all builds and tests: $((SECONDS - total)) s"
