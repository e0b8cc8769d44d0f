#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# check-package.sh BUILD_DIR PACKAGE_DIR: checks the Debian packages that `make package` made
# in PACKAGE_DIR from the build in BUILD_DIR.
# lintian must report no error and no warning (its notes are printed); the control fields name
# the project (Maintainer, Homepage) and datmanager recommends datpack; the launcher must pass
# desktop-file-validate and the AppStream metadata `appstreamcli validate` without network,
# strictly (any issue above pedantic fails).
set -euo pipefail
build_dir=${1:?usage: check-package.sh BUILD_DIR PACKAGE_DIR}
package_dir=${2:?usage: check-package.sh BUILD_DIR PACKAGE_DIR}
cd "$(dirname "$0")/.."

shopt -s nullglob
debs=("$package_dir"/*.deb)
if [ ${#debs[@]} -ne 2 ]; then
  echo "expected 2 packages in $package_dir, found ${#debs[@]}" >&2
  exit 1
fi
echo "== lintian ${debs[*]}"
lintian --fail-on error,warning --info "${debs[@]}"
echo "== control fields"
for deb in "${debs[@]}"; do
  for field in Maintainer Homepage; do
    value=$(dpkg-deb --field "$deb" "$field")
    case $value in
      "" | *noreply*) echo "$deb: no real $field field ($value)" >&2; exit 1 ;;
    esac
  done
done
datmanager_deb=$(printf '%s\n' "${debs[@]}" | grep '/datmanager_')
[ "$(dpkg-deb --field "$datmanager_deb" Recommends)" = datpack ] ||
  { echo "$datmanager_deb does not recommend datpack" >&2; exit 1; }
# Each package's copyright file names the code compiled into it with its licence.
for deb in "${debs[@]}"; do
  copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO --wildcards './usr/share/doc/*/copyright')
  for licence in "License: Expat" "License: BSD-3-clause"; do
    grep -qx "$licence" <<<"$copyright" || { echo "$deb: copyright lacks $licence" >&2; exit 1; }
  done
done
echo "== desktop-file-validate app/org.tarnwick.datmanager.desktop"
desktop-file-validate app/org.tarnwick.datmanager.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net --strict "$build_dir/packaging/org.tarnwick.datmanager.metainfo.xml"
