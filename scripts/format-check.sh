#!/usr/bin/env bash
# Checks that every C++ source of the tree is laid out as .clang-format says; with --fix, lays
# them out. Generated files live in the build tree and are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=(--dry-run --Werror)
[ "${1:-}" = --fix ] && mode=(-i)
git ls-files -z '*.cpp' '*.h' | xargs -0 -P "$(nproc)" -n 16 clang-format "${mode[@]}"
