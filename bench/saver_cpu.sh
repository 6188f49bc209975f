#!/usr/bin/env bash
# Processor share of the savers and of the X server together, on one virtual
# display per size, each case over MEASURE_S seconds (default 10, at most 40):
# percent of one core for the program and for the server, their sum, and the
# sum's ratio to the bare presenter's, which presents an unchanged full-screen
# frame through the same window and surface at the rain's rate. TheZelmor's
# cases wait for its power save, which takes a minute a size.
#
#   bench/saver_cpu.sh [BIN_DIR] [SIZE...]     (default build/bin, 1920x1080 3840x2160)
#
# ZELMOR, THEZELMOR and PRESENTER override the programs taken from BIN_DIR.
set -uo pipefail
BIN_DIR=${1:-build/bin}
[ $# -gt 0 ] && shift
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(1920x1080 3840x2160)
ZELMOR=${ZELMOR:-$BIN_DIR/Zelmor}
THEZELMOR=${THEZELMOR:-$BIN_DIR/TheZelmor}
PRESENTER=${PRESENTER:-$BIN_DIR/bare_presenter}
MEASURE_S=${MEASURE_S:-10}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/e2e/lib.sh"
. "$HERE/cpu_lib.sh"

WORK=$(mktemp -d)
PROG=""
trap 'stop_program; stop_display; rm -rf "$WORK"' EXIT
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK
HZ=$(getconf CLK_TCK)

rss_mb() { awk '/^VmRSS/ {printf "%d", $2 / 1024}' "/proc/$1/status"; }

# measure LABEL: samples the program and the server and prints one line;
# the bare presenter's line sets the reference of the ratios.
measure() {
  local p0 x0 p1 x1 rss
  p0=$(cpu_ticks "$PROG") x0=$(cpu_ticks "$XVFB_PID")
  sleep "$MEASURE_S"
  p1=$(cpu_ticks "$PROG") x1=$(cpu_ticks "$XVFB_PID")
  rss=$(rss_mb "$PROG")
  awk -v l="$1" -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$HZ" -v s="$MEASURE_S" \
    -v ref="${REFERENCE:-}" -v rss="$rss" 'BEGIN {
      pp = p * 100 / hz / s; xp = x * 100 / hz / s; t = pp + xp
      r = ref == "" ? "" : (ref > 0 ? sprintf("%5.2f x", t / ref) : "   - x")
      printf "  %-30s %5.1f%% + %5.1f%% = %5.1f%%  %s  RSS %d MB\n", l, pp, xp, t, r, rss }'
  [ -n "${REFERENCE:-}" ] || REFERENCE=$(awk -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$HZ" \
    -v s="$MEASURE_S" 'BEGIN { printf "%.3f", (p + x) * 100 / hz / s }')
}

for SIZE in "${SIZES[@]}"; do
  start_display "$SIZE"
  REFERENCE=""
  echo "$SIZE (program + X server, percent of one core; ratio to the bare presenter)"

  launch presenter BarePresenter "$PRESENTER"
  sleep 2
  measure "bare presenter"
  stop_program

  launch zelmor Zelmor "$ZELMOR"
  sleep 3
  measure "Zelmor running"
  xdotool key Insert
  sleep 1
  measure "Zelmor paused (Insert)"
  stop_program

  # One run for both: the rain once every column has had its start delay
  # of up to 10 s, then power save, which begins after a minute without
  # input and leaves the script waiting between its notices.
  launch rain Win0 "$THEZELMOR" TheZelmor.ini \
    $'[Settings]\nShowTitle=0\nShowIntro=0\n[PowerSave]\nSuspendTimeout=1'
  sleep 12
  measure "TheZelmor main rain"
  sleep $((70 - 12 - MEASURE_S))
  import -window root "$WORK/suspended.png"
  [ "$(lit_pixels "$WORK/suspended.png")" -lt 20000 ] || echo "  (power save had not begun)"
  measure "TheZelmor waiting (power save)"
  stop_program

  stop_display
done
