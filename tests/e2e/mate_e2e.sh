#!/usr/bin/env bash
# Both screen savers under MATE's screen saver, as a user would set it up:
# the installed desktop entry chosen as the theme of "single" mode, the
# saver activated, and the rain drawn in the daemon's window.
# MATE's daemon runs only commands in the folders of the known screen-saver
# modules, so the module links are put in the real /usr/libexec/xscreensaver
# for the test (the files themselves stay in a temporary root) and taken out
# afterwards; a link that was there is put back.
# Usage: mate_e2e.sh BUILD CMAKE
set -uo pipefail
BUILD=$1
CMAKE=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

if ! command -v mate-screensaver >/dev/null; then
  echo "SKIP: mate-screensaver is not installed (tools/install-deps.sh)"
  exit 77
fi
command -v dbus-launch >/dev/null || fail "dbus-launch is missing (tools/install-deps.sh installs dbus-x11)"
[ "$(id -u)" -eq 0 ] || fail "needs root: it adds the module links to /usr/libexec/xscreensaver"
USER_NAME=nobody
MODULE_DIR=/usr/libexec/xscreensaver
WORK=$(mktemp -d)
chmod 755 "$WORK"
use_shots mate
DAEMON_PIDS=""
PLACED=""
cleanup() {
  local status=$?
  [ -n "$DAEMON_PIDS" ] && kill $DAEMON_PIDS 2>/dev/null
  [ $status -ne 0 ] && [ -s "$WORK/daemon.log" ] &&
    grep -E 'command for job|No command|theme|Error' "$WORK/daemon.log" | tail -15 >&2
  for module in $PLACED; do
    rm -f "$MODULE_DIR/$module"
    [ -e "$WORK/saved/$module" ] || [ -L "$WORK/saved/$module" ] && mv "$WORK/saved/$module" "$MODULE_DIR/$module"
  done
  stop_display
  rm -rf "$WORK"
  drop_shots $status
}
trap cleanup EXIT
# One run at a time on this machine: the links are shared.
exec 9>/run/lock/zelmor-mate-e2e.lock
flock -w "$E2E_WAIT" 9 || fail "another run holds the module links"

# The files as the package puts them down under /usr, in a private root.
ROOT=$WORK/root
DESTDIR=$ROOT "$CMAKE" --install "$BUILD" --prefix /usr >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
mkdir -p "$MODULE_DIR" "$WORK/saved"
for module in zelmor thezelmor; do
  grep -qx "Exec=$MODULE_DIR/$module -root" "$ROOT/usr/share/applications/screensavers/$module.desktop" ||
    fail "the $module entry does not run $MODULE_DIR/$module"
  if [ -e "$MODULE_DIR/$module" ] || [ -L "$MODULE_DIR/$module" ]; then
    mv "$MODULE_DIR/$module" "$WORK/saved/$module" || fail "cannot set $MODULE_DIR/$module aside"
  fi
  PLACED="$PLACED $module"
  ln -s "$ROOT/usr/libexec/xscreensaver/$module" "$MODULE_DIR/$module" || fail "cannot link $module"
done

start_display 640x480
# as_user COMMAND...: runs as the unprivileged user in the session.
as_user() {
  setpriv --reuid="$USER_NAME" --regid=nogroup --clear-groups \
    env -i HOME="$WORK/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin XDG_RUNTIME_DIR="$WORK/run" \
    XDG_DATA_DIRS="$ROOT/usr/share:/usr/share" ${DBUS_SESSION_BUS_ADDRESS:+DBUS_SESSION_BUS_ADDRESS=$DBUS_SESSION_BUS_ADDRESS} \
    "$@"
}

# shows_rain NAME: green rain on the screen that changes from one shot to
# the next.
shows_rain() {
  RAIN=$1
  shot "$RAIN-a.png" && [ "$(lit_pixels "$SHOTS/$RAIN-a.png")" -gt 500 ] || return 1
  poll 10 rain_moved
}
rain_moved() {
  shot "$RAIN-b.png" && [ "$(differing_pixels "$SHOTS/$RAIN-a.png" "$SHOTS/$RAIN-b.png")" -gt 100 ]
}

for module in zelmor thezelmor; do
  echo "$module as the theme of MATE's screen saver"
  rm -rf "$WORK/home" "$WORK/run"
  mkdir -p "$WORK/home" "$WORK/run"
  chmod 700 "$WORK/run"
  chown -R "$USER_NAME" "$WORK/home" "$WORK/run"
  unset DBUS_SESSION_BUS_ADDRESS
  bus=$(as_user dbus-launch --sh-syntax) || fail "dbus-launch failed"
  DBUS_SESSION_BUS_ADDRESS=$(sed -n "s/^DBUS_SESSION_BUS_ADDRESS='\(.*\)';$/\1/p" <<<"$bus")
  bus_pid=$(sed -n 's/^DBUS_SESSION_BUS_PID=\([0-9]*\);$/\1/p' <<<"$bus")
  [ -n "$DBUS_SESSION_BUS_ADDRESS" ] && [ -n "$bus_pid" ] || fail "no session bus: $bus"
  DAEMON_PIDS=$bus_pid
  as_user gsettings set org.mate.screensaver mode "'single'" &&
    as_user gsettings set org.mate.screensaver themes "['screensavers-$module']" &&
    as_user gsettings set org.mate.screensaver lock-enabled false || fail "gsettings"
  [ "$(as_user gsettings get org.mate.screensaver themes)" = "['screensavers-$module']" ] ||
    fail "the theme setting did not hold: $(as_user gsettings get org.mate.screensaver themes)"
  as_user mate-screensaver --no-daemon --debug >"$WORK/daemon.log" 2>&1 &
  saver_pid=$!
  DAEMON_PIDS="$DAEMON_PIDS $saver_pid"
  poll "$E2E_WAIT" eval 'as_user mate-screensaver-command --query >/dev/null 2>&1' ||
    fail "MATE's screen saver does not answer"
  as_user mate-screensaver-command --activate >/dev/null || fail "activation refused"
  poll "$E2E_WAIT" eval "grep -q \"Setting command for job: '$MODULE_DIR/$module -root'\" \"\$WORK/daemon.log\"" ||
    fail "MATE's screen saver did not take the $module entry's command: $(grep -m1 'command for job' "$WORK/daemon.log")"
  poll "$E2E_WAIT" shows_rain "mate-$module" || fail "no moving rain of $module on the screen"
  as_user mate-screensaver-command --deactivate >/dev/null
  poll "$E2E_WAIT" eval '! pgrep -u "$USER_NAME" -f "$MODULE_DIR/$module" >/dev/null' ||
    fail "$module still runs after deactivation"
  kill $DAEMON_PIDS 2>/dev/null
  wait $saver_pid 2>/dev/null
  DAEMON_PIDS=""
done
echo PASS
