#!/usr/bin/env bash
# Builds NorvCli twice and runs every test in both: the checked build (the i386 program that
# administrators get, its tests started through the i386 launcher where the kernel needs one),
# then the AddressSanitizer + UndefinedBehaviorSanitizer build (native x86-64, compiled by clang).
# Installs missing dependencies first, checks the layout of the sources, and runs the README's
# examples on the checked build.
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
  local tree=$1 type=$2
  shift 2
  # Line tables only: reports keep file and line, and the compile is far lighter.
  cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DNORVCLI_WERROR=ON -DNORVCLI_LINE_TABLES=ON "$@" >/dev/null
  cmake --build "$tree" -j "$jobs"
}

run_tests() {
  (cd "$1" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

phase "set-up" bash scripts/setup.sh
phase "layout check" bash scripts/format-check.sh
phase "Debug build" build_tree build/debug Debug

# The README check runs its examples one after another on the checked build: it takes one core
# at a time, so it runs beside the tests instead of after them.
# It runs in a process group of its own, so that a failed phase stops it with every program it
# started instead of leaving them running after this script.
readme_log=$(mktemp)
readme_pid=''
trap '[ -n "$readme_pid" ] && kill -- -"$readme_pid" 2>/dev/null; rm -f "$readme_log"' EXIT
# shellcheck disable=SC2016 # expanded by the inner shell
setsid bash -c 'start=$SECONDS
  status=0
  bash scripts/readme-check.sh || status=$?
  echo "== README check (beside the tests): $((SECONDS - start)) s"
  exit $status' >"$readme_log" 2>&1 &
readme_pid=$!

phase "Debug tests" run_tests build/debug
# Clang's sanitizers start a process in about half the page faults of GCC's, and it compiles the
# sanitized tests in half the time: the sanitizer build is clang's (the README says why).
phase "Sanitize build" build_tree build/sanitize Sanitize -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
phase "Sanitize tests" run_tests build/sanitize
readme_status=0
wait "$readme_pid" || readme_status=$?
readme_pid=''
cat "$readme_log"
echo "== all builds and tests: $((SECONDS - total)) s"
exit $readme_status
