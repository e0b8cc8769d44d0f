#!/usr/bin/env bash
# test-windows.sh BUILD_DIR JOBS: runs every test of the Windows build under Wine. The Wine
# prefix lives in the build folder and is made once (the first run takes a few seconds more);
# one wineserver stays up for the whole run, so that each test program starts quickly.
set -euo pipefail
build_dir=$(cd "${1:-build-windows}" && pwd)
jobs=${2:-$(nproc)}
here=$(cd "$(dirname "$0")" && pwd)
prefix="$build_dir/wine-prefix"

"$here/wine-run.sh" "$prefix" "$build_dir/bin/datpack.exe" --version >/dev/null
export WINEPREFIX="$prefix"
# (Already running from the first program: it stays up only a few seconds longer, which is fine.)
/usr/lib/wine/wineserver -p 2>/dev/null || true
trap 'WINEPREFIX="$prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true' EXIT
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
