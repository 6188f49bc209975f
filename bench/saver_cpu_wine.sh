#!/usr/bin/env bash
# Processor share of the Windows programs under Wine, on one virtual display
# per size, each case over MEASURE_S seconds (default 10, at most 40): percent
# of one core for the program, for Wine's other processes of the prefix (its
# server, the desktop and the services) and for the X server, their sum, and
# the sum's ratio to the bare presenter's, which presents an unchanged
# full-screen frame through the same window and surface at the rain's rate.
# With LINUX_BIN set, saver_cpu.sh then measures the Linux programs from
# that folder on the same sizes, for comparison.
#
#   bench/saver_cpu_wine.sh [BIN_DIR] [SIZE...]  (default build-windows/bin, 1920x1080)
#
# Needs Zelmor.scr, TheZelmor.scr and bare_presenter.exe in BIN_DIR (the
# Windows build with the benchmarks on, as tools/windows-tests.sh makes it).
set -uo pipefail
BIN_DIR=$(realpath "${1:-build-windows/bin}")
[ $# -gt 0 ] && shift
SIZES=("$@")
[ ${#SIZES[@]} -gt 0 ] || SIZES=(1920x1080)
WINE=${WINE:-/usr/lib/wine/wine64}
MEASURE_S=${MEASURE_S:-10}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../tests/e2e/lib.sh"
. "$HERE/cpu_lib.sh"
RUN=$WINE

WORK=$(mktemp -d)
PROG=""
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'stop_program; wineserver -k 2>/dev/null; stop_display; rm -rf "$WORK"' EXIT
HZ=$(getconf CLK_TCK)

# The processes of this prefix other than the program: those started with
# its WINEPREFIX, the server among them.
wine_ticks() {
  local sum=0 p
  for p in $(pgrep -f 'wine|\.exe'); do
    [ "$p" = "$PROG" ] && continue
    { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" &&
      sum=$((sum + $(cpu_ticks "$p")))
  done
  echo $sum
}

# measure LABEL: samples the program, Wine and the X server and prints one
# line; the bare presenter's line sets the reference of the ratios.
measure() {
  local p0 w0 x0 p1 w1 x1
  p0=$(cpu_ticks "$PROG") w0=$(wine_ticks) x0=$(cpu_ticks "$XVFB_PID")
  sleep "$MEASURE_S"
  p1=$(cpu_ticks "$PROG") w1=$(wine_ticks) x1=$(cpu_ticks "$XVFB_PID")
  awk -v l="$1" -v p=$((p1 - p0)) -v w=$((w1 - w0)) -v x=$((x1 - x0)) -v hz="$HZ" \
    -v s="$MEASURE_S" -v ref="${REFERENCE:-}" 'BEGIN {
      pp = p * 100 / hz / s; wp = w * 100 / hz / s; xp = x * 100 / hz / s; t = pp + wp + xp
      r = ref == "" ? "" : (ref > 0 ? sprintf("%5.2f x", t / ref) : "   - x")
      printf "  %-22s %5.1f%% + %5.1f%% + %5.1f%% = %5.1f%%  %s\n", l, pp, wp, xp, t, r }'
  [ -n "${REFERENCE:-}" ] || REFERENCE=$(awk -v t=$((p1 - p0 + w1 - w0 + x1 - x0)) -v hz="$HZ" \
    -v s="$MEASURE_S" 'BEGIN { printf "%.3f", t * 100 / hz / s }')
}

for SIZE in "${SIZES[@]}"; do
  start_display "$SIZE"
  "$WINE" wineboot -i >/dev/null 2>&1
  wineserver -w
  REFERENCE=""
  echo "$SIZE under Wine (program + Wine + X server, percent of one core;" \
    "ratio to the bare presenter)"

  launch presenter BarePresenter "$BIN_DIR/bare_presenter.exe"
  sleep 3
  measure "bare presenter"
  stop_program

  launch zelmor Zelmor "$BIN_DIR/Zelmor.scr"
  sleep 3
  measure "Zelmor running"
  stop_program

  # The rain once every column has had its start delay of up to 10 s.
  launch rain Win0 "$BIN_DIR/TheZelmor.scr" TheZelmor.ini \
    $'[Settings]\r\nShowTitle=0\r\nShowIntro=0'
  sleep 12
  measure "TheZelmor main rain"
  stop_program

  wineserver -k
  wineserver -w
  stop_display
done

[ -n "${LINUX_BIN:-}" ] && "$HERE/saver_cpu.sh" "$LINUX_BIN" "${SIZES[@]}"
exit 0
