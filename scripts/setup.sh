#!/usr/bin/env bash
# Installs everything NorvCli needs to build and test on a fresh Debian machine.
# Safe to run again: it only calls apt-get when something is missing.
set -euo pipefail

# bsdutils gives `script`, the pseudo-terminal the progress-display tests run the tool on, and
# ncurses-base the xterm description they set; clang-format checks the layout .clang-format sets.
# The product and its checked build are i386; the sanitizer build is native x86-64, compiled by
# clang with its sanitizer runtimes, and links the amd64 ncurses and GoogleTest (named with their
# architecture: either one alone would otherwise count as installed).
packages=(cmake ninja-build g++ g++-multilib flex bison pkg-config bsdutils ncurses-base
          libncurses-dev:i386 libgtest-dev:i386 libncurses-dev:amd64 libgtest-dev:amd64
          nlohmann-json3-dev qemu-user-static clang-format clang libclang-rt-dev)

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ "${#missing[@]}" -gt 0 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif [ -n "${need_update:-}" ]; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
