#!/usr/bin/env bash
# Processor use of a running Zelmor under a virtual display, running and then
# paused with Insert: percent of one core over ten seconds each.
set -uo pipefail
BIN=${1:-build/bin/Zelmor}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/e2e/lib.sh"

WORK=$(mktemp -d)
trap 'stop_display; kill $SAVER 2>/dev/null; rm -rf "$WORK"' EXIT
cp "$BIN" "$WORK/Zelmor"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK
start_display 1024x768

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
measure() {
  local before after
  before=$(cpu_ticks "$SAVER")
  sleep 10
  after=$(cpu_ticks "$SAVER")
  awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", t * 100 / hz / 10 }'
}

xdotool mousemove 500 400
"$WORK/Zelmor" /s &
SAVER=$!
wait_window Zelmor || fail "no window"
sleep 2
echo "running: $(measure)% of one core"
xdotool key Insert
sleep 1
echo "paused:  $(measure)% of one core"
