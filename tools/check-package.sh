#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check-package.sh BUILD_DIR: checks the Debian packages that `make package` built there.
# lintian must report no error (its warnings and notes are printed); the launcher must pass
# desktop-file-validate and the AppStream metadata `appstreamcli validate` without network,
# strictly (any issue above pedantic fails).
set -euo pipefail
build_dir=${1:-build-package}
cd "$(dirname "$0")/.."

shopt -s nullglob
debs=("$build_dir"/*.deb)
[ ${#debs[@]} -eq 2 ] || { echo "expected 2 packages in $build_dir, found ${#debs[@]}" >&2; exit 1; }
echo "== lintian ${debs[*]}"
lintian --fail-on error --info "${debs[@]}"
echo "== desktop-file-validate app/org.tarnwick.datmanager.desktop"
desktop-file-validate app/org.tarnwick.datmanager.desktop
echo "== appstreamcli validate"
appstreamcli validate --no-net --strict "$build_dir/packaging/org.tarnwick.datmanager.metainfo.xml"
