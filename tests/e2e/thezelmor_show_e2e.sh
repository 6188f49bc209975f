#!/usr/bin/env bash
# TheZelmor's whole show under a virtual display: the title spelt across the
# middle row, the trace grid of digits, a typed message alone at the top left,
# then the main rain. Each scene is caught by watching the screen; the
# screenshots are kept as lib.sh describes.
set -uo pipefail
BIN=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

WORK=$(mktemp -d)
use_shots thezelmor-show
SAVER=""
cleanup() {
  local status=$?
  [ -n "$SAVER" ] && kill "$SAVER" 2>/dev/null
  stop_display
  rm -rf "$WORK"
  drop_shots $status
}
trap cleanup EXIT
cp "$BIN" "$WORK/TheZelmor"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK
printf '[Settings]\r\nUserMode=2\r\nUserName=trinityandmorpheus\r\n' >"$WORK/TheZelmor.ini"

start_display 1024x768
xdotool mousemove 500 400
"$WORK/TheZelmor" /s &
SAVER=$!
wait_window Win0 || fail "no render window"

# Pixels near the title's highlight colour in the middle row.
title_pixels() {
  convert "$1" -crop 1024x44+0+364 +repage -fx 'r>0.6&&g>0.8&&b>0.35' \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
# The show takes about a minute and a half; on a busy machine longer.
SHOT="$SHOTS/now.png"
found_title="" found_grid="" found_message="" found_rain=""
deadline=$((SECONDS + 3 * E2E_WAIT))
while [ $SECONDS -lt $deadline ]; do
  sleep 0.2
  kill -0 $SAVER 2>/dev/null || fail "the saver ended by itself"
  shot now.png || continue
  if [ -z "$found_title" ]; then
    [ "$(title_pixels "$SHOT")" -gt 40 ] && found_title=1 && cp "$SHOT" "$SHOTS/thezelmor-title.png"
    continue
  fi
  if [ -z "$found_grid" ]; then
    # Digits over most of the screen: lit in nearly every tile.
    [ "$(lit_tiles "$SHOT" 8 6)" -ge 40 ] && found_grid=1 && cp "$SHOT" "$SHOTS/thezelmor-grid.png"
    continue
  fi
  if [ -z "$found_message" ]; then
    # The first message ("Wake up, Trinityandmorpheus...") reaches further
    # right than the number the grid leaves at the top.
    far=$(lit_pixels "$SHOT" 774x60+250+0)
    rest=$(lit_pixels "$SHOT" 1024x708+0+60)
    [ "$far" -gt 20 ] && [ "$rest" -eq 0 ] && found_message=1 &&
      cp "$SHOT" "$SHOTS/thezelmor-message.png"
    continue
  fi
  if [ "$(lit_tiles "$SHOT" 8 6)" -ge 10 ]; then
    found_rain=1
    cp "$SHOT" "$SHOTS/thezelmor-show-rain.png"
    break
  fi
done
[ -n "$found_title" ] || fail "no title in the middle row"
[ -n "$found_grid" ] || fail "no trace grid"
[ -n "$found_message" ] || fail "no typed message alone at the top"
[ -n "$found_rain" ] || fail "no main rain after the intro"
echo "title, trace grid, typed message and rain seen"
xdotool key a
wait_exit $SAVER || fail "a key did not end the saver"
echo "PASS"
