#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# man-page-commands.sh DATPACK INCLUDE.h2m OUT.h2m: the help2man include file of datpack's
# manual page: what the program itself says, a COMMANDS section with every subcommand's --help
# and the examples of INCLUDE.h2m that use it; then INCLUDE.h2m (the hand-written sections:
# the examples, the environment, the JSON fields); then EXIT STATUS from the top-level help.
# So a subcommand or an option added to the program appears in the page with no edit here.
set -euo pipefail
datpack=$1
include=$2
out=$3

# Help text as roff lines to be shown as they are (between .nf and .fi).
roff() {
  sed -e 's/\\/\\e/g' -e 's/-/\\-/g' -e "s/^\\([.']\\)/\\\\\\&\\1/"
}

help=$("$datpack" --help)
mapfile -t commands < <(printf '%s\n' "$help" |
  awk '/^Subcommands:$/ {inside = 1; next} inside && /^  [^ ]/ {print $1; next}
    inside && /^   / {next} inside {exit}')
[ ${#commands[@]} -gt 0 ] || { echo "no subcommands in $datpack --help" >&2; exit 1; }
# The examples of the include file, as plain text.
examples=$(awk '/^\[EXAMPLES\]$/ {inside = 1; next} /^\[/ {inside = 0} inside && /^datpack / {print}' \
  "$include" | sed 's/\\-/-/g')
# The help is wrapped at 80 columns: the exit codes are the paragraph that starts so.
exit_paragraph() {
  awk '/^Exit codes: / {inside = 1} inside && /^$/ {inside = 0} inside {print}'
}
exit_codes=$(printf '%s\n' "$help" | exit_paragraph | sed 's/^Exit codes: //' | paste -sd ' ')
[ -n "$exit_codes" ] || { echo "no exit codes in $datpack --help" >&2; exit 1; }

{
  echo "[COMMANDS]"
  for command in "${commands[@]}"; do
    command_help=$("$datpack" "$command" --help)
    echo ".SS \"$command\""
    # The lines before its usage say what the command does; the rest is its usage and
    # options. The exit codes, the same for every command, are in EXIT STATUS.
    printf '%s\n' "$command_help" | sed '/^Usage: /,$d' | roff
    echo ".PP"
    echo ".nf"
    printf '%s\n' "$command_help" | sed -n '/^Usage: /,$p' |
      awk '/^Exit codes: / {skip = 1} skip && /^$/ {skip = 0} !skip {print}' |
      sed -e '1{/^$/d}' | roff
    echo ".fi"
    used=$(printf '%s\n' "$examples" | grep -E "^datpack( -[qv])? $command( |$)" || true)
    [ -n "$used" ] || { echo "no example of datpack $command in $include" >&2; exit 1; }
    echo ".PP"
    echo "Example:"
    echo ".nf"
    printf '%s\n' "$used" | roff
    echo ".fi"
  done
  echo
  cat "$include"
  echo
  echo "[EXIT STATUS]"
  printf '%s\n' "$exit_codes" | roff
} >"$out.tmp"
mv "$out.tmp" "$out"
