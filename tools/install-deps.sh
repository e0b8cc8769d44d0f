#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# Installs the Debian packages that a step needs. Without arguments: what building, testing,
# benchmarking and fuzzing on Linux need. Each argument adds a group:
#   windows  the MinGW-w64 cross compiler and Wine, for `make test-windows`
#   package  the Debian packaging and desktop-metadata tools, for `make package`
#   web      Emscripten, Node.js with npm and Chromium, for `make web` and `make test-web`
# Does nothing when every package is already there; otherwise runs apt-get update once and
# installs only what is missing, through sudo when not root.
set -euo pipefail

packages=(
  cmake make g++ clang libclang-rt-14-dev clang-format clang-tidy
  qt6-base-dev libgl-dev
  libgtest-dev libgmock-dev libbenchmark-dev zlib1g-dev libcli11-dev nlohmann-json3-dev
  xvfb xauth x11-utils xdotool imagemagick fonts-dejavu-core time bc
  pigz zstd help2man librsvg2-bin fish zsh shellcheck reuse
)
for group in "$@"; do
  case "$group" in
    # googletest is the source package that the cross build compiles GoogleTest from.
    windows) packages+=(g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev googletest wine64 python3 zip) ;;
    package) packages+=(dpkg-dev fakeroot file lintian help2man desktop-file-utils appstream) ;;
    # A Node.js that brings its own npm (as some distributions' builds do) needs no npm package.
    web)
      packages+=(emscripten nodejs chromium)
      command -v npm >/dev/null || packages+=(npm)
      ;;
    *)
      echo "install-deps.sh: unknown group '$group' (known: windows, package, web)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing missing packages: ${missing[*]}"
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "${missing[@]}"
