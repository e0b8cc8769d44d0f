#!/usr/bin/env bash
# Runs the codec benchmarks of BUILD_DIR (built by `make bench`) once and prints their table.
set -euo pipefail
build_dir=${1:-build}
cmake --build "$build_dir" --target codec_bench
echo "machine: $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
"$build_dir/bench/codec_bench" --benchmark_min_time=0.2
