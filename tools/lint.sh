#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# lint.sh [BUILD_DIR]: the style gates. Every tracked C++ file as clang-format lays it out, every
# file with its copyright and licence (reuse lint), every shell script without a shellcheck
# finding, the page's JavaScript without an ESLint finding,
# and, given a build folder with
# compile_commands.json, no clang-tidy finding of the checks in .clang-tidy in any of our
# sources that the build compiles.
# A unity build compiles a target's sources in batches, each batch one generated file that
# includes them. clang-tidy then runs once per batch and reports, through the header filter of
# .clang-tidy, the findings in every source the batch includes: each source is still checked
# once, and the big headers its batch shares (Qt, CLI11, GoogleTest) are analysed once per
# batch instead of once per source.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-}

mapfile -t files < <(git ls-files '*.cpp' '*.h')
echo "clang-format: ${#files[@]} files"
clang-format --dry-run --Werror "${files[@]}"

# Every file says who holds its copyright and under which licence (the REUSE rules): in its
# own header, or in .reuse/dep5 for the files that hold no comments.
echo "reuse lint"
if ! reuse lint --quiet; then
  reuse lint | tail -40
  exit 1
fi

# Every shell script, the CI script and the bash completion among them.
mapfile -t scripts < <(git ls-files '*.sh' .ci/run cli/datpack.bash-completion)
echo "shellcheck: ${#scripts[@]} files"
shellcheck "${scripts[@]}"

# The page's JavaScript, with the rules of web/eslint.config.js (ESLint from web/node_modules,
# which `make web-modules` installs).
echo "eslint: web/"
(cd web && node_modules/.bin/eslint --max-warnings 0 .)

if [ -n "$build_dir" ]; then
  rm -f "$build_dir/lint-sources.txt"
  # The compiled units that hold our sources (tools/lint_units.py), and how many sources they
  # cover.
  mapfile -t units < <(python3 tools/lint_units.py "$build_dir" "$build_dir/lint-sources.txt")
  if [ ! -s "$build_dir/lint-sources.txt" ] || [ ${#units[@]} -eq 0 ]; then
    echo "no sources of ours found in $build_dir/compile_commands.json" >&2
    exit 1
  fi
  echo "clang-tidy: $(cat "$build_dir/lint-sources.txt") files in ${#units[@]} units"
  run-clang-tidy -p "$build_dir" -quiet -j "$(nproc)" "${units[@]}" >"$build_dir/clang-tidy.log" 2>&1 ||
    { grep -E 'warning:|error:' "$build_dir/clang-tidy.log" | sort -u | head -50; exit 1; }
  if grep -qE '(warning|error):' "$build_dir/clang-tidy.log"; then
    grep -E 'warning:|error:' "$build_dir/clang-tidy.log" | sort -u | head -50
    exit 1
  fi
fi
echo "style: clean"
