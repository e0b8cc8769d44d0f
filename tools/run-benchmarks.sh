#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the codec benchmarks of BUILD_DIR (built by `make bench`) once and prints their table,
# then times whole programs on a 64 MiB level-like file: datpack create on one thread and on
# all, against gzip -1/-6 on one core and, where they are installed, pigz and zstd on all
# cores. Each program runs RUNS times (default 3), alternating, and the fastest run counts.
# Last, datpack extract of 1,000 sections of 2 KiB each into an empty folder, fastest of RUNS,
# in BUILD_DIR (a real disk, where /tmp may be in memory), since what it waits for is the disk.
set -euo pipefail
build_dir=${1:-build}
runs=${RUNS:-3}
cmake --build "$build_dir" --target codec_bench corpus_file datpack
cores=$(nproc)
echo "machine: $cores CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')"
"$build_dir/bench/codec_bench" --benchmark_min_time=0.2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
input="$work/levels-64MiB"
"$build_dir/bench/corpus_file" levels 64 "$input"
datpack=$(realpath "$build_dir/cli/datpack")

declare -A commands=(
  ["datpack create, 1 thread"]="DAT_THREADS=1 $datpack create -f $work/out.dat $input"
  ["datpack create, $cores threads"]="DAT_THREADS=$cores $datpack create -f $work/out.dat $input"
  ["datpack create, 8 threads"]="DAT_THREADS=8 $datpack create -f $work/out.dat $input"
  ["gzip -1"]="gzip -1 -c $input >$work/out.gz"
  ["gzip -6"]="gzip -6 -c $input >$work/out.gz"
)
if command -v pigz >/dev/null; then
  commands["pigz -1, $cores threads"]="pigz -1 -p $cores -c $input >$work/out.gz"
  commands["pigz -6, $cores threads"]="pigz -6 -p $cores -c $input >$work/out.gz"
fi
if command -v zstd >/dev/null; then
  commands["zstd -3, 1 thread"]="zstd -q -3 -T1 -f -c $input >$work/out.zst"
  commands["zstd -1, all threads"]="zstd -q -1 -T0 -f -c $input >$work/out.zst"
fi

declare -A best
for ((run = 0; run < runs; run++)); do
  for name in "${!commands[@]}"; do
    start=$(date +%s.%N)
    bash -c "${commands[$name]}" 2>/dev/null
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    if [ -z "${best[$name]:-}" ] || (( $(echo "$seconds < ${best[$name]}" | bc) )); then
      best[$name]=$seconds
    fi
  done
done
echo
echo "Whole programs on a 64 MiB level-like file, fastest of $runs runs ($cores cores):"
echo
echo "| program | seconds | vs gzip -1 |"
echo "|---|---:|---:|"
for name in "${!commands[@]}"; do
  printf '| %s | %.2f | %.2f |\n' "$name" "${best[$name]}" "$(echo "${best[$name]} / ${best["gzip -1"]}" | bc -l)"
done | sort
peak=$(DAT_THREADS=$cores /usr/bin/time -f '%M' "$datpack" create -f "$work/out.dat" "$input" 2>&1 >/dev/null | tail -1)
echo
echo "datpack create peak resident memory, $cores threads: $peak KiB ($(echo "scale=2; $peak * 1024 / 67108864" | bc) bytes per input byte)"

