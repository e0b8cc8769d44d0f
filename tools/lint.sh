#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# lint.sh [BUILD_DIR]: the style gates. Every tracked C++ file as clang-format lays it out, and,
# given a build folder with compile_commands.json, no clang-tidy finding of the checks in
# .clang-tidy in any of our sources that the build compiles.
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

if [ -n "$build_dir" ]; then
  # The compiled units that hold our sources: a source itself, or the unity batch that includes
  # it (generated code such as moc's is not ours to check). Printed as anchored patterns, since
  # run-clang-tidy takes regular expressions; the count of sources they cover goes to a file.
  # shellcheck disable=SC2016
  pick_units='
import json, os, re, subprocess, sys
build = sys.argv[1]
listed = subprocess.run(["git", "ls-files", "*.cpp"], capture_output=True, text=True,
                        check=True).stdout.split()
ours = {os.path.realpath(f) for f in listed
        if re.match(r"(platform|codec|document|window|ui|win32|app|cli|tests|bench|fuzz)/", f)}
units, covered = set(), set()
with open(os.path.join(build, "compile_commands.json")) as db:
    for entry in json.load(db):
        unit = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if unit in ours:
            units.add(unit)
            covered.add(unit)
        elif re.search(r"/Unity/unity_[^/]*\.cxx$", unit):
            with open(unit) as batch:
                included = set(re.findall(r"^#include \"(.*)\"$", batch.read(), re.M))
            included = {os.path.realpath(f) for f in included} & ours
            if included:
                units.add(unit)
                covered |= included
for unit in sorted(units):
    print("^" + re.escape(unit) + "$")
with open(sys.argv[2], "w") as count:
    print(len(covered), file=count)
'
  rm -f "$build_dir/lint-sources.txt"
  mapfile -t units < <(python3 -c "$pick_units" "$build_dir" "$build_dir/lint-sources.txt")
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
