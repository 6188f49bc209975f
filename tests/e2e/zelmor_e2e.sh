#!/usr/bin/env bash
# Zelmor under a virtual display: switches, the full-screen window, the input
# that ends it and the input that does not, and the single-instance guard.
# With a second argument of 2 the desktop is scaled by two, which must change
# nothing of what the saver does in screen pixels.
set -uo pipefail
BIN=$1
SCALE=${2:-1}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

WORK=$(mktemp -d)
SAVER=""
use_shots "zelmor-scale$SCALE"
trap 'status=$?; stop_display; [ -n "$SAVER" ] && kill "$SAVER" 2>/dev/null; rm -rf "$WORK"; drop_shots $status' EXIT
cp "$BIN" "$WORK/Zelmor"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK
start_display 1024x768
[ "$SCALE" = 2 ] && { echo "Xft.dpi: 192" | xrdb -merge || fail "xrdb"; }

echo "switches that end at once without a window"
for args in "/p 1234" "/a" "X" "/X"; do
  timeout "$E2E_WAIT" "$WORK/Zelmor" $args
  code=$?
  [ $code -eq 0 ] || fail "Zelmor $args exited with $code"
done
xdotool search --name '^Zelmor$' >/dev/null 2>&1 && fail "a window appeared"

start_saver() {
  xdotool mousemove 500 400
  "$WORK/Zelmor" /s &
  SAVER=$!
  wait_window Zelmor || fail "no saver window"
}

echo "full screen, and a 200-pixel move or a click do not end it; 201 pixels does"
start_saver
geometry=$(xdotool search --onlyvisible --name '^Zelmor$' getwindowgeometry | tr -d ' ')
echo "$geometry" | grep -q 'Geometry:1024x768' || fail "window does not cover the screen: $geometry"
xdotool mousemove 700 600
xdotool mousemove 300 200
xdotool click 1
still_running $SAVER 1 || fail "ended after a 200-pixel move or a click"
xdotool mousemove 500 601
wait_exit $SAVER || fail "still running after a 201-pixel move"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after the move"

echo "a key press ends it"
start_saver
echo "  green rain over most of the screen, moving"
# A stop now and then freezes the rain and reopens it from the centre, so
# look over several seconds for one full frame.
full_rain() { shot rain.png && [ "$(lit_tiles "$SHOTS/rain.png" 8 6)" -ge 36 ]; }
poll "$E2E_WAIT" full_rain || fail "no frame with rain over most of the screen"
moved_since_rain() {
  shot later.png && [ "$(differing_pixels "$SHOTS/rain.png" "$SHOTS/later.png" "$SHOTS/moved.png")" -gt 10000 ] 2>/dev/null
}
poll "$E2E_WAIT" moved_since_rain || fail "the rain does not move"

xdotool key a
wait_exit $SAVER || fail "still running after a key press"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after the key"

# end_text_alone FILE: true when the lit pixels below the frame-rate line all
# lie in the middle grid row (48 div 2), that is, the rain has spelled its
# end text and drained.
end_text_alone() {
  local all row
  all=$(lit_pixels "$1" 1024x752+0+16)
  row=$(lit_pixels "$1" 1024x16+0+384)
  [ "$row" -gt 0 ] && [ "$row" -eq "$all" ]
}

# wait_end_text SECONDS: screenshots until one shows the end text alone; it
# is left in end.png.
wait_end_text() { poll "$1" eval 'shot end.png && end_text_alone "$SHOTS/end.png"'; }

