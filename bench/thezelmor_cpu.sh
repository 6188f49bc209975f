#!/usr/bin/env bash
# Processor use of a running TheZelmor under a 1920 x 1080 virtual display in
# its main rain (paced at 40 ms a pass): percent of one core over ten
# seconds for the saver, the X server, and both together. The measurement
# begins once every column has had its start delay of up to 10 s. Then the
# same over five seconds while the intro's trace grid runs.
set -uo pipefail
BIN=${1:-build/bin/TheZelmor}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/e2e/lib.sh"

WORK=$(mktemp -d)
SAVER=""
trap 'stop_display; [ -n "$SAVER" ] && kill $SAVER 2>/dev/null; rm -rf "$WORK"' EXIT
cp "$BIN" "$WORK/TheZelmor"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK
# The rain alone: no title, no intro.
printf '[Settings]\r\nShowTitle=0\r\nShowIntro=0\r\n' >"$WORK/TheZelmor.ini"
start_display 1920x1080

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
xdotool mousemove 500 400
"$WORK/TheZelmor" /s &
SAVER=$!
wait_window Win0 || fail "no window"
sleep 12
saver0=$(cpu_ticks "$SAVER")
server0=$(cpu_ticks "$XVFB_PID")
sleep 10
kill -0 "$SAVER" 2>/dev/null || fail "the saver ended by itself"
saver=$(($(cpu_ticks "$SAVER") - saver0))
server=$(($(cpu_ticks "$XVFB_PID") - server0))
awk -v s="$saver" -v x="$server" -v hz="$(getconf CLK_TCK)" 'BEGIN {
  f = 100 / hz / 10
  printf "main rain at 1920 x 1080: saver %.1f%%, X server %.1f%%, together %.1f%% of one core\n",
    s * f, x * f, (s + x) * f
}'

kill "$SAVER" 2>/dev/null
wait "$SAVER" 2>/dev/null
# The intro alone: the trace grid follows the typed call-trace line.
printf '[Settings]\r\nShowTitle=0\r\nShowIntro=1\r\n' >"$WORK/TheZelmor.ini"
"$WORK/TheZelmor" /s &
SAVER=$!
wait_window Win0 || fail "no window"
sleep 9
saver0=$(cpu_ticks "$SAVER")
server0=$(cpu_ticks "$XVFB_PID")
sleep 5
saver=$(($(cpu_ticks "$SAVER") - saver0))
server=$(($(cpu_ticks "$XVFB_PID") - server0))
import -window root "$WORK/grid.png"
[ "$(lit_tiles "$WORK/grid.png" 8 6)" -ge 40 ] || fail "the trace grid was not running at the end"
awk -v s="$saver" -v x="$server" -v hz="$(getconf CLK_TCK)" 'BEGIN {
  f = 100 / hz / 5
  printf "trace grid at 1920 x 1080: saver %.1f%%, X server %.1f%%, together %.1f%% of one core\n",
    s * f, x * f, (s + x) * f
}'
