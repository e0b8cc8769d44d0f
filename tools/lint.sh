#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The style gates: every tracked C++ file as clang-format lays it out, and, given a build
# folder with compile_commands.json, no clang-tidy finding of the checks in .clang-tidy.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-}

files=$(git ls-files '*.cpp' '*.h')
echo "clang-format: $(echo "$files" | wc -l) files"
# shellcheck disable=SC2086
clang-format --dry-run --Werror $files

if [ -n "$build_dir" ]; then
  sources=$(git ls-files '*.cpp' | grep -E '^(platform|codec|document|ui|app|cli|tests|bench|fuzz)/')
  echo "clang-tidy: $(echo "$sources" | wc -l) files"
  # shellcheck disable=SC2086
  run-clang-tidy -p "$build_dir" -quiet -j "$(nproc)" $sources >"$build_dir/clang-tidy.log" 2>&1 ||
    { grep -E 'warning:|error:' "$build_dir/clang-tidy.log" | sort -u | head -50; exit 1; }
  if grep -qE '(warning|error):' "$build_dir/clang-tidy.log"; then
    grep -E 'warning:|error:' "$build_dir/clang-tidy.log" | sort -u | head -50
    exit 1
  fi
fi
echo "style: clean"
