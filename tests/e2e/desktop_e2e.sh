#!/usr/bin/env bash
# Both programs under a real window manager (openbox) with a panel (tint2,
# kept above ordinary windows) across two monitors: /s puts the saver's
# windows above the panel on every monitor and a key ends it; /c opens the
# dialog with the keyboard focus.
# Usage: desktop_e2e.sh ZELMOR THEZELMOR
set -uo pipefail
ZELMOR=$1
THEZELMOR=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

command -v openbox >/dev/null && command -v tint2 >/dev/null ||
  fail "openbox or tint2 is missing (tools/install-deps.sh)"
WORK=$(mktemp -d)
use_shots desktop
PIDS=""
cleanup() {
  local status=$?
  [ -n "$PIDS" ] && kill $PIDS 2>/dev/null
  stop_display
  rm -rf "$WORK"
  drop_shots $status
}
trap cleanup EXIT
cp "$ZELMOR" "$WORK/Zelmor"
cp "$THEZELMOR" "$WORK/TheZelmor"
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK

# Monitors of 800 x 600 and 640 x 480 side by side, which the window
# manager and the panel see through Xinerama.
start_display 1440x600 +xinerama
xrandr --setmonitor first 800/211x600/158+0+0 screen >/dev/null &&
  xrandr --setmonitor second 640/160x480/120+800+0 none >/dev/null || fail "xrandr monitors"
openbox >/dev/null 2>&1 &
PIDS=$!
poll "$E2E_WAIT" eval 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep window >/dev/null' ||
  fail "the window manager does not start"
tint2 >/dev/null 2>&1 &
PIDS="$PIDS $!"
panels() {
  PANELS=$(xdotool search --onlyvisible --class tint2 2>/dev/null)
  [ "$(echo "$PANELS" | grep -c .)" -ge 2 ]
}
poll "$E2E_WAIT" panels || fail "no panel on each monitor"

# frame_of WINDOW: the top-level window (the manager's frame) holding it.
frame_of() {
  local w=$1 line
  while :; do
    line=$(xwininfo -tree -id "$w" | grep 'Parent window id')
    case $line in *"(the root window)"*) break ;; esac
    w=$(echo "$line" | sed 's/.*: \(0x[0-9a-f]*\).*/\1/')
  done
  printf '0x%x\n' "$w"
}

# stack_index WINDOW: the place of its frame among the root's children as
# xwininfo lists them,
# top first.
stack_index() {
  local frame
  frame=$(frame_of "$1")
  xwininfo -root -children | grep -E '^ +0x' | awk '{print $1}' | grep -n -x "$frame" | cut -d: -f1
}

# above_panels NAME: every visible window of that name is stacked above
# every panel.
above_panels() {
  local w p
  for w in $(xdotool search --onlyvisible --name "$1"); do
    for p in $PANELS; do
      [ "$(stack_index "$w")" -lt "$(stack_index "$p")" ] || return 1
    done
  done
}

WHITE_U='u.r>0.9&&u.g>0.9&&u.b>0.9'
WHITE_V='v.r>0.9&&v.g>0.9&&v.b>0.9'
# white_pixels FILE GEOMETRY: white pixels in a crop of the screenshot.
white_pixels() {
  convert "$1" -crop "$2" +repage -fx 'r>0.9&&g>0.9&&b>0.9' -format '%[fx:int(mean*w*h+0.5)]' info:
}

# The panels with their white clock text drawn.
panel_text() {
  shot desktop-panels.png &&
    [ "$(white_pixels "$SHOTS/desktop-panels.png" 800x30+0+570)" -gt 50 ] &&
    [ "$(white_pixels "$SHOTS/desktop-panels.png" 640x30+800+450)" -gt 50 ]
}
poll "$E2E_WAIT" panel_text || fail "no clock text on the panels"

