#!/usr/bin/env bash
# Both installed modules under the real XScreenSaver daemon, run as an
# unprivileged user (the daemon refuses root) with a private home whose
# settings name only our module. The display has two monitors as two X
# screens: the virtual server places Xinerama heads all at the origin, where
# the daemon drops every head but one as enclosed, while it runs one copy on
# each X screen. Activation must run one copy per monitor, drawing into the
# daemon's window; deactivation must end every copy within a second.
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
SHOTS=${E2E_SHOTS:-$WORK}
DAEMON=""
cleanup() {
  [ -n "$DAEMON" ] && kill "$DAEMON" 2>/dev/null
  [ -n "$DAEMON" ] && cat "$WORK"/*-daemon.log | tail -15 >&2
  stop_display
  rm -rf "$WORK"
}
trap cleanup EXIT

"$CMAKE" --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }

numfile=$WORK/display
Xvfb -displayfd 3 -screen 0 640x480x24 -screen 1 480x360x24 -nolisten tcp -noreset \
  3>"$numfile" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$numfile" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -dc 0-9 <"$numfile")"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo | grep -E 'number of screens:[[:space:]]*2' >/dev/null || fail "no display with two screens"

as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$USER_NAME" --regid=nogroup --clear-groups \
      env -i HOME="$WORK/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$@"
  else
    sudo -u "$USER_NAME" env -i HOME="$WORK/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$@"
  fi
}

# live_copies MODULE: copies of the module that are running (not zombies).
live_copies() {
  ps -u "$USER_NAME" -o stat=,args= | grep -v '^Z' | grep -c "libexec/xscreensaver/$1 " || true
}

for module in zelmor thezelmor; do
  echo "$module under the daemon"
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
programs: $WORK/prefix/libexec/xscreensaver/$module -root \\n
CONF
  chown -R "$USER_NAME" "$WORK/home"
  as_user xscreensaver -no-splash -verbose >"$WORK/$module-daemon.log" 2>&1 &
  DAEMON=$!
  for _ in $(seq 50); do as_user xscreensaver-command -time >/dev/null 2>&1 && break; sleep 0.1; done
  as_user xscreensaver-command -activate >/dev/null || fail "the daemon does not answer"

  for _ in $(seq 50); do [ "$(live_copies $module)" -eq 2 ] && break; sleep 0.1; done
  [ "$(live_copies $module)" -eq 2 ] ||
    { tail -20 "$WORK/$module-daemon.log" >&2; fail "not one copy per monitor: $(live_copies $module)"; }

  for screen in 0 1; do
    shot="$SHOTS/$module-daemon-screen$screen.png"
    size=$( [ $screen = 0 ] && echo 640x480 || echo 480x360)
    ok=""
    for _ in $(seq 20); do
      sleep 0.5
      import -display "$DISPLAY.$screen" -window root "$shot"
      if [ $module = zelmor ]; then
        [ "$(lit_tiles "$shot" 8 6)" -ge 36 ] && ok=1
      else
        # The program's window sits inside the daemon's on this screen and
        # the rain has begun in it.
        DISPLAY=$DISPLAY.$screen xwininfo -root -tree | grep '"Win0"' >/dev/null &&
          [ "$(lit_pixels "$shot")" -gt 500 ] && ok=1
      fi
      [ -n "$ok" ] && break
    done
    [ -n "$ok" ] || fail "screen $screen ($size) does not show $module"
  done

  as_user xscreensaver-command -deactivate >/dev/null
  for _ in $(seq 10); do [ "$(live_copies $module)" -eq 0 ] && break; sleep 0.1; done
  [ "$(live_copies $module)" -eq 0 ] || fail "copies still running a second after deactivation"
  grep -q 'exited abnormally\|crashed\|signal 11' "$WORK/$module-daemon.log" &&
    fail "the daemon saw a copy fail: $(grep -m1 'abnormally\|crashed\|signal 11' "$WORK/$module-daemon.log")"
  kill $DAEMON 2>/dev/null
  wait $DAEMON 2>/dev/null
  DAEMON=""
done
echo PASS