# Pinned rows, as a user with one or two cores sees them: whole processes on a 16 MiB file of
# each corpus kind, on the last core (and the last two), against gzip -1 and zstd -3 -T1 on
# that core and pigz -p 2 -6 on those two. PINNED_RUNS (default 5) alternating runs each; the
# ratio is of the medians, below 1 when datpack is faster.
pinned_runs=${PINNED_RUNS:-5}
one_core=$((cores - 1))
two_cores=$((cores >= 2 ? cores - 2 : 0)),$one_core
median_of() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
seconds_of() {
  local start
  start=$(date +%s.%N)
  bash -c "$1" >/dev/null 2>&1
  echo "$(date +%s.%N) - $start" | bc
}
echo
echo "Whole programs on 16 MiB files, pinned, medians of $pinned_runs alternating runs (load: $(cut -d' ' -f1-3 /proc/loadavg)):"
echo
echo "| file | datpack, 1 core | gzip -1 | vs gzip -1 | zstd -3 -T1 | vs zstd -3 | datpack, 2 cores | pigz -p 2 -6 | vs pigz -6 |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|"
for kind in levels text random zeros; do
  file="$work/$kind-16MiB"
  "$build_dir/bench/corpus_file" "$kind" 16 "$file"
  declare -A pinned=(
    [ours1]="taskset -c $one_core $datpack --threads 1 create -f $work/pinned.dat $file"
    [gzip1]="taskset -c $one_core gzip -1 -c $file >$work/pinned.gz"
    [zstd3]="taskset -c $one_core zstd -q -3 -T1 -f -c $file >$work/pinned.zst"
    [ours2]="taskset -c $two_cores $datpack --threads 2 create -f $work/pinned.dat $file"
    [pigz6]="taskset -c $two_cores pigz -p 2 -6 -c $file >$work/pinned.gz"
  )
  declare -A times=()
  for ((run = 0; run < pinned_runs; run++)); do
    for name in ours1 gzip1 zstd3 ours2 pigz6; do
      if [ "$name" = zstd3 ] && ! command -v zstd >/dev/null; then continue; fi
      if [ "$name" = pigz6 ] && ! command -v pigz >/dev/null; then continue; fi
      times[$name]+="$(seconds_of "${pinned[$name]}") "
    done
  done
  declare -A med=()
  for name in ours1 gzip1 zstd3 ours2 pigz6; do
    # The times are split into lines on purpose.
    # shellcheck disable=SC2086
    med[$name]=$(printf '%s\n' ${times[$name]:-0} | median_of)
  done
  ratio() { if [ "$(echo "$2 > 0" | bc)" = 1 ]; then printf '%.2f' "$(echo "$1 / $2" | bc -l)"; else echo -; fi; }
  printf '| %s | %.3f | %.3f | %s | %.3f | %s | %.3f | %.3f | %s |\n' "$kind" \
    "${med[ours1]}" "${med[gzip1]}" "$(ratio "${med[ours1]}" "${med[gzip1]}")" \
    "${med[zstd3]}" "$(ratio "${med[ours1]}" "${med[zstd3]}")" \
    "${med[ours2]}" "${med[pigz6]}" "$(ratio "${med[ours2]}" "${med[pigz6]}")"
  unset pinned times med
  rm -f "$file"
done

# Many small files: the time goes to the waits for the disk, not to the bytes.
disk_work=$(mktemp -d "$(realpath "$build_dir")/extract-bench.XXXXXX")
trap 'rm -rf "$work" "$disk_work"' EXIT
mkdir "$disk_work/in"
head -c $((1000 * 2048)) "$input" | split -b 2048 -d -a 4 - "$disk_work/in/s"
"$datpack" -q create "$disk_work/pack.dat" "$disk_work"/in/*
extract_best=
for ((run = 0; run < runs; run++)); do
  rm -rf "$disk_work/out" && mkdir "$disk_work/out" && sync
  start=$(date +%s.%N)
  "$datpack" -q extract "$disk_work/pack.dat" -o "$disk_work/out"
  seconds=$(echo "$(date +%s.%N) - $start" | bc)
  if [ -z "$extract_best" ] || (( $(echo "$seconds < $extract_best" | bc) )); then
    extract_best=$seconds
  fi
done
echo
printf 'datpack extract of 1000 sections of 2 KiB into an empty folder, fastest of %d runs: %.2f s\n' \
  "$runs" "$extract_best"

# Memory by the section: a small row behind three 64 MiB sections is extracted without them,
# and a diff of two such files holds one section's payload and bytes at a time.
"$datpack" -q create -f "$work/one.dat" "$input"
head -c 9 "$input" >"$work/small"
"$datpack" -q create -f "$work/small.dat" "$work/small"
cat "$work/one.dat" "$work/one.dat" "$work/one.dat" "$work/small.dat" >"$work/big.dat"
cp "$work/big.dat" "$work/copy.dat"
peak_extract=$(/usr/bin/time -f '%M' "$datpack" -q extract "$work/big.dat" 4 -o "$work/rows" 2>&1 | tail -1)
peak_diff=$(/usr/bin/time -f '%M' "$datpack" diff "$work/big.dat" "$work/copy.dat" 2>&1 >/dev/null | tail -1)
echo
echo "peak resident memory with three 64 MiB sections and a 9-byte one: extract of the small row" \
  "$peak_extract KiB, diff of two such files $peak_diff KiB"