echo "the frame-rate line; Insert pauses and resumes; Alt combinations do not end it; End ends the rain"
# The settings as Windows' editor saves "Unicode", which must read the same.
utf16 '[Common]\r\nShowFPS=1\r\n[Phone]\r\nPhoneSequenceEnabled=0\r\n[Trinity]\r\nTrinityTextEnabled=0\r\n' >"$WORK/zelmor.ini"
start_saver
# "FPS: " in white on its black box at the top left: grey only, some of it bright.
fps_line() {
  local colour bright
  shot fps.png || return 1
  colour=$(convert "$SHOTS/fps.png" -crop 36x14+0+0 +repage -fx 'abs(r-g)+abs(g-b)' -format '%[fx:maxima]' info:)
  bright=$(convert "$SHOTS/fps.png" -crop 36x14+0+0 +repage -channel R -separate -threshold 80% \
    -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$colour" = 0 ] && [ "$bright" -ge 20 ]
}
poll "$E2E_WAIT" fps_line || fail "no white frame-rate line at the top left"
# The pause shows once two screenshots half a second apart are the same; it
# must then hold for a second more.
xdotool key Insert
still_picture() {
  shot paused1.png && sleep 0.5 && shot paused2.png &&
    [ "$(differing_pixels "$SHOTS/paused1.png" "$SHOTS/paused2.png")" = 0 ]
}
poll "$E2E_WAIT" still_picture || fail "the picture keeps changing after Insert"
sleep 1
shot paused3.png
[ "$(differing_pixels "$SHOTS/paused2.png" "$SHOTS/paused3.png" "$SHOTS/paused-difference.png")" = 0 ] ||
  fail "the picture changes while paused"
xdotool key alt+x
xdotool key alt
still_running $SAVER 1 || fail "ended after an Alt combination"
xdotool key Insert
resumed() {
  shot resumed.png && [ "$(differing_pixels "$SHOTS/paused3.png" "$SHOTS/resumed.png")" -gt 1000 ] 2>/dev/null
}
poll "$E2E_WAIT" resumed || fail "the rain does not resume after a second Insert"
xdotool key End
wait_end_text "$E2E_WAIT" || fail "End does not end the rain with its text"
xdotool key a
wait_exit $SAVER || fail "still running after a key press"

echo "a short rain ends with its text alone in the middle row"
printf '[Code]\r\nFallingCodeDuration=2\r\nFallingCodeDurationDelta=0\r\n[Phone]\r\nPhoneSequenceEnabled=0\r\n[Trinity]\r\nTrinityTextEnabled=0\r\n' >"$WORK/zelmor.ini"
start_saver
wait_end_text $((2 * E2E_WAIT)) || fail "no frame with the end text alone"
rm "$WORK/zelmor.ini"
xdotool key d
wait_exit $SAVER || fail "did not end after the ending"

echo "a second copy ends at once and leaves the first running"
start_saver
timeout "$E2E_WAIT" "$WORK/Zelmor" /s
code=$?
[ $code -eq 0 ] || fail "second copy exited with $code"
kill -0 $SAVER 2>/dev/null || fail "the first copy ended"
[ "$(xdotool search --onlyvisible --name '^Zelmor$' | wc -l)" -eq 1 ] || fail "two windows"
xdotool key b
wait_exit $SAVER || fail "first copy did not end"

# second_copy_ends: a second start while the first runs ends at once.
second_copy_ends() {
  timeout "$E2E_WAIT" "$WORK/Zelmor" /s
  code=$?
  [ $code -eq 0 ] || fail "second copy exited with $code ($1)"
  kill -0 $SAVER 2>/dev/null || fail "the first copy ended ($1)"
  [ "$(xdotool search --onlyvisible --name '^Zelmor$' | wc -l)" -eq 1 ] || fail "two windows ($1)"
  xdotool key b
  wait_exit $SAVER || fail "first copy did not end ($1)"
}

echo "without a usable runtime folder the guard lives in a private folder of the user's"
UID_NOW=$(id -u)
mkdir "$WORK/tmp"
(
  export TMPDIR=$WORK/tmp
  unset XDG_RUNTIME_DIR
  start_saver
  [ -e "$WORK/tmp/zelmor-$UID_NOW/SimpleSaverSemaphore.lock" ] || fail "no lock in the private folder"
  [ "$(stat -c %a "$WORK/tmp/zelmor-$UID_NOW")" = 700 ] || fail "the private folder is not private"
  second_copy_ends "no runtime folder"
  export XDG_RUNTIME_DIR=$WORK/missing
  start_saver
  second_copy_ends "a missing runtime folder"
  [ -e "$WORK/missing" ] && fail "the missing runtime folder was made"
  # A folder at the private folder's place that others may write is not
  # trusted: the saver starts without a guard rather than not at all.
  rm -rf "$WORK/tmp/zelmor-$UID_NOW"
  mkdir -m 777 "$WORK/tmp/zelmor-$UID_NOW"
  PLANTED=$WORK/tmp/zelmor-$UID_NOW/SimpleSaverSemaphore.lock
  # The holder is one process, so ending it frees the lock and leaves
  # nothing behind that keeps the test's output open.
  (exec 9>"$PLANTED" && flock 9 && exec sleep 600) >/dev/null 2>&1 &
  HOLDER=$!
  poll "$E2E_WAIT" eval '! flock -n "$PLANTED" true' || fail "the planted lock is not held"
  start_saver
  kill $HOLDER
  xdotool key b
  wait_exit $SAVER || fail "the saver beside a planted lock did not end"
) || exit 1

echo "a guard left by a killed copy does not block the next start"
start_saver
kill -9 $SAVER; wait $SAVER 2>/dev/null
start_saver
xdotool key c
wait_exit $SAVER || fail "restarted copy did not end"

echo "no argument and /c:1234 open the settings dialog"
for args in "" "/c:1234"; do
  "$WORK/Zelmor" $args &
  DIALOG=$!
  wait_window "配置Zelmor代码" || fail "no dialog for '$args'"
  shot config.png
  kill $DIALOG; wait $DIALOG 2>/dev/null
done

echo "without a reachable display: switches that end at once still do; the others say so"
# A socket of a server that has gone: a display number nobody uses, with a
# socket file that no server listens on.
STALE=""
if command -v python3 >/dev/null 2>&1 && [ -w /tmp/.X11-unix ]; then
  for n in $(seq $((300 + $$ % 90)) 399); do
    [ -e "/tmp/.X11-unix/X$n" ] || { STALE=$n; break; }
  done
  [ -n "$STALE" ] && { python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
    "/tmp/.X11-unix/X$STALE" || STALE=""; }
fi
for display in "" 127.0.0.1:77 ${STALE:+:$STALE}; do
  for args in "/p 1234" "/a" "/x"; do
    DISPLAY=$display timeout "$E2E_WAIT" "$WORK/Zelmor" $args 2>"$WORK/err"
    code=$?
    [ $code -eq 0 ] && [ ! -s "$WORK/err" ] ||
      fail "Zelmor $args with DISPLAY='$display': exit code $code, $(cat "$WORK/err")"
  done
  for args in "/s" "/c" ""; do
    DISPLAY=$display timeout "$E2E_WAIT" "$WORK/Zelmor" $args 2>"$WORK/err"
    code=$?
    [ $code -eq 1 ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q display "$WORK/err" ||
      fail "Zelmor '$args' with DISPLAY='$display': exit code $code, $(cat "$WORK/err")"
  done
done
[ -n "$STALE" ] && rm -f "/tmp/.X11-unix/X$STALE"

echo "a toolkit that cannot start says why on one line and ends with 1, not by an abort"
for args in "/s" "/c" "-root"; do
  QT_QPA_PLATFORM=nonexistent timeout "$E2E_WAIT" "$WORK/Zelmor" $args 2>"$WORK/err"
  code=$?
  [ $code -eq 1 ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q '"nonexistent"' "$WORK/err" ||
    fail "Zelmor '$args' on a platform that cannot start: exit code $code, $(cat "$WORK/err")"
done
echo PASS
