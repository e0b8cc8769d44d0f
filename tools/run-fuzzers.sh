#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# run-fuzzers.sh BUILD_DIR SECONDS JOBS: builds every fuzz target in BUILD_DIR and runs each for
# SECONDS, JOBS targets at a time (each target runs on one core), from a seed corpus that our
# own seed program writes to fuzz-out/<target>/corpus; the corpus grows there, for
# `make fuzz-replay`. Fails when a target finds a crash, a leak, a sanitizer report or an
# allocation over the limit.
set -euo pipefail
build_dir=${1:?usage: run-fuzzers.sh BUILD_DIR SECONDS JOBS}
seconds=${2:?usage: run-fuzzers.sh BUILD_DIR SECONDS JOBS}
jobs=${3:-$(nproc)}

cmake --build "$build_dir" -j "$jobs" --target fuzz_targets
mkdir -p fuzz-out

# fuzz NAME PROGRAM: one target's run, its output in fuzz-out/NAME/log.txt; a failure leaves
# fuzz-out/NAME/failed behind.
fuzz() {
  local name=$1 fuzzer=$2 out="fuzz-out/$1"
  # The fast round trip takes inputs up to a megabyte; the others stay small.
  local max_len=65536
  [ "$name" = roundtrip_fast ] && max_len=$((1 << 20))
  "$fuzzer" -max_total_time="$seconds" -malloc_limit_mb=256 -rss_limit_mb=2048 \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$out/crashes/" \
    "$out/corpus" >"$out/log.txt" 2>&1 || touch "$out/failed"
}

names=()
running=0
for fuzzer in "$build_dir"/fuzz/*_fuzzer; do
  name=$(basename "$fuzzer" _fuzzer)
  out="fuzz-out/$name"
  names+=("$name")
  rm -f "$out/failed"
  mkdir -p "$out/corpus" "$out/crashes"
  if [ -x "$build_dir/fuzz/make_seeds" ]; then
    "$build_dir/fuzz/make_seeds" "$name" "$out/corpus"
  fi
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  echo "== $name: $seconds s"
  fuzz "$name" "$fuzzer" &
  running=$((running + 1))
done
wait

status=0
for name in "${names[@]}"; do
  out="fuzz-out/$name"
  if [ -e "$out/failed" ]; then
    echo "$name FAILED; see $out/log.txt"
    tail -40 "$out/log.txt"
    status=1
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$out/log.txt" | sed "s/^/$name /" || true
done
exit $status
