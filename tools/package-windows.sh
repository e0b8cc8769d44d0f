#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# package-windows.sh BUILD_DIR: the zip for Windows users, BUILD_DIR/datmanager-VERSION-
# windows-x64.zip, from the programs of the Windows build: datmanager.exe and datpack.exe
# stripped (both are linked statically, so no DLL goes with them), the web version in one
# file (datmanager.html, from make web), README.txt, LICENSE.txt and THIRD-PARTY.txt (the
# licences of the code of others compiled in) with Windows line ends. Each program is checked before it goes in: it must import no MinGW
# DLL and must carry its version resource.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: package-windows.sh BUILD_DIR}" && pwd)
version=$(sed -n 's/^project(TarnwickDatManager VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[ -n "$version" ] || { echo "package-windows.sh: no version in CMakeLists.txt" >&2; exit 1; }
name="datmanager-$version-windows-x64"
zip_path="$build/$name.zip"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir "$stage/$name"

for program in datmanager datpack; do
  x86_64-w64-mingw32-strip -o "$stage/$name/$program.exe" "$build/bin/$program.exe"
  # Only system DLLs: nothing of MinGW's runtime (libstdc++, libgcc, libwinpthread).
  if x86_64-w64-mingw32-objdump -p "$stage/$name/$program.exe" | grep -i "DLL Name" |
      grep -iE "libstdc|libgcc|libwinpthread|mingw"; then
    echo "package-windows.sh: $program.exe needs a MinGW DLL" >&2
    exit 1
  fi
  strings -el "$stage/$name/$program.exe" | grep -qx ProductVersion ||
    { echo "package-windows.sh: $program.exe has no version resource" >&2; exit 1; }
done

# Windows line ends: every "\n" as "\r\n".
sed "s/@VERSION@/$version/" "$root/packaging/windows/README.txt" | sed 's/$/\r/' \
  >"$stage/$name/README.txt"
sed 's/$/\r/' "$root/LICENSE" >"$stage/$name/LICENSE.txt"
sed 's/$/\r/' "$root/packaging/windows/THIRD-PARTY.txt" >"$stage/$name/THIRD-PARTY.txt"
# The web version in one file, for a browser on any machine (make web writes it).
page="$root/build-web/single/datmanager.html"
[ -f "$page" ] || { echo "package-windows.sh: no $page; run make web first" >&2; exit 1; }
cp "$page" "$stage/$name/datmanager.html"

rm -f "$zip_path"
(cd "$stage" && zip -q -X -r "$zip_path" "$name")
echo "$zip_path"
unzip -l "$zip_path"
