#!/usr/bin/env bash
# Both programs built for Windows, run under Wine on the display and in the
# Wine prefix the caller has set up (DISPLAY, WINEPREFIX):
# - "/s" shows rain that moves, and a key or a pointer move ends it;
# - "/c" opens the settings, and OK writes the settings file beside the
#   program, with its keys in Windows' line ends.
# Usage: windows_e2e.sh BIN_FOLDER (absolute; it holds the .scr files and
# PreviewHost.exe).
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

# show PROGRAM END...: runs PROGRAM /s, checks that rain shows and moves,
# then runs END and checks that the program ends.
show() {
  local program=$1 pid
  shift
  "$WINE" "$WORK/$program" /s >/dev/null 2>&1 &
  pid=$!
  poll "$E2E_WAIT" lit_shot "$program-rain.png" 3000 || fail "$program /s shows no rain"
  poll "$E2E_WAIT" moved "$program-rain.png" "$program-later.png" || fail "$program's rain stands still"
  "$@"
  wait_exit $pid || fail "$program /s did not end on: $*"
}

key() { xdotool key "$1"; }
pointer() { xdotool mousemove 20 20 sleep 0.2 mousemove 500 400; }

xdotool mousemove 0 0
show Zelmor.scr key x
show Zelmor.scr pointer
show TheZelmor.scr key x
show TheZelmor.scr pointer

zelmor_settings_ok "$WORK/Zelmor.scr" /c
ini="$WORK/zelmor.ini"
[ -f "$ini" ] || fail "Zelmor's OK wrote no zelmor.ini beside the program"
grep -q $'^\\[Code\\]\r$' "$ini" && grep -q $'^CharacterDensity=24\r$' "$ini" &&
  grep -q $'^PhoneNumber=5558462871\r$' "$ini" || fail "zelmor.ini lacks its keys: $(cat -A "$ini")"

thezelmor_settings_ok "$WORK/TheZelmor.scr" /c
ini="$WORK/TheZelmor.ini"
[ -f "$ini" ] || fail "TheZelmor wrote no TheZelmor.ini beside the program"
grep -q $'\r$' "$ini" && grep -q "^Density=" "$ini" || fail "TheZelmor.ini lacks its keys: $(cat -A "$ini")"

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
preview() {
  local program=$1 host handle pid out=$WORK/handle
  "$WINE" "$WORK/PreviewHost.exe" >"$out" 2>/dev/null &
  host=$!
  poll "$E2E_WAIT" test -s "$out" || fail "PreviewHost.exe gave no handle"
  handle=$(head -n1 "$out" | tr -d '\r')
  "$WINE" "$WORK/$program" /p "$handle" >/dev/null 2>&1 &
  pid=$!
  poll "$E2E_WAIT" lit_shot "$program-preview.png" 300 280x200+60+60 ||
    fail "$program /p shows no rain in the preview's area"
  [ "$(green_outside_host "$SHOTS/$program-preview.png")" -eq 0 ] ||
    fail "$program /p shows rain outside the preview's window"
  kill "$host"
  wait "$host" 2>/dev/null
  wait_exit $pid || fail "$program /p did not end when its window went"
  rm -f "$out"
}

preview Zelmor.scr
preview TheZelmor.scr

echo "windows e2e: both programs show, end and save under Wine"
