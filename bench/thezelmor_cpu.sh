#!/usr/bin/env bash
# Processor use of a running TheZelmor under a virtual display of each size
# given (default 1920x1080 and 3840x2160): percent of one core for the saver,
# the X server, and both together. First its main rain (paced at 40 ms a
# pass) over ten seconds, once every column has had its start delay of up to
# 10 s; then the intro's trace grid over five seconds, from when it covers the screen.
#
#   bench/thezelmor_cpu.sh [BIN] [SIZE...]
set -uo pipefail
BIN=${1:-build/bin/TheZelmor}
[ $# -gt 0 ] && shift
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(1920x1080 3840x2160)
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/e2e/lib.sh"

WORK=$(mktemp -d)
SAVER=""
trap 'stop_saver; stop_display; rm -rf "$WORK"' EXIT
cp "$BIN" "$WORK/TheZelmor"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK
HZ=$(getconf CLK_TCK)

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
stop_saver() {
  [ -n "$SAVER" ] || return 0
  kill "$SAVER" 2>/dev/null
  wait "$SAVER" 2>/dev/null
  SAVER=""
}

# grid_shown: the screen is mostly lit, as it is while the trace grid runs.
grid_shown() {
  import -window root "$WORK/grid.png" && [ "$(lit_tiles "$WORK/grid.png" 8 6)" -ge 40 ]
}

# measure LABEL SETTLE SECONDS: starts the saver, lets it settle (a number of
# seconds, or a command that polls until it holds), then prints its share
# and the server's over SECONDS.
measure() {
  xdotool mousemove 500 400
  "$WORK/TheZelmor" /s &
  SAVER=$!
  wait_window Win0 || fail "no window"
  if [[ $2 =~ ^[0-9]+$ ]]; then
    sleep "$2"
  else
    for _ in $(seq 120); do "$2" && break; sleep 0.5; done
  fi
  local saver0 server0 saver server
  saver0=$(cpu_ticks "$SAVER")
  server0=$(cpu_ticks "$XVFB_PID")
  sleep "$3"
  kill -0 "$SAVER" 2>/dev/null || fail "the saver ended by itself"
  saver=$(($(cpu_ticks "$SAVER") - saver0))
  server=$(($(cpu_ticks "$XVFB_PID") - server0))
  awk -v l="$1" -v s="$saver" -v x="$server" -v hz="$HZ" -v t="$3" 'BEGIN {
    f = 100 / hz / t
    printf "%s: saver %.1f%%, X server %.1f%%, together %.1f%% of one core\n",
      l, s * f, x * f, (s + x) * f
  }'
}

for size in "${SIZES[@]}"; do
  start_display "$size"
  # The rain alone: no title, no intro.
  printf '[Settings]\r\nShowTitle=0\r\nShowIntro=0\r\n' >"$WORK/TheZelmor.ini"
  measure "main rain at $size" 12 10
  stop_saver
  # The intro alone: the trace grid follows the typed call-trace line.
  printf '[Settings]\r\nShowTitle=0\r\nShowIntro=1\r\n' >"$WORK/TheZelmor.ini"
  measure "trace grid at $size" grid_shown 5
  grid_shown || fail "the trace grid was not running at the end"
  stop_saver
  stop_display
done
