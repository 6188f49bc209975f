#!/usr/bin/env bash
# Both programs built for Windows on screens of 96, 144 and 192 pixels per
# inch, under Wine in the prefix the caller has set up (WINEPREFIX), on a
# virtual display of its own that is large enough for the dialogs at twice
# their size:
# - every dialog of both programs is laid out for the screen: it grows with
#   the resolution, its captions fit their controls and nothing overlaps
#   (dialog_layout_tests.exe, whose other cases force 144 and 192 pixels per
#   inch on a screen of 96);
# - at 144 and 192, "/s" covers the whole screen, in its own pixels, with
#   rain.
# Wine has its own resolution again when it ends, its server ended.
# Usage: windows_dpi.sh BIN_FOLDER (absolute; it holds the .scr files and
# dialog_layout_tests.exe).
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
. "$HERE/windows_lib.sh"
BIN=$1
use_shots windows-dpi
WORK=$(mktemp -d)
# set_dpi DPI: Wine's resolution for the screen, read when its server starts
# again; none gives Wine's own back.
set_dpi() {
  if [ "$1" = none ]; then
    "$WINE" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1
  else
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  fi || return 1
  wineserver -k
  wineserver -w
}
trap 'rc=$?; kill $(jobs -p) 2>/dev/null; set_dpi none; stop_display; drop_shots $rc; rm -rf "$WORK"' EXIT
cp "$BIN/Zelmor.scr" "$BIN/TheZelmor.scr" "$BIN/dialog_layout_tests.exe" "$WORK/"
# Straight to TheZelmor's rain, past the intro and the title.
printf '[Settings]\r\nShowTitle=0\r\nShowIntro=0\r\n' >"$WORK/TheZelmor.ini"

SCREEN_WIDTH=1600 SCREEN_HEIGHT=1200
wineserver -k
wineserver -w
start_display ${SCREEN_WIDTH}x$SCREEN_HEIGHT

# layout FILTER: the dialogs' layout cases that FILTER names pass.
layout() {
  local log=$WORK/layout.log
  timeout 600 "$WINE" "$WORK/dialog_layout_tests.exe" --gtest_color=no "--gtest_filter=$1" \
    >"$log" 2>&1 || { cat "$log" >&2; return 1; }
}

# covers CAPTION: the saver's window of that caption covers the screen.
covers() {
  local w
  w=$(window_of "$1") && [ -n "$w" ] && geometry "$w" &&
    [ "$X,$Y,$WIDTH,$HEIGHT" = "0,0,$SCREEN_WIDTH,$SCREEN_HEIGHT" ]
}
# rain_everywhere FILE: green rain in each quarter of a new screenshot.
rain_everywhere() {
  local half=$((SCREEN_WIDTH / 2))x$((SCREEN_HEIGHT / 2)) at
  shot "$1" || return 1
  for at in +0+0 +$((SCREEN_WIDTH / 2))+0 +0+$((SCREEN_HEIGHT / 2)) \
    +$((SCREEN_WIDTH / 2))+$((SCREEN_HEIGHT / 2)); do
    [ "$(green_pixels "$SHOTS/$1" "$half$at")" -gt 500 ] || return 1
  done
}
# saver PROGRAM CAPTION DPI: PROGRAM /s covers the screen with rain, and a
# key ends it.
saver() {
  local pid
  "$WINE" "$WORK/$1" /s >/dev/null 2>&1 &
  pid=$!
  poll "$E2E_WAIT" covers "$2" || fail "$1 /s at $3 pixels per inch does not cover the screen"
  poll $((2 * E2E_WAIT)) rain_everywhere "$1-$3.png" ||
    fail "$1 /s at $3 pixels per inch leaves part of the screen without rain"
  xdotool key x
  wait_exit $pid || fail "$1 /s at $3 pixels per inch did not end on a key"
}

layout '*' || fail "the dialogs are not laid out for 144 and 192 pixels per inch"
for dpi in 144 192; do
  set_dpi $dpi || fail "could not set Wine's resolution to $dpi pixels per inch"
  SCREEN_DPI=$dpi layout '*OnThisScreen' || fail "the dialogs are not laid out for a screen of $dpi pixels per inch"
  saver Zelmor.scr Zelmor $dpi
  saver TheZelmor.scr Win0 $dpi
done

echo "windows dpi: both programs' dialogs and savers at 96, 144 and 192 pixels per inch"
