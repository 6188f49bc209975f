#!/usr/bin/env bash
# Both programs built for Windows, run under Wine on the display and in the
# Wine prefix the caller has set up (DISPLAY, WINEPREFIX):
# - "/s" shows rain that moves, and a key or a pointer move ends it, and
#   Zelmor's also another program taking the focus; the show's windows stay
#   above the others and keep off the taskbar;
# - TheZelmor takes "-s" as "/s", and without a switch opens its settings
#   as Explorer's "Configure" expects;
# - "/c" opens the settings, and OK writes the settings file beside the
#   program, with its keys in Windows' line ends, in UTF-16 when it was;
#   "/c:HANDLE" gives them that window as owner;
# - "/p HANDLE" shows the rain in that window alone, also where Zelmor's
#   chosen resolution is larger than the window;
# - on two monitors TheZelmor rains on both, Zelmor on the first while it
#   covers the second.
# Usage: windows_e2e.sh BIN_FOLDER (absolute; it holds the .scr files,
# PreviewHost.exe, which also stands in for a program taking the focus).
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
. "$HERE/windows_lib.sh"
BIN=$1
use_shots windows
WORK=$(mktemp -d)
trap 'rc=$?; kill $(jobs -p) 2>/dev/null; drop_shots $rc; rm -rf "$WORK"' EXIT
# Copies, so that the settings files land in a folder of their own.
cp "$BIN/Zelmor.scr" "$BIN/TheZelmor.scr" "$BIN/PreviewHost.exe" "$WORK/"

# show PROGRAM END...: runs PROGRAM with $SWITCH (/s unless set), checks
# that rain shows and moves, then runs END and checks that the program ends.
show() {
  local program=$1 pid
  shift
  "$WINE" "$WORK/$program" "${SWITCH:-/s}" >/dev/null 2>&1 &
  pid=$!
  # TheZelmor's intro comes first, slowly on a busy machine.
  poll $((2 * E2E_WAIT)) lit_shot "$program-rain.png" 3000 || fail "$program /s shows no rain"
  poll "$E2E_WAIT" moved "$program-rain.png" "$program-later.png" || fail "$program's rain stands still"
  "$@"
  wait_exit $pid || fail "$program /s did not end on: $*"
}

key() { xdotool key "$1"; }
pointer() { xdotool mousemove 20 20 sleep 0.2 mousemove 500 400; }
# Another program comes to the foreground; TAKER is its process.
take_focus() {
  "$WINE" "$WORK/PreviewHost.exe" focus >/dev/null 2>&1 &
  TAKER=$!
}
# above_without_button CAPTION: the display is told that the visible window
# of that caption stays above the others and has no place on a taskbar.
above_without_button() {
  local state
  state=$(xprop -id "$(window_of "$1")" _NET_WM_STATE 2>/dev/null)
  [[ $state == *_NET_WM_STATE_ABOVE* && $state == *_NET_WM_STATE_SKIP_TASKBAR* ]] ||
    fail "the window $1 is not kept above without a taskbar button: ${state:-no state}"
}
# The show's windows, then a key.
windows_then_key() {
  local caption
  for caption in "$@"; do above_without_button "$caption"; done
  key x
}

xdotool mousemove 0 0
show Zelmor.scr windows_then_key Zelmor
show Zelmor.scr pointer
show Zelmor.scr take_focus
kill "$TAKER"
wait "$TAKER" 2>/dev/null
show TheZelmor.scr windows_then_key Win0
show TheZelmor.scr pointer
SWITCH=-s show TheZelmor.scr key x

zelmor_settings_ok "$WORK/Zelmor.scr" /c
ini="$WORK/zelmor.ini"
[ -f "$ini" ] || fail "Zelmor's OK wrote no zelmor.ini beside the program"
grep -q $'^\\[Code\\]\r$' "$ini" && grep -q $'^CharacterDensity=24\r$' "$ini" &&
  grep -q $'^PhoneNumber=5558462871\r$' "$ini" || fail "zelmor.ini lacks its keys: $(cat -A "$ini")"

