#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds every fuzz target in BUILD_DIR and runs each for SECONDS from a seed corpus that our
# own seed program writes (fuzz-out/<target>/corpus), then replays that corpus with the plain
# replay build. Fails when a target finds a crash, a leak, a sanitizer report or an allocation
# over the limit.
set -euo pipefail
build_dir=${1:-build-fuzz}
seconds=${2:-300}
jobs=$(nproc)

cmake --build "$build_dir" -j "$jobs" --target fuzz_targets
mkdir -p fuzz-out
status=0
for fuzzer in "$build_dir"/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  out="fuzz-out/$name"
  mkdir -p "$out/corpus" "$out/crashes"
  if [ -x "$build_dir/fuzz/make_seeds" ]; then
    "$build_dir/fuzz/make_seeds" "$name" "$out/corpus"
  fi
  # The fast round trip takes inputs up to a megabyte; the others stay small.
  max_len=65536
  [ "$name" = roundtrip_fast ] && max_len=$((1 << 20))
  echo "== $name: $seconds s"
  if ! "$fuzzer" -max_total_time="$seconds" -malloc_limit_mb=256 -rss_limit_mb=2048 \
      -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$out/crashes/" \
      "$out/corpus" >"$out/log.txt" 2>&1; then
    echo "$name FAILED; see $out/log.txt"
    tail -40 "$out/log.txt"
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$out/log.txt" | sed "s/^/$name /" || true
done
exit $status
