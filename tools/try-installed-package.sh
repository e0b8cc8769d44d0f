#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# try-installed-package.sh PACKAGE_DIR: installs the packages that `make package` put there as
# a user would (apt-get install ./*.deb, through sudo when not root), runs the installed
# datpack on a small DAT file of its own making (create, test, list, extract, and the
# extracted files must equal the inputs), and removes both packages again, even on failure.
set -euo pipefail
package_dir=$(cd "${1:?usage: try-installed-package.sh PACKAGE_DIR}" && pwd)
sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
work=$(mktemp -d)
remove() {
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y datmanager datpack >/dev/null
  rm -rf "$work"
}
trap remove EXIT

DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y "$package_dir"/*.deb
for program in /usr/bin/datpack /usr/bin/datmanager; do
  [ -x "$program" ] || { echo "$program is not installed" >&2; exit 1; }
done
/usr/bin/datpack --version
# The window's program answers --version without a display.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb /usr/bin/datmanager --version
for page in datpack datmanager; do
  [ -f "/usr/share/man/man1/$page.1.gz" ] || { echo "no manual page $page.1.gz" >&2; exit 1; }
done
for size in 16 22 24 32 48 64 128 256; do
  icon="/usr/share/icons/hicolor/${size}x${size}/apps/datmanager.png"
  [ -f "$icon" ] || { echo "no icon $icon" >&2; exit 1; }
done

cd "$work"
seq 1 1000 >numbers.txt
printf 'plain text, repeated, repeated, repeated\n%.0s' $(seq 50) >text.txt
/usr/bin/datpack create pack.dat numbers.txt text.txt
/usr/bin/datpack test pack.dat
listing=$(/usr/bin/datpack list pack.dat)
echo "$listing"
expected=$'#01: Unknown File Type (Size: 3893)\n#02: Unknown File Type (Size: 2050)'
[ "$listing" = "$expected" ] || { echo "unexpected listing" >&2; exit 1; }
/usr/bin/datpack extract pack.dat
cmp numbers.txt pack00
cmp text.txt pack01
echo "installed datpack: create, test, list and extract round trip passed"