# A file saved as "Unicode" by Windows' editor is read and written back in
# UTF-16. Beside it, what a save killed before its rename leaves, named
# after a process id that no process has, goes when the program starts.
utf16 '; Zelm\xc3\xb6r \xe8\xa8\xad\xe5\xae\x9a\r\n[Code]\r\nCharacterDensity=30\r\n' >"$ini"
: >"$WORK/.zelmor.ini.4294967292-1"
zelmor_settings_ok "$WORK/Zelmor.scr" /c
[ -e "$WORK/.zelmor.ini.4294967292-1" ] && fail "Zelmor left the temporary file of an ended save"
text=$(from_utf16 "$ini") || fail "Zelmor's OK did not keep zelmor.ini in UTF-16: $(od -c "$ini" | head -n 5)"
[ "$(head -n 1 <<<"$text")" = $'\xef\xbb\xbf; Zelm\xc3\xb6r \xe8\xa8\xad\xe5\xae\x9a\r' ] &&
  grep -q $'^CharacterDensity=30\r$' <<<"$text" && grep -q $'^PhoneNumber=5558462871\r$' <<<"$text" ||
  fail "the UTF-16 zelmor.ini lost lines or lacks its keys: $(cat -A <<<"$text")"

thezelmor_settings_ok "$WORK/TheZelmor.scr" /c
ini="$WORK/TheZelmor.ini"
[ -f "$ini" ] || fail "TheZelmor wrote no TheZelmor.ini beside the program"
grep -q $'\r$' "$ini" && grep -q "^Density=" "$ini" || fail "TheZelmor.ini lacks its keys: $(cat -A "$ini")"
# Explorer's "Configure" starts a saver without a switch.
rm "$ini"
thezelmor_settings_ok "$WORK/TheZelmor.scr"
[ -f "$ini" ] || fail "TheZelmor without a switch wrote no settings"

# The preview: PreviewHost.exe stands in for the settings page, a window at
# (40, 40) of 320 x 240 whose black 280 x 200 area at (60, 60) on the
# screen is the window "/p HANDLE" names. The rain lights that area and
# nothing outside the host's window, and the saver ends once the host is
# gone.
green_outside_host() {
  local all inside
  all=$(green_pixels "$1")
  inside=$(green_pixels "$1" 320x240+40+40)
  echo $((all - inside))
}
# start_host: runs PreviewHost.exe; HOST is its process and HANDLE the
# handle of its area.
start_host() {
  local out=$WORK/handle
  rm -f "$out"
  "$WINE" "$WORK/PreviewHost.exe" >"$out" 2>/dev/null &
  HOST=$!
  poll "$E2E_WAIT" test -s "$out" || fail "PreviewHost.exe gave no handle"
  HANDLE=$(head -n1 "$out" | tr -d '\r')
}
preview() {
  local program=$1 pid
  start_host
  "$WINE" "$WORK/$program" /p "$HANDLE" >/dev/null 2>&1 &
  pid=$!
  poll "$E2E_WAIT" lit_shot "$program-preview.png" 300 280x200+60+60 ||
    fail "$program /p shows no rain in the preview's area"
  [ "$(green_outside_host "$SHOTS/$program-preview.png")" -eq 0 ] ||
    fail "$program /p shows rain outside the preview's window"
  kill "$HOST"
  wait "$HOST" 2>/dev/null
  wait_exit $pid || fail "$program /p did not end when its window went"
}
preview Zelmor.scr
preview TheZelmor.scr
# What Zelmor's OK writes on a 1280 x 800 screen: a resolution larger than
# the preview's window, which then draws at its own size.
printf '[Common]\r\nResolution=5\r\n' >"$WORK/zelmor.ini"
preview Zelmor.scr

