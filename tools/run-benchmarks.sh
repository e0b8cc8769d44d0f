#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# Runs the codec benchmarks of BUILD_DIR (built by `make bench`) once and prints their table,
# then times whole programs on a 64 MiB level-like file: datpack create on one thread and on
# all, against gzip -1/-6 on one core and, where they are installed, pigz and zstd on all
# cores. Each program runs RUNS times (default 3), alternating, and the fastest run counts.
# Then the pinned rows, datpack extract of 1,000 sections of 2 KiB each into an empty folder,
# fastest of RUNS, in BUILD_DIR (a real disk, where /tmp may be in memory, since what it waits
# for is the disk), and the peak memory by the section.
#
# Everything it prints after the codec benchmarks' own progress lines is a Markdown report,
# marked with the date, the commit and the machine of the run, and the script writes it to
# BUILD_DIR/benchmarks.md. Given BENCH_DOC, it also writes the report into that document,
# between its two marker lines (the text around them is kept): `make bench-docs` so updates
# docs/benchmarks.md, and the figures in the documentation are always one run's, unedited.
#
#   BENCH_PARTS  the parts to run, of: codec programs pinned extract memory (default: all).
#   BENCH_DOC    the document to write the report into as well (default: none).
set -euo pipefail
build_dir=${1:-build}
runs=${RUNS:-3}
pinned_runs=${PINNED_RUNS:-5}
all_parts="codec programs pinned extract memory"
parts=${BENCH_PARTS:-$all_parts}
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
doc=${BENCH_DOC:-}
wanted() { [[ " $parts " == *" $1 "* ]]; }

cmake --build "$build_dir" --target codec_bench corpus_file many_sections datpack
cores=$(nproc)
datpack=$(realpath "$build_dir/cli/datpack")

work=$(mktemp -d)
disk_work=
cleanup() { rm -rf "$work" ${disk_work:+"$disk_work"}; }
trap cleanup EXIT
report="$work/report.md"
: >"$report"
# Prints its arguments, one line each, and keeps them for the document.
say() { printf '%s\n' "$@" | tee -a "$report"; }
# Passes standard input through and keeps it for the document.
keep() { tee -a "$report"; }

commit=$(git -C "$repo" rev-parse --short HEAD 2>/dev/null || echo unknown)
model=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//')
say "Run of $(date -u '+%Y-%m-%d %H:%M') UTC, commit $commit, on $cores CPUs ($model), load average $(cut -d' ' -f1-3 /proc/loadavg): \`tools/run-benchmarks.sh\` with RUNS=$runs, PINNED_RUNS=$pinned_runs."

