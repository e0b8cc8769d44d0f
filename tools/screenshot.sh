#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 the Tarnwick DAT Manager developers
# SPDX-License-Identifier: MIT
# Renders the window under Xvfb with a DAT file made by our own code open in it and two rows
# selected with the mouse, and saves the picture as docs/screenshot.png.
# Usage: tools/screenshot.sh BUILD_DIR
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-build}" && pwd)"
app="$build/app/datmanager"
maker="$build/tests/ui/make_sample_dat"
output="$root/docs/screenshot.png"
for program in "$app" "$maker"; do
  [ -x "$program" ] || { echo "missing $program: build first" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$maker" "$work/levels.dat"

# A display number nobody uses.
display=99
while [ -e "/tmp/.X${display}-lock" ] || [ -e "/tmp/.X11-unix/X${display}" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }

# Waits until a window with this title is on screen and prints its id.
wait_window() {
  for _ in $(seq 100); do
    local id
    id="$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)"
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  echo "no window \"$1\"" >&2
  return 1
}

XDG_RUNTIME_DIR="$work" "$app" >"$work/app.log" 2>&1 &
app_pid=$!
window="$(wait_window "Tarnwick DAT Manager")"
eval "$(xdotool getwindowgeometry --shell "$window")"  # X, Y, WIDTH, HEIGHT
sleep 0.3

# File > Open... (the second entry), then the file's full path into the dialog's name field.
xdotool mousemove $((X + 18)) $((Y + 9)) click 1
sleep 0.3
xdotool key Down Down Return
wait_window "Select DAT File" >/dev/null
sleep 0.3
xdotool type --delay 10 "$work/levels.dat"
xdotool key Return
sleep 0.8

# Rows are 13 pixels high; the list starts 24 pixels below the 18-pixel menu bar. Click the
# third row, then Ctrl+click the fifth.
menu_height=$((HEIGHT - 329))
row_y() { echo $((Y + menu_height + 24 + 2 + 13 * $1 + 6)); }
xdotool mousemove $((X + 150)) "$(row_y 2)" click 1
xdotool keydown ctrl mousemove $((X + 150)) "$(row_y 4)" click 1 keyup ctrl
xdotool mousemove $((X + WIDTH + 40)) $((Y + HEIGHT + 40))
sleep 0.5

mkdir -p "$(dirname "$output")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$output"
echo "wrote $output (${WIDTH}x${HEIGHT})"
