#!/bin/sh
# SPDX-License-Identifier: MIT
# wine-run.sh PREFIX PROGRAM.exe [ARGS...]: runs a program of the Windows build under Wine,
# quietly and without a display, in the Wine prefix PREFIX (created on first use, once, even
# when CTest starts many programs at the same time). The program's exit code is ours.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer: the programs are plain console programs.
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINELOADER=/usr/lib/wine/wine64
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$prefix/system.reg" ]; then
      "$WINELOADER" wineboot --init >/dev/null 2>&1
      /usr/lib/wine/wineserver -w
    fi
  ) 9>"$prefix.lock"
fi
exec "$WINELOADER" "$@"
