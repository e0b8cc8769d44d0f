#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# test-windows.sh BUILD_DIR JOBS: runs every test of the Windows build under Wine. The Wine
# prefix lives in the build folder and is made once (the first run takes a few seconds more).
# One wineserver, with Wine's own background services, stays up for the whole run, so that
# each test program starts quickly; the services are started before CTest, with their output
# going nowhere, because a service started by a test would hold that test's output open and
# CTest would wait for it. The server and its services are ended when the run ends.
set -euo pipefail
build_dir=$(cd "${1:?usage: test-windows.sh BUILD_DIR JOBS}" && pwd)
jobs=${2:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
prefix="$build_dir/wine-prefix"
datpack="$build_dir/bin/datpack.exe"
export WINEPREFIX="$prefix"

# Creates the prefix when there is none; then waits for that server to end.
"$here/wine-run.sh" "$prefix" "$datpack" --version >/dev/null 2>&1
/usr/lib/wine/wineserver -w
/usr/lib/wine/wineserver -p
trap '/usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
"$here/wine-run.sh" "$prefix" "$datpack" --version >/dev/null 2>&1 </dev/null
# Under heavy load Wine now and then fails to start a program at all (it exits at once, with no
# output); a test that fails is run once more, so that only a test that fails twice fails the
# run. The Linux builds run every test once.
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs" --repeat until-pass:2
