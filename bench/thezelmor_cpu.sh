#!/usr/bin/env bash
# Processor use of a running TheZelmor under a 1920 x 1080 virtual display
# once its script only waits: percent of one core over ten seconds.
set -uo pipefail
BIN=${1:-build/bin/TheZelmor}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/e2e/lib.sh"

WORK=$(mktemp -d)
SAVER=""
trap 'stop_display; [ -n "$SAVER" ] && kill $SAVER 2>/dev/null; rm -rf "$WORK"' EXIT
cp "$BIN" "$WORK/TheZelmor"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK
start_display 1920x1080

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
xdotool mousemove 500 400
"$WORK/TheZelmor" /s &
SAVER=$!
wait_window Win0 || fail "no window"
sleep 2
before=$(cpu_ticks "$SAVER")
sleep 10
after=$(cpu_ticks "$SAVER")
awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" \
  'BEGIN { printf "waiting: %.1f%% of one core\n", t * 100 / hz / 10 }'
