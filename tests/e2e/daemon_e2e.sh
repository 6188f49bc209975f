#!/usr/bin/env bash
# Both installed modules under the real XScreenSaver daemon, run as an
# unprivileged user (the daemon refuses root) with a private home whose
# settings name only our module. The display has two monitors as two X
# screens: the virtual server places Xinerama heads all at the origin, where
# the daemon drops every head but one as enclosed, while it runs one copy on
# each X screen. Activation must run one copy per monitor, drawing into the
# daemon's window; deactivation must end every copy. Each module runs with an
# option in the daemon's settings: Zelmor's frame-rate line must show at the
# top left of every monitor, and TheZelmor must take the daemon's frame delay.
# Usage: daemon_e2e.sh BUILD CMAKE
set -uo pipefail
BUILD=$1
CMAKE=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

command -v xscreensaver >/dev/null || fail "xscreensaver is missing (tools/install-deps.sh)"
[ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null || fail "needs root to run the daemon as another user"
USER_NAME=nobody
WORK=$(mktemp -d)
chmod 755 "$WORK"
use_shots daemon
DAEMON=""
cleanup() {
  local status=$?
  [ -n "$DAEMON" ] && kill "$DAEMON" 2>/dev/null
  [ -n "$DAEMON" ] && cat "$WORK"/*-daemon.log | tail -15 >&2
  stop_display
  rm -rf "$WORK"
  drop_shots $status
}
trap cleanup EXIT

install_prefix "$BUILD" "$CMAKE" "$WORK/prefix"

numfile=$WORK/display
Xvfb -displayfd 3 -screen 0 640x480x24 -screen 1 480x360x24 -nolisten tcp -noreset \
  3>"$numfile" >/dev/null 2>&1 &
XVFB_PID=$!
poll "$E2E_WAIT" eval '[ -s "$numfile" ] || ! kill -0 $XVFB_PID 2>/dev/null'
[ -s "$numfile" ] || fail "could not start Xvfb"
export DISPLAY=":$(tr -dc 0-9 <"$numfile")"
poll "$E2E_WAIT" eval 'xdpyinfo >/dev/null 2>&1' || fail "Xvfb on $DISPLAY does not answer"
xdpyinfo | grep -E 'number of screens:[[:space:]]*2' >/dev/null || fail "no display with two screens"

# live_copies MODULE: copies of the module that are running (not zombies).
live_copies() {
  ps -u "$USER_NAME" -o stat=,args= | grep -v '^Z' | grep -c "libexec/xscreensaver/$1 " || true
}

# fps_line FILE X Y: the frame-rate line is at X,Y of the screenshot: white
# text on black where its "FPS:" stands, and no green of the rain in it.
fps_line() {
  local box=(-crop 36x12+$2+$3 +repage) white green
  white=$(convert "$1" "${box[@]}" -fx 'r>0.9&&g>0.9&&b>0.9' -format '%[fx:int(mean*w*h+0.5)]' info:)
  green=$(convert "$1" "${box[@]}" -fx 'g-r>0.15' -format '%[fx:int(mean*w*h+0.5)]' info:)
  [ "$white" -ge 15 ] && [ "$green" -eq 0 ]
}

for module in zelmor thezelmor; do
  options=$([ $module = zelmor ] && echo "--fps" || echo "--delay 20000")
  echo "$module $options under the daemon"
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home"
  cat >"$WORK/home/.xscreensaver" <<CONF
timeout: 1:00:00
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
mode: one
selected: 0
programs: $WORK/prefix/libexec/xscreensaver/$module --root $options \\n
CONF
  chown -R "$USER_NAME" "$WORK/home"
  as_user xscreensaver -no-splash -verbose >"$WORK/$module-daemon.log" 2>&1 &
  DAEMON=$!
  poll "$E2E_WAIT" eval 'as_user xscreensaver-command -time >/dev/null 2>&1'
  as_user xscreensaver-command -activate >/dev/null || fail "the daemon does not answer"

  poll "$E2E_WAIT" eval '[ "$(live_copies $module)" -eq 2 ]'
  [ "$(live_copies $module)" -eq 2 ] ||
    { tail -20 "$WORK/$module-daemon.log" >&2; fail "not one copy per monitor: $(live_copies $module)"; }

  # shows SCREEN: the module's show is on that X screen.
  shows() {
    DISPLAY=$DISPLAY.$1 shot "$module-daemon-screen$1.png" || return 1
    if [ $module = zelmor ]; then
      [ "$(lit_tiles "$LAST_SHOT" 8 6)" -ge 36 ] && fps_line "$LAST_SHOT" 0 0
    else
      # The program's window sits inside the daemon's on this screen and
      # the rain has begun in it.
      DISPLAY=$DISPLAY.$1 xwininfo -root -tree | grep '"Win0"' >/dev/null &&
        [ "$(lit_pixels "$LAST_SHOT")" -gt 500 ]
    fi
  }
  for screen in 0 1; do
    size=$( [ $screen = 0 ] && echo 640x480 || echo 480x360)
    poll "$E2E_WAIT" shows $screen || fail "screen $screen ($size) does not show $module"
  done

  as_user xscreensaver-command -deactivate >/dev/null
  poll "$E2E_WAIT" eval '[ "$(live_copies $module)" -eq 0 ]' || fail "copies still running after deactivation"
  grep -q 'exited abnormally\|crashed\|signal 11' "$WORK/$module-daemon.log" &&
    fail "the daemon saw a copy fail: $(grep -m1 'abnormally\|crashed\|signal 11' "$WORK/$module-daemon.log")"
  kill $DAEMON 2>/dev/null
  wait $DAEMON 2>/dev/null
  DAEMON=""
done
echo PASS
