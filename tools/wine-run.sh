#!/bin/sh
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# wine-run.sh PREFIX PROGRAM.exe [ARGS...]: runs a program of the Windows build under Wine,
# quietly, in the Wine prefix PREFIX (created on first use, once, even when CTest starts many
# programs at the same time). The program's exit code is ours. No display, except the one
# named in DAT_WINE_DISPLAY (tools/test-windows.sh starts one for the window's tests).
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
# No Mono or Gecko installer: the programs are plain console programs.
export WINEDLLOVERRIDES="mscoree=;mshtml="
export WINELOADER=/usr/lib/wine/wine64
unset DISPLAY WAYLAND_DISPLAY
if [ -n "${DAT_WINE_DISPLAY:-}" ]; then
  export DISPLAY="$DAT_WINE_DISPLAY"
fi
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