# "/c:HANDLE" names the settings page that asks for the settings: the
# dialog belongs to that page's window, as the display sees it too.
caption="配置Zelmor代码"
start_host
"$WINE" "$WORK/Zelmor.scr" "/c:$HANDLE" >/dev/null 2>&1 &
pid=$!
wait_window "$caption" || fail "Zelmor /c:HANDLE shows no dialog"
owner=$(xprop -id "$(window_of "$caption")" WM_TRANSIENT_FOR | grep -o '0x[0-9a-f]*')
[ -n "$owner" ] && [ "$((owner))" = "$(window_of "Preview host")" ] ||
  fail "Zelmor's dialog does not belong to the window /c:HANDLE names: ${owner:-none}"
kill $pid "$HOST"
wait $pid "$HOST" 2>/dev/null

# Two monitors: a display of 1440 x 600 split by xrandr into 800 x 600 and
# 640 x 480 to its right. Wine sees them through Xinerama once it is told
# not to ask RandR, which has one output here; its server starts again on
# the new display to read that.
"$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /d N /f >/dev/null 2>&1 ||
  fail "could not turn Wine's RandR off"
wineserver -k
wineserver -w
start_display 1440x600
xrandr --setmonitor first 800/211x600/158+0+0 screen >/dev/null &&
  xrandr --setmonitor second 640/160x480/120+800+0 none >/dev/null || fail "xrandr monitors"
FIRST=800x600+0+0
SECOND=640x480+800+0

# TheZelmor rains in a window on each monitor; Zelmor rains on the first
# and covers the second in black. A key ends both.
two_monitors() {
  shot "$1" && [ "$(green_pixels "$SHOTS/$1" $FIRST)" -gt 3000 ] &&
    [ "$(green_pixels "$SHOTS/$1" $SECOND)" -gt "$2" ]
}
# window_at CAPTION X,Y,WIDTH,HEIGHT: a window of that caption is there.
window_at() {
  local w
  for w in $(xdotool search --onlyvisible --name "^$1\$"); do
    geometry "$w"
    [ "$X,$Y,$WIDTH,$HEIGHT" = "$2" ] && return 0
  done
  return 1
}
# Straight to the rain, past the intro and the title, which take long on a
# busy machine.
printf '[Settings]\r\nShowTitle=0\r\nShowIntro=0\r\n' >"$WORK/TheZelmor.ini"
"$WINE" "$WORK/TheZelmor.scr" /s >/dev/null 2>&1 &
pid=$!
poll "$E2E_WAIT" window_at Win1 800,0,640,480 || fail "TheZelmor has no window on the second monitor"
window_at Win0 0,0,800,600 || fail "TheZelmor's first window does not fill the first monitor"
poll "$E2E_WAIT" two_monitors thezelmor-two-monitors.png 2000 ||
  fail "TheZelmor does not rain on both monitors"
xdotool key x
wait_exit $pid || fail "TheZelmor on two monitors did not end on a key"
"$WINE" "$WORK/Zelmor.scr" /s >/dev/null 2>&1 &
pid=$!
poll "$E2E_WAIT" two_monitors zelmor-two-monitors.png -1 || fail "Zelmor shows no rain"
poll "$E2E_WAIT" window_at Zelmor 800,0,640,480 || fail "Zelmor leaves the second monitor uncovered"
[ "$(green_pixels "$SHOTS/zelmor-two-monitors.png" $SECOND)" -eq 0 ] ||
  fail "Zelmor's cover of the second monitor is not black"
xdotool key x
wait_exit $pid || fail "Zelmor on two monitors did not end on a key"
# Wine as it was, its server ended with this display.
"$WINE" reg delete 'HKCU\Software\Wine\X11 Driver' /v UseXRandR /f >/dev/null 2>&1
wineserver -k
wineserver -w

echo "windows e2e: both programs show, end and save under Wine"
