#!/usr/bin/env bash
# TheZelmor under a virtual display, with two monitors when xrandr can define
# them: switches that end at once, the windows that cover every monitor over
# the desktop they were shown on, and the input that ends the saver.
# Screenshots are kept as lib.sh describes. With a
# second argument of 2 the desktop is scaled by two (as a desktop for a
# high-resolution screen sets it), which must change nothing of what the
# saver does in screen pixels.
set -uo pipefail
BIN=$1
SCALE=${2:-1}
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

WORK=$(mktemp -d)
use_shots "thezelmor-scale$SCALE"
SAVER=""
DESKTOP=""
cleanup() {
  local status=$?
  [ -n "$SAVER" ] && kill "$SAVER" 2>/dev/null
  [ -n "$DESKTOP" ] && kill $DESKTOP 2>/dev/null
  stop_display
  rm -rf "$WORK"
  drop_shots $status
}
trap cleanup EXIT
cp "$BIN" "$WORK/TheZelmor"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK

# A display of 1440 x 600 pixels; with xrandr it is split into a primary
# monitor of 800 x 600 and a second one of 640 x 480 to its right. The one
# output still spans the whole display, so the pointer reaches both.
start_display 1440x600 +bs
[ "$SCALE" = 2 ] && { echo "Xft.dpi: 192" | xrdb -merge || fail "xrdb"; }
SHOT_PREFIX=thezelmor
[ "$SCALE" = 1 ] || SHOT_PREFIX=thezelmor-scaled

MONITORS=1
if command -v xrandr >/dev/null 2>&1 &&
  xrandr --setmonitor first 800/211x600/158+0+0 screen &&
  xrandr --setmonitor second 640/160x480/120+800+0 none; then
  MONITORS=2
  xdotool mousemove 1200 300
  xdotool getmouselocation | grep -q 'x:1200 y:300' ||
    fail "the pointer does not reach the second monitor: $(xdotool getmouselocation)"
fi
echo "monitors: $MONITORS, scale $SCALE"

# The desktop: pictures in windows of another program, orange with a white
# square over the first monitor and blue over the rest.
convert -size 800x600 xc:'rgb(255,128,0)' -fill white -draw 'rectangle 380,280 419,319' \
  "$WORK/left.png"
convert -size 640x600 xc:'rgb(0,64,255)' "$WORK/right.png"
display -borderwidth 0 -geometry +0+0 -title DesktopLeft "$WORK/left.png" &
DESKTOP=$!
display -borderwidth 0 -geometry +800+0 -title DesktopRight "$WORK/right.png" &
DESKTOP="$DESKTOP $!"
wait_window DesktopLeft && wait_window DesktopRight || fail "no desktop pictures"

# hex_at FILE X Y: the colour of one pixel as RRGGBB.
hex_at() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

# wait_desktop: waits until the desktop pictures show (again).
desktop_shows() {
  shot desktop-now.png &&
    [ "$(hex_at "$SHOTS/desktop-now.png" 100 100)" = FF8000 ] &&
    [ "$(hex_at "$SHOTS/desktop-now.png" 900 100)" = 0040FF ]
}
wait_desktop() { poll "$E2E_WAIT" desktop_shows || fail "the desktop does not show"; }

geometry_of() { xdotool search --onlyvisible --name "^$1\$" getwindowgeometry | tr -d ' \n'; }

wait_desktop
cp "$SHOTS/desktop-now.png" "$SHOTS/$SHOT_PREFIX-desktop.png"

echo "without a reachable display: switches that end at once still do; the others say so"
# A socket of a server that has gone: a display number nobody uses, with a
# socket file that no server listens on.
STALE=""
if command -v python3 >/dev/null 2>&1 && [ -w /tmp/.X11-unix ]; then
  for n in $(seq $((200 + $$ % 90)) 299); do
    [ -e "/tmp/.X11-unix/X$n" ] || { STALE=$n; break; }
  done
  [ -n "$STALE" ] && { python3 -c 'import socket,sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])' \
    "/tmp/.X11-unix/X$STALE" || STALE=""; }
