#!/usr/bin/env bash
# A program as a screen-saver module without a daemon: a stand-in window
# (grey, 320 x 240 at 100,100 on an 800 x 600 display) is named by
# -window-id or by XSCREENSAVER_WINDOW; the program draws inside it and
# nowhere else, follows its size, takes no input, and ends with 0 on SIGTERM
# (also one that comes while it starts) or when the window goes. A bad window
# id ends it with one line and 1.
# Usage: module_e2e.sh PROGRAM MODULE_WINDOW_HELPER zelmor|thezelmor
set -uo pipefail
BIN=$1
HELPER=$2
KIND=$3
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

WORK=$(mktemp -d)
use_shots "$KIND-module"
SAVER=""
WINDOW_PID=""
cleanup() {
  local status=$?
  [ -n "$SAVER" ] && kill -CONT "$SAVER" 2>/dev/null && kill "$SAVER" 2>/dev/null
  [ -n "$WINDOW_PID" ] && kill "$WINDOW_PID" 2>/dev/null
  stop_display
  rm -rf "$WORK"
  drop_shots $status
}
trap cleanup EXIT
cp "$BIN" "$WORK/saver"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK
start_display 800x600

# make_window W H: a stand-in window at 100,100; sets WINDOW_ID and WINDOW_PID.
make_window() {
  "$HELPER" "$1" "$2" 100 100 >"$WORK/id" &
  WINDOW_PID=$!
  poll "$E2E_WAIT" eval 'WINDOW_ID=$(head -1 "$WORK/id"); [ -n "$WINDOW_ID" ]' || fail "no stand-in window"
}

# wait_embedded: waits until the program's window sits inside the stand-in.
embedded() { xwininfo -children -id "$WINDOW_ID" 2>/dev/null | grep '^ *1 child' >/dev/null; }
wait_embedded() { poll "$E2E_WAIT" embedded || fail "no window of the program inside the stand-in"; }

# lit_outside FILE W H: lit green pixels of the screenshot outside the
# stand-in of W x H.
lit_outside() {
  echo $(($(lit_pixels "$1") - $(lit_pixels "$1" "${2}x${3}+100+100")))
}

# wait_shows W H: screenshots until the stand-in shows rain; sets SHOT.
shows() { shot "$KIND-module.png" && [ "$(lit_pixels "$SHOT" "${1}x${2}+100+100")" -gt 200 ]; }
wait_shows() {
  SHOT="$SHOTS/$KIND-module.png"
  poll "$E2E_WAIT" shows "$1" "$2" || fail "no rain in the stand-in"
}

