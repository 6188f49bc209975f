#!/usr/bin/env bash
# A program as a screen-saver module without a daemon: a stand-in window
# (grey, 320 x 240 at 100,100 on an 800 x 600 display) is named by
# -window-id or by XSCREENSAVER_WINDOW; the program draws inside it and
# nowhere else, follows its size, takes no input, and ends with 0 on SIGTERM
# or when the window goes. A bad window id ends it with one line and 1.
# Usage: module_e2e.sh PROGRAM MODULE_WINDOW_HELPER zelmor|thezelmor
set -uo pipefail
BIN=$1
HELPER=$2
KIND=$3
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

WORK=$(mktemp -d)
SHOTS=${E2E_SHOTS:-$WORK}
SAVER=""
WINDOW_PID=""
cleanup() {
  [ -n "$SAVER" ] && kill "$SAVER" 2>/dev/null
  [ -n "$WINDOW_PID" ] && kill "$WINDOW_PID" 2>/dev/null
  stop_display
  rm -rf "$WORK"
}
trap cleanup EXIT
cp "$BIN" "$WORK/saver"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK
start_display 800x600

# make_window W H: a stand-in window at 100,100; sets WINDOW_ID and WINDOW_PID.
make_window() {
  "$HELPER" "$1" "$2" 100 100 >"$WORK/id" &
  WINDOW_PID=$!
  for _ in $(seq 50); do
    WINDOW_ID=$(head -1 "$WORK/id")
    [ -n "$WINDOW_ID" ] && return 0
    sleep 0.1
  done
  fail "no stand-in window"
}

# wait_embedded: waits until the program's window sits inside the stand-in.
wait_embedded() {
  for _ in $(seq 50); do
    xwininfo -children -id "$WINDOW_ID" 2>/dev/null | grep '^ *1 child' >/dev/null && return 0
    sleep 0.1
  done
  fail "no window of the program inside the stand-in"
}

# lit_outside FILE W H: lit green pixels of the screenshot outside the
# stand-in of W x H.
lit_outside() {
  echo $(($(lit_pixels "$1") - $(lit_pixels "$1" "${2}x${3}+100+100")))
}

# wait_shows W H: screenshots until the stand-in shows rain; sets SHOT.
wait_shows() {
  for i in $(seq 20); do
    sleep 0.5
    SHOT="$WORK/shot$i.png"
    import -window root "$SHOT"
    [ "$(lit_pixels "$SHOT" "${1}x${2}+100+100")" -gt 200 ] && return 0
  done
  fail "no rain in the stand-in"
}

echo "$KIND: -window-id in decimal draws inside the window only and takes no input"
make_window 320 240
"$WORK/saver" -window-id "$WINDOW_ID" &
SAVER=$!
wait_embedded
wait_shows 320 240
[ "$(lit_outside "$SHOT" 320 240)" -eq 0 ] || fail "lit pixels outside the window"
cp "$SHOT" "$SHOTS/$KIND-module.png"
xdotool mousemove 150 150 mousemove 600 500 key a key Escape click 1
still_running $SAVER 1 || fail "input ended the module"

echo "$KIND: follows the window's size"
xdotool windowsize "$WINDOW_ID" 400 300
for _ in $(seq 30); do
  xwininfo -children -id "$WINDOW_ID" | grep '400x300+0+0' >/dev/null && break
  sleep 0.1
done
xwininfo -children -id "$WINDOW_ID" | grep '400x300+0+0' >/dev/null ||
  fail "the program's window did not follow: $(xwininfo -children -id "$WINDOW_ID" | tail -2)"
if [ "$KIND" = zelmor ]; then
  sleep 1
  import -window root "$WORK/grown.png"
  [ "$(lit_pixels "$WORK/grown.png" 80x300+420+100)" -gt 50 ] || fail "no rain in the grown part"
  [ "$(lit_outside "$WORK/grown.png" 400 300)" -eq 0 ] || fail "lit pixels outside the grown window"
  cp "$WORK/grown.png" "$SHOTS/$KIND-module-grown.png"
fi

echo "$KIND: SIGTERM ends it with 0"
kill -TERM $SAVER
wait_exit $SAVER 2 || fail "still running a second after SIGTERM"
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
wait_exit $SAVER 2 || fail "still running a second after its window went"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after the window went"

echo "$KIND: the daemon's long options and a 64 x 48 window"
make_window 64 48
"$WORK/saver" --root --window-id "$WINDOW_ID" &
SAVER=$!
wait_embedded
still_running $SAVER 2 || fail "ended in a 64 x 48 window"
import -window root "$WORK/small.png"
[ "$(lit_outside "$WORK/small.png" 64 48)" -eq 0 ] || fail "lit pixels outside the small window"
kill -INT $SAVER
wait_exit $SAVER 2 || fail "still running a second after SIGINT"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after SIGINT"
kill $WINDOW_PID
wait $WINDOW_PID 2>/dev/null
WINDOW_PID=""
SAVER=""

echo "$KIND: -root alone covers the root window; SIGHUP ends it with 0"
env -u XSCREENSAVER_WINDOW "$WORK/saver" -root &
SAVER=$!
for _ in $(seq 50); do
  xwininfo -root -children | grep -E '"(Zelmor|Win0)".*800x600\+0\+0' >/dev/null && break
  sleep 0.1
done
xwininfo -root -children | grep -E '"(Zelmor|Win0)".*800x600\+0\+0' >/dev/null ||
  fail "no window over the root window"
if [ "$KIND" = zelmor ]; then
  for _ in $(seq 20); do
    sleep 0.5
    import -window root "$WORK/root.png"
    [ "$(lit_tiles "$WORK/root.png" 8 6)" -ge 36 ] && break
  done
  [ "$(lit_tiles "$WORK/root.png" 8 6)" -ge 36 ] || fail "no rain over the root window"
fi
kill -HUP $SAVER
wait_exit $SAVER 2 || fail "still running a second after SIGHUP"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after SIGHUP"
SAVER=""

echo "$KIND: bad window ids end it with one line and 1"
for id in 0x1fffff0 12x "" ; do
  timeout 5 "$WORK/saver" -window-id "$id" 2>"$WORK/err" >/dev/null
  code=$?
  [ $code -eq 1 ] || fail "window id '$id': exit code $code"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "window id '$id': not one line: $(cat "$WORK/err")"
done
echo "PASS"