fi
for display in "" 127.0.0.1:77 ${STALE:+:$STALE}; do
  for args in "/p 1234" "/x"; do
    DISPLAY=$display timeout "$E2E_WAIT" "$WORK/TheZelmor" $args 2>"$WORK/err"
    code=$?
    [ $code -eq 0 ] && [ ! -s "$WORK/err" ] ||
      fail "TheZelmor $args with DISPLAY='$display': exit code $code, $(cat "$WORK/err")"
  done
  for args in "/s" "/c" ""; do
    DISPLAY=$display timeout "$E2E_WAIT" "$WORK/TheZelmor" $args 2>"$WORK/err"
    code=$?
    [ $code -eq 1 ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q display "$WORK/err" ||
      fail "TheZelmor '$args' with DISPLAY='$display': exit code $code, $(cat "$WORK/err")"
  done
done
[ -n "$STALE" ] && rm -f "/tmp/.X11-unix/X$STALE"

echo "a toolkit that cannot start says why on one line and ends with 1, not by an abort"
for args in "/s" "/c" "" "-root"; do
  QT_QPA_PLATFORM=nonexistent timeout "$E2E_WAIT" "$WORK/TheZelmor" $args 2>"$WORK/err"
  code=$?
  [ $code -eq 1 ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q '"nonexistent"' "$WORK/err" ||
    fail "TheZelmor '$args' on a platform that cannot start: exit code $code, $(cat "$WORK/err")"
done

echo "switches that end at once without a window"
# "-reverse" is also an option of the toolkit, which must not turn it into
# no argument at all.
for args in "s" "-c" "/p 1234" "/P" "/x" "-reverse"; do
  timeout "$E2E_WAIT" "$WORK/TheZelmor" $args
  code=$?
  [ $code -eq 0 ] || fail "TheZelmor $args exited with $code"
done
xdotool search --name '^(Win0|Form3)$' >/dev/null 2>&1 && fail "a window appeared"

echo "configure mode shows the About box until it is closed, at idle priority when asked"
printf '[PowerSave]\r\nLowPriority=1\r\n' >"$WORK/TheZelmor.ini"
"$WORK/TheZelmor" /c &
SAVER=$!
wait_window "About The Zelmor Screen Saver" || fail "no About box"
[ "$(ps -o cls= -p $SAVER | tr -d ' ')" = IDL ] || fail "configure mode ignores LowPriority"
rm "$WORK/TheZelmor.ini"
xdotool search --onlyvisible --name '^Win0$' >/dev/null 2>&1 && fail "configure mode made a render window"
ABOUT=$(xdotool search --onlyvisible --name '^About The Zelmor Screen Saver$')
xdotool windowfocus --sync $ABOUT
# The green gradient with its bevel, lime credit lines and the red link; the
# box scales with the desktop (on the scaled one it is cut to its monitor).
ABOUT_SHOT="$SHOTS/$SHOT_PREFIX-about.png"
s() { echo $(($1 * SCALE)); }
# about_drawn: the About box shows everything; ABOUT_FAULT says what not.
about_drawn() {
  local g
  shot "$SHOT_PREFIX-about.png" $ABOUT || { ABOUT_FAULT="no screenshot"; return 1; }
  ABOUT_FAULT="the About box is not 440 x 302"
  [ "$SCALE" != 1 ] || [ "$(convert "$ABOUT_SHOT" -format '%w %h' info:)" = "440 302" ] || return 1
  g=$(convert "$ABOUT_SHOT" -format "%[fx:int(255*p{$(s 20),$(s 20)}.g)] %[fx:int(255*p{$(s 20),$(s 20)}.r)]" info:)
  ABOUT_FAULT="no green gradient at the top left: $g"
  [ "${g#* }" = 0 ] && [ "${g% *}" -gt 60 ] || return 1
  ABOUT_FAULT="no red link line"
  [ "$(convert "$ABOUT_SHOT" -crop "$(s 440)x$(s 17)+0+$(s 232)" +repage -fx 'r>0.9&&g<0.1' -format '%[fx:int(mean*w*h)]' info:)" -gt 50 ] || return 1
  ABOUT_FAULT="no lime credit lines"
  [ "$(convert "$ABOUT_SHOT" -crop "$(s 440)x$(s 40)+0+$(s 120)" +repage -fx 'g>0.9&&r<0.1' -format '%[fx:int(mean*w*h)]' info:)" -gt 100 ]
}
poll "$E2E_WAIT" about_drawn || fail "$ABOUT_FAULT"
echo "the settings dialog opens from the About box and cancels without writing"
xdotool key alt+s
wait_window "The Zelmor Settings" || fail "no settings dialog"
SETTINGS=$(xdotool search --onlyvisible --name '^The Zelmor Settings$')
shot "$SHOT_PREFIX-settings.png" "$SETTINGS"
# Shown is not yet focused: on a busy machine the key would reach the box.
xdotool windowfocus --sync "$SETTINGS"
xdotool key alt+c
wait_gone '^The Zelmor Settings$' || fail "the settings dialog did not close"
[ -e "$WORK/TheZelmor.ini" ] && fail "Cancel wrote the settings file"
xdotool windowfocus --sync $ABOUT
xdotool key alt+o
wait_exit $SAVER || fail "the About box did not close"
[ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after the About box"
SAVER=""

echo "a UTF-16 settings file is read and written back in UTF-16; a killed save's temporary goes at start"
INI=$WORK/TheZelmor.ini
utf16 '; Einstellungen f\xc3\xbcr TheZelmor\r\n[PowerSave]\r\nLowPriority=1\r\n' >"$INI"
# What a save killed before its rename leaves beside the file, named after
# a process that has ended.
sh -c 'exit 0' &
DEAD=$!
wait $DEAD
: >"$WORK/.TheZelmor.ini.$DEAD-1"
"$WORK/TheZelmor" /c &
SAVER=$!
wait_window "About The Zelmor Screen Saver" || fail "no About box"
[ "$(ps -o cls= -p $SAVER | tr -d ' ')" = IDL ] || fail "LowPriority in a UTF-16 file was not read"
[ -e "$WORK/.TheZelmor.ini.$DEAD-1" ] && fail "the temporary file of an ended save is still there"
ABOUT=$(xdotool search --onlyvisible --name '^About The Zelmor Screen Saver$')
xdotool windowfocus --sync $ABOUT
xdotool key alt+s
wait_window "The Zelmor Settings" || fail "no settings dialog"
SETTINGS=$(xdotool search --onlyvisible --name '^The Zelmor Settings$')
xdotool windowfocus --sync "$SETTINGS"
xdotool key alt+o
wait_gone '^The Zelmor Settings$' || fail "the settings' OK did not close them"
xdotool windowfocus --sync $ABOUT
xdotool key alt+o
wait_exit $SAVER || fail "the About box did not close"
SAVER=""
TEXT=$(from_utf16 "$INI") || fail "OK did not keep the file in UTF-16: $(od -c "$INI" | head -n 5)"
[ "$(head -n 1 <<<"$TEXT")" = $'\xef\xbb\xbf; Einstellungen f\xc3\xbcr TheZelmor\r' ] &&
  grep -q $'^LowPriority=1\r$' <<<"$TEXT" && grep -q $'^Density=4\r$' <<<"$TEXT" ||
  fail "the UTF-16 file lost lines or lacks its keys: $(cat -A <<<"$TEXT")"
rm "$INI"

# catch_wipe SHOT: holds the starting saver (stopped) until window 0 shows,
# then lets it run in slices of a few milliseconds until its opening wipe has
# blackened the middle of window 0, and takes SHOT while it is held there.
# The slices are counted by a deadline, not by number: on a busy machine a
# slice may see little of the processor.
catch_wipe() {
  local shot=$1 deadline=$((SECONDS + E2E_WAIT))
  while [ $SECONDS -lt $deadline ]; do
    kill -STOP $SAVER
    visible Win0 && break
    kill -CONT $SAVER
    sleep 0.02
  done
  deadline=$((SECONDS + E2E_WAIT))
  while [ $SECONDS -lt $deadline ]; do
    LAST_SHOT=$shot
    import -window root "$shot"
    [ "$(hex_at "$shot" $WIPE_X 300)" = 000000 ] && break
    kill -CONT $SAVER
    sleep 0.003
    kill -STOP $SAVER
  done
  kill -CONT $SAVER
}

# The middle of window 0, where the wipe begins.
WIPE_X=400
[ $MONITORS -eq 2 ] || WIPE_X=720

# start_saver NAME ARGS...: runs the saver with the pointer at $POINTER
# (300 300 unless set) and checks its windows and, while the opening wipe
# eats into it, the desktop they were put over.
start_saver() {
  local name=$1
  shift
  local wipe="$SHOTS/$SHOT_PREFIX-$name-wipe.png"
  for attempt in 1 2 3; do
    wait_desktop
    xdotool mousemove ${POINTER:-300 300}
    "$WORK/TheZelmor" "$@" &
    SAVER=$!
    catch_wipe "$wipe"
    [ "$(hex_at "$wipe" 100 100)" = FF8000 ] || [ "$(hex_at "$wipe" $WIPE_X 300)" != 000000 ] && break
    # On a busy machine one slice may have run the wipe past the corner:
    # try again.
    [ $attempt -lt 3 ] || break
    echo "the wipe ran past the corner of window 0 at once (attempt $attempt)"
    kill $SAVER
    wait $SAVER 2>/dev/null
    SAVER=""
  done
  wait_window Win0 || fail "no window 0"
  [ $MONITORS -eq 1 ] || wait_window Win1 || fail "no window 1"
  # A black disc in the middle of window 0, the desktop beyond it, and
  # window 0 above the mask strip.
  [ "$(hex_at "$wipe" $WIPE_X 300)" = 000000 ] || fail "no wipe in the middle of window 0"
  [ "$(hex_at "$wipe" 100 100)" = FF8000 ] || fail "window 0 does not show the desktop beyond the wipe"
  [ "$(hex_at "$wipe" 100 1)" = FF8000 ] || fail "the black mask strip covers window 0"
  [ $MONITORS -eq 1 ] || [ "$(hex_at "$wipe" 810 10)" = 0040FF ] ||
    fail "window 1 does not show the desktop beyond the wipe"
  still_running $SAVER 1 || fail "ended by itself"
  if [ $MONITORS -eq 2 ]; then
    geometry_of Win0 | grep -q 'Position:0,0(screen:0)Geometry:800x600' ||
      fail "window 0 is not on the first monitor: $(geometry_of Win0)"
    geometry_of Win1 | grep -q 'Position:800,0(screen:0)Geometry:640x480' ||
      fail "window 1 is not on the second monitor: $(geometry_of Win1)"
    geometry_of Form3 | grep -q 'Position:0,0(screen:0)Geometry:800x2' ||
      fail "the mask is not a strip across the primary monitor: $(geometry_of Form3)"
  else
    geometry_of Win0 | grep -q 'Geometry:1440x600' || fail "window 0 does not cover the screen"
  fi
  visible Win2 && fail "a window too many"
  # After the wipe nothing of the desktop is left on window 0.
  poll "$E2E_WAIT" eval 'shot "$SHOT_PREFIX-$name.png" && [ "$(hex_at "$LAST_SHOT" 100 100)" != FF8000 ]' ||
    fail "the wipe did not end"
}

# check_rain NAME: the rain falls on every monitor: green glyphs on each,
# and two screenshots half a second apart differ on each. The rain grows
# from nothing, so the screenshots are taken until they show it.
check_rain() {
  local first="$SHOT_PREFIX-$1-rain1.png" second="$SHOT_PREFIX-$1-rain2.png"
  local areas=("800x600+0+0" "640x480+800+0")
  [ $MONITORS -eq 2 ] || areas=("1440x600+0+0")
  # raining: RAIN_FAULT says what is missing when it is false.
  raining() {
    local area lit moved
    shot "$first" && sleep 0.5 && shot "$second" || { RAIN_FAULT="no screenshot"; return 1; }
    for area in "${areas[@]}"; do
      lit=$(lit_pixels "$SHOTS/$second" "$area")
      RAIN_FAULT="no rain on the monitor at $area: $lit lit pixels"
      [ "$lit" -gt 300 ] || return 1
      convert "$SHOTS/$first" -crop "$area" +repage "$WORK/area1.png"
      convert "$SHOTS/$second" -crop "$area" +repage "$WORK/area2.png"
      moved=$(differing_pixels "$WORK/area1.png" "$WORK/area2.png")
      RAIN_FAULT="the rain on the monitor at $area stands still: $moved"
      [ "$moved" -gt 100 ] 2>/dev/null || return 1
    done
  }
  poll "$E2E_WAIT" raining || fail "$RAIN_FAULT"
}

expect_end() {
  wait_exit $SAVER || fail "still running after $1"
  [ $EXIT_CODE -eq 0 ] || fail "exit code $EXIT_CODE after $1"
  SAVER=""
  wait_gone '^(Win0|Win1|Form3)$' || fail "windows left after $1"
}

for switch in "/s" ""; do
  label=${switch:-none}
  label=${label//\//}
  args=()
  [ -n "$switch" ] && args=("$switch")

  echo "[$label] moves of up to 5 pixels do not end it, a move of more does"
  # The title and the intro come before the rain and take longer on a busy
  # machine; the show with them has a test of its own.
  [ "$label" = s ] && printf '[Settings]\r\nShowTitle=0\r\nShowIntro=0\r\n' >"$WORK/TheZelmor.ini"
  start_saver "$label" "${args[@]}"
  [ "$label" = s ] && check_rain "$label"
  rm -f "$WORK/TheZelmor.ini"
  xdotool mousemove 305 300
  xdotool mousemove 303 304
  xdotool mousemove 300 295
  still_running $SAVER 1 || fail "ended after moves of 5 pixels"
  xdotool mousemove 304 304
  expect_end "a move of 5.7 pixels"

  echo "[$label] a key ends it when it is released"
  start_saver "$label-key" "${args[@]}"
  xdotool keydown a
  still_running $SAVER 1 || fail "ended while the key was held"
  xdotool keyup a
  expect_end "a key release"
done

if [ $MONITORS -eq 2 ]; then
  echo "on the second monitor, too, moves of up to 5 pixels do not end it, a move of more does"
  POINTER="1200 300" start_saver second /s
  xdotool mousemove 1205 300
  xdotool mousemove 1203 304
  still_running $SAVER 1 || fail "ended after moves of 5 pixels on window 1"
  xdotool mousemove 1204 304
  expect_end "a move of 5.7 pixels on window 1"
fi

echo "-s runs it as /s does"
start_saver dash -s
xdotool key a
expect_end "a key"

echo "a click ends it"
start_saver click /S
xdotool click 3
expect_end "a click"

echo "with UseEscapeLMBExit only Escape or the left button ends it"
printf '[PowerSave]\r\nUseEscapeLMBExit=1\r\n' >"$WORK/TheZelmor.ini"
start_saver escape /s
xdotool key a
xdotool mousemove 400 400
xdotool click 3
still_running $SAVER 1 || fail "ended by input other than Escape and the left button"
xdotool key Escape
expect_end "Escape"
start_saver escape-left /s
xdotool click 1
expect_end "the left button"
rm "$WORK/TheZelmor.ini"

echo "passed"