# A command is kept as an array, its words as they are, so that paths with spaces or other
# characters pass through unchanged: program_NAMES[i] names it, program_OUTPUTS[i] is where its
# standard output goes, and the array program_ARGV_i holds its words.
program_NAMES=()
program_OUTPUTS=()
# Adds a command: NAME OUTPUT WORD...
add_program() {
  local index=${#program_NAMES[@]}
  program_NAMES+=("$1")
  program_OUTPUTS+=("$2")
  shift 2
  declare -ga "program_ARGV_$index"
  local -n argv="program_ARGV_$index"
  # The name stands for the global array, which seconds_of reads.
  # shellcheck disable=SC2034
  argv=("$@")
}
# Runs command INDEX, its error output dropped, and prints its seconds.
seconds_of() {
  local -n words="program_ARGV_$1"
  local start
  start=$(date +%s.%N)
  "${words[@]}" >"${program_OUTPUTS[$1]}" 2>/dev/null
  echo "$(date +%s.%N) - $start" | bc
}
has() { command -v "$1" >/dev/null; }

input="$work/levels-64MiB"
if wanted programs || wanted extract || wanted memory; then
  "$build_dir/bench/corpus_file" levels 64 "$input"
fi

if wanted codec; then
  "$build_dir/bench/codec_bench" --benchmark_min_time=0.2 | tee "$work/codec.txt"
  say "" "Codec benchmarks (\`bench/codec_bench\`):" ""
  sed -n '/^| corpus /,$p' "$work/codec.txt" | keep
fi

if wanted programs; then
  add_program "datpack create, 1 thread" /dev/null env DAT_THREADS=1 "$datpack" create -f "$work/out.dat" "$input"
  add_program "datpack create, $cores threads" /dev/null env DAT_THREADS="$cores" "$datpack" create -f "$work/out.dat" "$input"
  add_program "datpack create, 8 threads" /dev/null env DAT_THREADS=8 "$datpack" create -f "$work/out.dat" "$input"
  add_program "gzip -1" "$work/out.gz" gzip -1 -c "$input"
  add_program "gzip -6" "$work/out.gz" gzip -6 -c "$input"
  if has pigz; then
    add_program "pigz -1, $cores threads" "$work/out.gz" pigz -1 -p "$cores" -c "$input"
    add_program "pigz -6, $cores threads" "$work/out.gz" pigz -6 -p "$cores" -c "$input"
  fi
  if has zstd; then
    add_program "zstd -3, 1 thread" "$work/out.zst" zstd -q -3 -T1 -f -c "$input"
    add_program "zstd -1, all threads" "$work/out.zst" zstd -q -1 -T0 -f -c "$input"
  fi
  best=()
  for ((run = 0; run < runs; run++)); do
    for index in "${!program_NAMES[@]}"; do
      seconds=$(seconds_of "$index")
      if [ -z "${best[index]:-}" ] || (($(echo "$seconds < ${best[index]}" | bc))); then
        best[index]=$seconds
      fi
    done
  done
  for index in "${!program_NAMES[@]}"; do
    if [ "${program_NAMES[index]}" = "gzip -1" ]; then gzip1=${best[index]}; fi
  done
  say "" "Whole programs on a 64 MiB level-like file, fastest of $runs runs ($cores cores):" "" \
    "| program | seconds | vs gzip -1 |" "|---|---:|---:|"
  for index in "${!program_NAMES[@]}"; do
    printf '| %s | %.2f | %.2f |\n' "${program_NAMES[index]}" "${best[index]}" \
      "$(echo "${best[index]} / $gzip1" | bc -l)"
  done | sort | keep
  peak=$(DAT_THREADS=$cores /usr/bin/time -f '%M' "$datpack" create -f "$work/out.dat" "$input" 2>&1 >/dev/null | tail -1)
  say "" "datpack create peak resident memory, $cores threads: $peak KiB ($(echo "scale=2; $peak * 1024 / 67108864" | bc) bytes per input byte)"
fi

# Pinned rows, as a user with one or two cores sees them: whole processes on a 16 MiB file of
# each corpus kind, on the last core (and the last two), against gzip -1 and zstd -3 -T1 on
# that core and pigz -p 2 -6 on those two; then datpack on all cores against gzip -1. The
# repetition corpus is level-like cells drawn from 2, 8, 64 and 1,024 distinct 8-byte records.
# PINNED_RUNS (default 5) alternating runs each; the ratio is of the medians, below 1 when
# datpack is faster.
if wanted pinned; then
  one_core=$((cores - 1))
  two_cores=$((cores >= 2 ? cores - 2 : 0)),$one_core
  median_of() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
  ratio() { if [ "$(echo "$2 > 0" | bc)" = 1 ]; then printf '%.2f' "$(echo "$1 / $2" | bc -l)"; else echo -; fi; }
  say "" "Whole programs on 16 MiB files, pinned, medians of $pinned_runs alternating runs (load: $(cut -d' ' -f1-3 /proc/loadavg)):" "" \
    "| file | datpack, 1 core | gzip -1 | vs gzip -1 | zstd -3 -T1 | vs zstd -3 | datpack, 2 cores | pigz -p 2 -6 | vs pigz -6 | datpack, $cores cores | vs gzip -1 |" \
    "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
  for kind in levels records2 records8 records64 records1024 text random zeros; do
    file="$work/$kind-16MiB"
    "$build_dir/bench/corpus_file" "$kind" 16 "$file"
    program_NAMES=()
    program_OUTPUTS=()
    add_program ours1 /dev/null taskset -c "$one_core" "$datpack" --threads 1 create -f "$work/pinned.dat" "$file"
    add_program gzip1 "$work/pinned.gz" taskset -c "$one_core" gzip -1 -c "$file"
    add_program zstd3 "$work/pinned.zst" taskset -c "$one_core" zstd -q -3 -T1 -f -c "$file"
    add_program ours2 /dev/null taskset -c "$two_cores" "$datpack" --threads 2 create -f "$work/pinned.dat" "$file"
    add_program pigz6 "$work/pinned.gz" taskset -c "$two_cores" pigz -p 2 -6 -c "$file"
    add_program oursN /dev/null "$datpack" --threads "$cores" create -f "$work/pinned.dat" "$file"
    times=()
    for ((run = 0; run < pinned_runs; run++)); do
      for index in "${!program_NAMES[@]}"; do
        case ${program_NAMES[index]} in
          zstd3) has zstd || continue ;;
          pigz6) has pigz || continue ;;
        esac
        times[index]+="$(seconds_of "$index") "
      done
    done
    med=()
    for index in "${!program_NAMES[@]}"; do
      # The times are split into lines on purpose.
      # shellcheck disable=SC2086
      med[index]=$(printf '%s\n' ${times[index]:-0} | median_of)
    done
    printf '| %s | %.3f | %.3f | %s | %.3f | %s | %.3f | %.3f | %s | %.3f | %s |\n' "$kind" \
      "${med[0]}" "${med[1]}" "$(ratio "${med[0]}" "${med[1]}")" \
      "${med[2]}" "$(ratio "${med[0]}" "${med[2]}")" \
      "${med[3]}" "${med[4]}" "$(ratio "${med[3]}" "${med[4]}")" \
      "${med[5]}" "$(ratio "${med[5]}" "${med[1]}")" | keep
    rm -f "$file"
  done
