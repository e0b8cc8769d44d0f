#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-package.sh BUILD_DIR PACKAGE_DIR: checks the Debian packages that `make package` made
# in PACKAGE_DIR from the build in BUILD_DIR.
# lintian must report no error (its warnings and notes are printed); the launcher must pass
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
lintian --fail-on error --info "${debs[@]}"
echo "== desktop-file-validate app/org.tarnwick.datmanager.desktop"
desktop-file-validate app/org.tarnwick.datmanager.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net --strict "$build_dir/packaging/org.tarnwick.datmanager.metainfo.xml"
