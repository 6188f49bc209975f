#!/usr/bin/env bash
# Both installed modules as the picture behind xsecurelock's password prompt.
# The locker runs as an unprivileged user on a virtual display and starts
# the module named by XSECURELOCK_SAVER, naming its window in
# XSCREENSAVER_WINDOW (Debian's locker adds -root; others give no argument). Each module must draw its rain there; a key
# brings up the prompt, and the rain goes on around it. The locker cannot be
# unlocked here, so the test ends it with a signal, which must end the module
# too.
# Usage: xsecurelock_e2e.sh BUILD CMAKE
set -uo pipefail
BUILD=$1
CMAKE=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

command -v xsecurelock >/dev/null || fail "xsecurelock is missing (tools/install-deps.sh)"
[ "$(id -u)" -eq 0 ] || command -v sudo >/dev/null || fail "needs root to run the locker as another user"
USER_NAME=nobody
WORK=$(mktemp -d)
chmod 755 "$WORK"
use_shots xsecurelock
LOCKER=""
cleanup() {
  local status=$?
  [ -n "$LOCKER" ] && pkill -TERM -u "$USER_NAME" -x xsecurelock
  [ $status -ne 0 ] && [ -e "$WORK/locker.log" ] && tail -15 "$WORK/locker.log" >&2
  pkill -u "$USER_NAME" -f "$WORK/prefix" 2>/dev/null
  stop_display
  rm -rf "$WORK"
  drop_shots $status
}
trap cleanup EXIT

install_prefix "$BUILD" "$CMAKE" "$WORK/prefix"
start_display 640x480

# live_module MODULE: a copy of the module runs (not a zombie).
live_module() { ps -u "$USER_NAME" -o stat=,args= | grep -v '^Z' | grep -E -q "xscreensaver/$1( |\$)"; }

# rain FILE: the screenshot shows rain over most of the screen. The prompt
# covers only its middle.
rain() {
  if [ "$MODULE" = zelmor ]; then
    [ "$(lit_tiles "$1" 8 6)" -ge 30 ]
  else
    [ "$(lit_pixels "$1")" -gt 1500 ]
  fi
}

# prompt_up: the locker's prompt window is mapped over the saver's.
prompt_up() { xdotool search --onlyvisible --classname '^auth$' >/dev/null 2>&1; }

for MODULE in zelmor thezelmor; do
  echo "$MODULE behind xsecurelock"
  rm -rf "$WORK/home"
  mkdir -p "$WORK/home"
  # TheZelmor goes straight to its rain, which is what a locker shows.
  if [ $MODULE = thezelmor ]; then
    mkdir -p "$WORK/home/.config/TheZelmor"
    printf '[Settings]\r\nShowTitle=0\r\nShowIntro=0\r\n' >"$WORK/home/.config/TheZelmor/TheZelmor.ini"
  fi
  chown -R "$USER_NAME" "$WORK/home"
  as_user env XSECURELOCK_SAVER="$WORK/prefix/libexec/xscreensaver/$MODULE" \
    XSECURELOCK_BLANK_TIMEOUT=-1 XSECURELOCK_NO_COMPOSITE=1 XSECURELOCK_AUTH_TIMEOUT=600 \
    xsecurelock >"$WORK/locker.log" 2>&1 &
  LOCKER=$!

  poll "$E2E_WAIT" live_module $MODULE || fail "the locker did not start $MODULE"
  poll "$E2E_WAIT" eval 'shot "$MODULE-locked.png" && rain "$LAST_SHOT"' ||
    fail "no rain behind the locker"

  xdotool key space
  poll "$E2E_WAIT" prompt_up || fail "no prompt after a key"
  live_module $MODULE || fail "$MODULE ended when the prompt came up"
  poll "$E2E_WAIT" eval 'shot "$MODULE-prompt.png" && rain "$LAST_SHOT"' ||
    fail "no rain around the prompt"
  # The rain still moves with the prompt up.
  cp "$LAST_SHOT" "$WORK/before.png"
  poll "$E2E_WAIT" eval 'shot "$MODULE-prompt-later.png" &&
    [ "$(differing_pixels "$WORK/before.png" "$LAST_SHOT")" -gt 200 ]' ||
    fail "the rain stands still behind the prompt"

  # The locker runs in a subshell of as_user; the signal goes to it alone.
  pkill -TERM -u "$USER_NAME" -x xsecurelock
  wait "$LOCKER" 2>/dev/null
  LOCKER=""
  poll "$E2E_WAIT" eval '! live_module $MODULE' ||
    fail "$MODULE outlived the locker: $(ps -u "$USER_NAME" -o pid=,stat=,args=)"
done
echo PASS