fi

# Many small files: the time goes to the waits for the disk, not to the bytes.
if wanted extract; then
  disk_work=$(mktemp -d "$(realpath "$build_dir")/extract-bench.XXXXXX")
  mkdir "$disk_work/in"
  head -c $((1000 * 2048)) "$input" | split -b 2048 -d -a 4 - "$disk_work/in/s"
  "$datpack" -q create "$disk_work/pack.dat" "$disk_work"/in/*
  extract_best=
  for ((run = 0; run < runs; run++)); do
    rm -rf "$disk_work/out" && mkdir "$disk_work/out" && sync
    start=$(date +%s.%N)
    "$datpack" -q extract "$disk_work/pack.dat" -o "$disk_work/out"
    seconds=$(echo "$(date +%s.%N) - $start" | bc)
    if [ -z "$extract_best" ] || (($(echo "$seconds < $extract_best" | bc))); then
      extract_best=$seconds
    fi
  done
  say "" "$(printf 'datpack extract of 1000 sections of 2 KiB into an empty folder, fastest of %d runs: %.2f s' \
    "$runs" "$extract_best")"
fi

# Memory by the section: a small row behind three 64 MiB sections is extracted without them,
# and a diff of two such files holds one section's payload and bytes at a time.
if wanted memory; then
  "$datpack" -q create -f "$work/one.dat" "$input"
  head -c 9 "$input" >"$work/small"
  "$datpack" -q create -f "$work/small.dat" "$work/small"
  cat "$work/one.dat" "$work/one.dat" "$work/one.dat" "$work/small.dat" >"$work/big.dat"
  cp "$work/big.dat" "$work/copy.dat"
  peak_extract=$(/usr/bin/time -f '%M' "$datpack" -q extract "$work/big.dat" 4 -o "$work/rows" 2>&1 | tail -1)
  peak_diff=$(/usr/bin/time -f '%M' "$datpack" diff "$work/big.dat" "$work/copy.dat" 2>&1 >/dev/null | tail -1)
  say "" "peak resident memory with three 64 MiB sections and a 9-byte one: extract of the small row" \
    "$peak_extract KiB, diff of two such files $peak_diff KiB"
fi

# Memory by the number of sections: a million empty ones (11 bytes each) cost list, list --json
# and diff what a few cost, besides what the diff keeps of each section to pair them up.
if wanted memory; then
  "$build_dir/bench/many_sections" 1000000 "$work/many.dat"
  cp "$work/many.dat" "$work/many-copy.dat"
  peak_of() { /usr/bin/time -f '%M' "$datpack" "$@" 2>&1 >/dev/null | tail -1; }
  say "" "peak resident memory with a million empty sections: list $(peak_of list "$work/many.dat")" \
    "KiB, list --json $(peak_of list --json "$work/many.dat") KiB, diff of two such files" \
    "$(peak_of diff "$work/many.dat" "$work/many-copy.dat") KiB"
fi

# The report goes under BUILD_DIR, and into BENCH_DOC when one is given: there it replaces what
# lies between the markers, and a document without them is made anew.
cp "$report" "$build_dir/benchmarks.md"
echo
echo "written to $build_dir/benchmarks.md"
if [ -n "$doc" ]; then
  begin='<!-- begin: written by tools/run-benchmarks.sh, do not edit -->'
  end='<!-- end: written by tools/run-benchmarks.sh -->'
  mkdir -p "$(dirname "$doc")"
  # Written beside the document and renamed onto it, so a failed write leaves the old one.
  next=$(mktemp "$(dirname "$doc")/.benchmarks.XXXXXX")
  trap 'cleanup; rm -f "$next"' EXIT
  if [ -f "$doc" ] && grep -qxF "$begin" "$doc" && grep -qxF "$end" "$doc"; then
    awk -v begin="$begin" -v end="$end" -v report="$report" '
      $0 == begin { print; while ((getline line < report) > 0) print line; skipping = 1; next }
      $0 == end { skipping = 0 }
      !skipping { print }' "$doc" >"$next"
  else
    { printf '# Benchmarks\n\n%s\n' "$begin"; cat "$report"; printf '%s\n' "$end"; } >"$next"
  fi
  chmod 644 "$next"
  mv "$next" "$doc"
  echo "written to $doc"
fi
