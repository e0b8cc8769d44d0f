#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# test-windows.sh BUILD_DIR JOBS: runs every test of the Windows build under Wine. The Wine
# prefix lives in the build folder and is made once (the first run takes a few seconds more).
# One wineserver, with Wine's own background services, stays up for the whole run, so that
# each test program starts quickly; the services are started before CTest, with their output
# going nowhere, because a service started by a test would hold that test's output open and
# CTest would wait for it. The server and its services are ended when the run ends.
# The window's tests (tests/win32) start datmanager.exe and need a display: an Xvfb of the
# run's own, on a display number nobody uses, named to Wine in DAT_WINE_DISPLAY. Without Xvfb
# those tests skip themselves.
set -euo pipefail
build_dir=$(cd "${1:?usage: test-windows.sh BUILD_DIR JOBS}" && pwd)
jobs=${2:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
prefix="$build_dir/wine-prefix"
datpack="$build_dir/bin/datpack.exe"
export WINEPREFIX="$prefix"

xvfb_pid=""
finish() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap finish EXIT
if command -v Xvfb >/dev/null; then
  display=99
  while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
    display=$((display + 1))
  done
  Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display}" ] && break; sleep 0.1; done
  export DAT_WINE_DISPLAY=":$display"
fi

# Creates the prefix when there is none; then waits for that server to end.
"$here/wine-run.sh" "$prefix" "$datpack" --version >/dev/null 2>&1
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p
"$here/wine-run.sh" "$prefix" "$datpack" --version >/dev/null 2>&1 </dev/null
# Under heavy load Wine now and then fails to start a program at all (it exits at once, with no
# output); a test that fails is run once more, so that only a test that fails twice fails the
# run. The Linux builds run every test once.
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --repeat until-pass:2
