#!/usr/bin/env bash
# TheZelmor's trace grid on a 3840 x 2160 display: once the grid of digits
# covers the screen, a key ends the saver promptly. A grid of this size used
# to keep the script from taking input for minutes.
set -uo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

WORK=$(mktemp -d)
use_shots thezelmor-grid
SAVER=""
cleanup() {
  local status=$?
  [ -n "$SAVER" ] && kill -9 "$SAVER" 2>/dev/null
  stop_display
  rm -rf "$WORK"
  drop_shots $status
}
trap cleanup EXIT
cp "$BIN" "$WORK/TheZelmor"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK
# Straight to the intro, whose second scene is the grid.
printf '[Settings]\r\nShowTitle=0\r\nShowIntro=1\r\n' >"$WORK/TheZelmor.ini"

start_display 3840x2160
xdotool mousemove 500 400
"$WORK/TheZelmor" /s &
SAVER=$!
wait_window Win0 || fail "no render window"

# A corner of the screen full of digits: the grid is running.
grid_shown() {
  shot grid.png && [ "$(lit_pixels "$LAST_SHOT" 1600x1200+0+0)" -ge 20000 ]
}
poll $((3 * E2E_WAIT)) grid_shown || fail "the trace grid did not appear"
xdotool key a
# The script takes input between its passes; a pass is short at any size.
wait_exit "$SAVER" 10 || fail "a key did not end the saver within 10 s during the grid"
SAVER=""
[ "$EXIT_CODE" -eq 0 ] || fail "exit status $EXIT_CODE"
echo "PASS: thezelmor_grid_e2e"
