#!/usr/bin/env bash
# zelmor-xscreensaver with the real XScreenSaver daemon running: the daemon
# starts with a list that does not hold our modules, "add" lists them at its
# head, and the next activation of the daemon (which runs the first entry of
# its list) runs Zelmor without the daemon being told anything; after
# "remove" it runs the old first entry again.
# Usage: xsmodules_e2e.sh BUILD CMAKE E2E_LIB
set -uo pipefail
BUILD=$1
CMAKE=$2
. "$3"

command -v xscreensaver >/dev/null || fail "xscreensaver is missing (tools/install-deps.sh)"
[ "$(id -u)" -eq 0 ] || fail "needs root to run the daemon as another user"
USER_NAME=nobody
WORK=$(mktemp -d)
chmod 755 "$WORK"
DAEMON=""
cleanup() {
  local status=$?
  [ -n "$DAEMON" ] && kill "$DAEMON" 2>/dev/null
  [ $status -ne 0 ] && [ -s "$WORK/daemon.log" ] && tail -15 "$WORK/daemon.log" >&2
  stop_display
  rm -rf "$WORK"
}
trap cleanup EXIT

"$CMAKE" --install "$BUILD" --prefix "$WORK/prefix" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
start_display 640x480
as_user() {
  setpriv --reuid="$USER_NAME" --regid=nogroup --clear-groups \
    env -i HOME="$WORK/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin DBUS_SESSION_BUS_ADDRESS=disabled: "$@"
}
# running PATTERN: a live process of the user whose command line matches.
running() { ps -u "$USER_NAME" -o stat=,args= | grep -v '^Z' | grep -q -- "$1"; }

mkdir -p "$WORK/home"
# The stand-in modules are programs that only wait, known by their arguments.
cat >"$WORK/home/.xscreensaver" <<'CONF'
timeout:	1:00:00
lock:		False
fade:		False
unfade:		False
splash:		False
dpmsEnabled:	False
mode:		one
selected:	0
programs:	\
		sleep 987 \n\
		sleep 988 \n
CONF
chown -R "$USER_NAME" "$WORK/home"
as_user xscreensaver -no-splash -verbose >"$WORK/daemon.log" 2>&1 &
DAEMON=$!
poll "$E2E_WAIT" eval 'as_user xscreensaver-command -time >/dev/null 2>&1' || fail "the daemon does not start"

# cycle EXPECTED: activation runs EXPECTED, deactivation ends it.
cycle() {
  as_user xscreensaver-command -activate >/dev/null || fail "the daemon does not answer"
  poll "$E2E_WAIT" running "$1" || fail "activation did not run $1: $(ps -u "$USER_NAME" -o args=)"
  as_user xscreensaver-command -deactivate >/dev/null
  poll "$E2E_WAIT" eval "! running '$1'" || fail "$1 still runs after deactivation"
}

echo "before: the daemon runs the first entry of its list"
cycle "sleep 987"
echo "add: the next activation runs Zelmor"
as_user "$WORK/prefix/bin/zelmor-xscreensaver" add || fail "add"
cycle "$WORK/prefix/libexec/xscreensaver/zelmor -\{1,2\}root"
echo "remove: the next activation runs the old first entry again"
as_user "$WORK/prefix/bin/zelmor-xscreensaver" remove || fail "remove"
cycle "sleep 987"
echo PASS