for program in Zelmor TheZelmor; do
  echo "$program /s covers the panel on both monitors and ends on a key"
  xdotool mousemove 400 300
  "$WORK/$program" /s &
  SAVER=$!
  if [ $program = Zelmor ]; then names='^Zelmor$'; else names='^Win[01]$'; fi
  poll "$E2E_WAIT" eval '[ "$(xdotool search --onlyvisible --name "$names" 2>/dev/null | grep -c .)" -ge 2 ]' ||
    fail "$program has no window on each monitor"
  poll "$E2E_WAIT" above_panels "$names" || fail "$program is below the panel"
  if [ $program = Zelmor ]; then
    # The panel's white text is gone from the foot of both monitors (a white
    # head of the rain may land on a few of its pixels).
    panel_text_covered() {
      local area text kept
      shot "desktop-$program.png" || return 1
      for area in 800x30+0+570 640x30+800+450; do
        text=$(white_pixels "$SHOTS/desktop-panels.png" "$area")
        kept=$(convert "$SHOTS/desktop-panels.png" "$SHOTS/desktop-$program.png" -crop "$area" +repage \
          -fx "$WHITE_U&&$WHITE_V" -format '%[fx:int(mean*w*h+0.5)]' info:)
        COVER_FAULT="panel text left over Zelmor in $area: $kept of $text pixels"
        [ "$text" -gt 50 ] && [ $((kept * 10)) -lt "$text" ] || return 1
      done
    }
    poll "$E2E_WAIT" panel_text_covered || fail "$COVER_FAULT"
  else
    shot "desktop-$program.png"
  fi
  kill -0 $SAVER 2>/dev/null || fail "$program ended by itself"
  xdotool key a
  wait_exit $SAVER || fail "$program still running after a key"
  [ $EXIT_CODE -eq 0 ] || fail "$program exit code $EXIT_CODE after a key"
done

# start_zelmor X Y: Zelmor /s with the pointer at X,Y.
start_zelmor() {
  xdotool mousemove "$1" "$2"
  "$WORK/Zelmor" /s &
  SAVER=$!
  poll "$E2E_WAIT" eval '[ "$(xdotool search --onlyvisible --name "^Zelmor\$" 2>/dev/null | grep -c .)" -ge 2 ]' ||
    fail "Zelmor has no window on each monitor"
}

echo "Zelmor: the black second monitor keeps the exit rules"
start_zelmor 1000 100
xdotool mousemove 1000 300
xdotool click 1
still_running $SAVER 1 || fail "a 200-pixel move or a click over the second monitor ended it"
poll "$E2E_WAIT" eval "xdotool getwindowfocus getwindowgeometry | grep 'Position: 800,0' >/dev/null" ||
  fail "the click did not focus the cover: $(xdotool getwindowfocus getwindowgeometry)"
xdotool key a
wait_exit $SAVER || fail "a key over the focused cover did not end it"
start_zelmor 1000 100
xdotool mousemove 1000 301
wait_exit $SAVER || fail "a 201-pixel move over the second monitor did not end it"

for program in Zelmor TheZelmor; do
  echo "$program /c opens its dialog with the keyboard focus"
  "$WORK/$program" /c &
  DIALOG=$!
  if [ $program = Zelmor ]; then title="配置Zelmor代码"; else title="About The Zelmor Screen Saver"; fi
  wait_window "$title" || fail "$program /c shows no dialog"
  id=$(xdotool search --onlyvisible --name "^$title\$" | head -1)
  poll "$E2E_WAIT" eval '[ "$(xdotool getwindowfocus)" = "$id" ]' || fail "$program dialog has no keyboard focus"
  if [ $program = TheZelmor ]; then
    # The keys go wherever the focus is; the About box closes on its "Ok".
    xdotool key alt+o
    wait_exit $DIALOG || fail "$program dialog did not take Alt+O"
  else
    kill $DIALOG
    wait $DIALOG 2>/dev/null
  fi
done
echo PASS
