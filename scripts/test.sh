#!/usr/bin/env bash
# Builds NorvCli twice (checked build, then AddressSanitizer + UndefinedBehaviorSanitizer)
# and runs every test in both. Installs missing dependencies first and checks the layout of the sources.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/format-check.sh
jobs=$(nproc)

# Each phase says how long it took, so that a slow machine shows where its time went.
run_suite() {
  local dir=$1 type=$2 start=$SECONDS
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" -DNORVCLI_WERROR=ON >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $type build: $((SECONDS - start)) s"
  start=$SECONDS
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
  echo "== $type tests: $((SECONDS - start)) s"
}

run_suite build/debug Debug
run_suite build/sanitize Sanitize