# fps_line FILE X Y: the frame-rate line is at X,Y of the screenshot: white
# text on black where its "FPS:" stands, and no green of the rain in it.
fps_line() {
  local box=(-crop 36x12+$2+$3 +repage) white green
  white=$(convert "$1" "${box[@]}" -fx 'r>0.9&&g>0.9&&b>0.9' -format '%[fx:int(mean*w*h+0.5)]' info:)
  green=$(convert "$1" "${box[@]}" -fx 'g-r>0.15' -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$white" -ge 15 ] && [ "$green" -eq 0 ]
}

echo "$KIND: -window-id in decimal draws inside the window only and takes no input"
make_window 320 240
"$WORK/saver" -window-id "$WINDOW_ID" &
SAVER=$!
wait_embedded
wait_shows 320 240
[ "$(lit_outside "$SHOT" 320 240)" -eq 0 ] || fail "lit pixels outside the window"
if [ "$KIND" = zelmor ]; then
  fps_line "$SHOT" 100 100 && fail "a frame-rate line without --fps"
fi
xdotool mousemove 150 150 mousemove 600 500 key a key Escape click 1
still_running $SAVER 1 || fail "input ended the module"

echo "$KIND: follows the window's size"
xdotool windowsize "$WINDOW_ID" 400 300
poll "$E2E_WAIT" eval 'xwininfo -children -id "$WINDOW_ID" | grep "400x300+0+0" >/dev/null' ||
  fail "the program's window did not follow: $(xwininfo -children -id "$WINDOW_ID" | tail -2)"
if [ "$KIND" = zelmor ]; then
  GROWN=$SHOTS/$KIND-module-grown.png
  poll "$E2E_WAIT" eval 'shot "$KIND-module-grown.png" && [ "$(lit_pixels "$GROWN" 80x300+420+100)" -gt 50 ]' ||
    fail "no rain in the grown part"
  [ "$(lit_outside "$GROWN" 400 300)" -eq 0 ] || fail "lit pixels outside the grown window"
fi

echo "$KIND: SIGTERM ends it with 0"
kill -TERM $SAVER
wait_exit $SAVER || fail "still running after SIGTERM"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
kill $WINDOW_PID
wait $WINDOW_PID 2>/dev/null

echo "$KIND: XSCREENSAVER_WINDOW in hex with -root; the window's end ends it with 0"
make_window 320 240
XSCREENSAVER_WINDOW=$(printf '0x%x' "$WINDOW_ID") "$WORK/saver" -root &
SAVER=$!
wait_embedded
wait_shows 320 240
kill $WINDOW_PID
wait $WINDOW_PID 2>/dev/null
WINDOW_PID=""
wait_exit $SAVER || fail "still running after its window went"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after the window went"

echo "$KIND: no switch and XSCREENSAVER_WINDOW alone, as screen lockers start a module"
make_window 320 240
XSCREENSAVER_WINDOW=$WINDOW_ID "$WORK/saver" &
SAVER=$!
wait_embedded
wait_shows 320 240
kill -TERM $SAVER
wait_exit $SAVER || fail "still running after SIGTERM"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after SIGTERM"
kill $WINDOW_PID
wait $WINDOW_PID 2>/dev/null
WINDOW_PID=""

echo "$KIND: the daemon's long options and a 64 x 48 window"
make_window 64 48
"$WORK/saver" --root --window-id "$WINDOW_ID" &
SAVER=$!
wait_embedded
still_running $SAVER 2 || fail "ended in a 64 x 48 window"
shot small.png
[ "$(lit_outside "$LAST_SHOT" 64 48)" -eq 0 ] || fail "lit pixels outside the small window"
kill -INT $SAVER
wait_exit $SAVER || fail "still running after SIGINT"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after SIGINT"
kill $WINDOW_PID
wait $WINDOW_PID 2>/dev/null
WINDOW_PID=""
SAVER=""

echo "$KIND: -root alone covers the root window; SIGHUP ends it with 0"
env -u XSCREENSAVER_WINDOW "$WORK/saver" -root &
SAVER=$!
poll "$E2E_WAIT" eval "xwininfo -root -children | grep -E '\"(Zelmor|Win0)\".*800x600\\+0\\+0' >/dev/null" ||
  fail "no window over the root window"
if [ "$KIND" = zelmor ]; then
  poll "$E2E_WAIT" eval 'shot root.png && [ "$(lit_tiles "$LAST_SHOT" 8 6)" -ge 36 ]' ||
    fail "no rain over the root window"
fi
kill -HUP $SAVER
wait_exit $SAVER || fail "still running after SIGHUP"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after SIGHUP"
SAVER=""

echo "$KIND: options hold for the run and leave the settings file as it was"
if [ "$KIND" = zelmor ]; then
  INI=$WORK/zelmor.ini
  OPTIONS=(--fps --speed 58)
  printf '[Common]\r\nShowFPS=0\r\n[Code]\r\nFallingSpeed=42\r\n' >"$INI"
else
  INI=$WORK/TheZelmor.ini
  OPTIONS=(--no-title --no-intro --code-colour '#F82A07' --highlight-colour '#FFFFFF')
  printf '[Settings]\r\nShowTitle=1\r\nTintR=80\r\n' >"$INI"
fi
cp "$INI" "$WORK/ini.before"
make_window 320 240
"$WORK/saver" -window-id "$WINDOW_ID" "${OPTIONS[@]}" &
SAVER=$!
wait_embedded
if [ "$KIND" = zelmor ]; then
  poll "$E2E_WAIT" eval 'shot options.png && fps_line "$LAST_SHOT" 100 100' ||
    fail "no frame-rate line at the top left with --fps"
else
  # Red rain: many pixels where red leads, none where green does.
  red_rain() {
    shot options.png || return 1
    local box=(-crop 320x240+100+100 +repage)
    [ "$(convert "$LAST_SHOT" "${box[@]}" -fx 'r-g>0.3' -format '%[fx:int(mean*w*h+0.5)]' info:)" -gt 300 ] &&
      [ "$(convert "$LAST_SHOT" "${box[@]}" -fx 'g-r>0.15' -format '%[fx:int(mean*w*h+0.5)]' info:)" -eq 0 ]
  }
  poll "$E2E_WAIT" red_rain || fail "no red rain with --code-colour"
fi
kill -TERM $SAVER
wait_exit $SAVER || fail "still running after SIGTERM"
cmp -s "$INI" "$WORK/ini.before" || fail "the options changed the settings file: $(cat -A "$INI")"
rm -f "$INI"
kill $WINDOW_PID
wait $WINDOW_PID 2>/dev/null
WINDOW_PID=""
SAVER=""

if [ "$KIND" = zelmor ]; then
  echo "zelmor: a window smaller than the chosen resolution is drawn at its own size"
  # 1280 x 800 squeezed into 280 x 200 would leave the frame-rate line a
  # few specks high; at the window's own size it reads as it does on a screen.
  printf '[Common]\r\nResolution=5\r\n' >"$WORK/zelmor.ini"
  make_window 280 200
  "$WORK/saver" -window-id "$WINDOW_ID" --fps &
  SAVER=$!
  wait_embedded
  poll "$E2E_WAIT" eval 'shot resolution.png && fps_line "$LAST_SHOT" 100 100' ||
    fail "the frame-rate line is not at full size in a window smaller than the resolution"
  kill -TERM $SAVER
  wait_exit $SAVER || fail "still running after SIGTERM"
  rm -f "$WORK/zelmor.ini"
  kill $WINDOW_PID
  wait $WINDOW_PID 2>/dev/null
  WINDOW_PID=""
  SAVER=""
fi

echo "$KIND: --help prints the usage and ends with 0; a bad option says so and ends with 1"
"$WORK/saver" --help >"$WORK/out" 2>"$WORK/err" || fail "--help exit code $?"
grep -q -- '--speed N' "$WORK/out" && [ ! -s "$WORK/err" ] || fail "--help: $(cat "$WORK/out" "$WORK/err")"
usage_lines=$(wc -l <"$WORK/out")
for args in "--bogus" "-root --bogus" "-root -bogus" "-root --speed" "-root --speed fast" \
  "-root --speed 1000" "-root --no-speed 1" "/s --density=0"; do
  timeout "$E2E_WAIT" "$WORK/saver" $args >"$WORK/out" 2>"$WORK/err"
  code=$?
  [ $code -eq 1 ] || fail "'$args': exit code $code"
  [ ! -s "$WORK/out" ] || fail "'$args' wrote to standard output: $(cat "$WORK/out")"
  [ "$(wc -l <"$WORK/err")" -eq $((usage_lines + 1)) ] && tail -n +2 "$WORK/err" | grep -q -- '--help' ||
    fail "'$args': not one line and the usage: $(cat "$WORK/err")"
done

echo "$KIND: bad window ids end it with one line and 1"
for id in 0x1fffff0 12x "" ; do
  timeout "$E2E_WAIT" "$WORK/saver" -window-id "$id" 2>"$WORK/err" >/dev/null
  code=$?
  [ $code -eq 1 ] || fail "window id '$id': exit code $code"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "window id '$id': not one line: $(cat "$WORK/err")"
done

# reaching_display PID: the process has a socket open. Nothing before the
# program's main opens one; the program's own look at the display and then
# the toolkit's start do: the toolkit is starting, its loop not yet running.
reaching_display() { find "/proc/$1/fd" -lname 'socket:*' 2>/dev/null | grep -q .; }

echo "$KIND: a signal while the toolkit starts ends it with 0 as well"
make_window 320 240
for case in "TERM 0" "TERM 0.01" "TERM 0.03" "TERM 0.05" "INT 0" "HUP 0"; do
  signal=${case% *} delay=${case#* }
  "$WORK/saver" -window-id "$WINDOW_ID" &
  SAVER=$!
  # Run it in slices of a millisecond until it reaches the display, then
  # send the signal that many seconds later.
  deadline=$((SECONDS + E2E_WAIT))
  while [ $SECONDS -lt $deadline ]; do
    kill -STOP $SAVER 2>/dev/null || break
    reaching_display $SAVER && break
    kill -CONT $SAVER
    sleep 0.001
  done
  reaching_display $SAVER || fail "SIG$signal $delay s after start: never reached the display"
  [ "$delay" = 0 ] || { kill -CONT $SAVER; sleep "$delay"; }
  kill -$signal $SAVER
  kill -CONT $SAVER
  wait_exit $SAVER || fail "SIG$signal $delay s after reaching the display: still running"
  [ $EXIT_CODE -eq 0 ] || fail "SIG$signal $delay s after reaching the display: exit code $EXIT_CODE"
  SAVER=""
done
kill $WINDOW_PID
wait $WINDOW_PID 2>/dev/null
WINDOW_PID=""
echo "PASS"
