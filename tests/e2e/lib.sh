# Helpers for the end-to-end scripts: a private virtual display, a private
# copy of the program (so no settings file of a developer's build is read),
# screenshots that outlive a failed check, and waiting for a condition rather
# than for a fixed time.
#
# E2E_SHOTS names the folder for screenshots. When it is set, each script
# keeps its screenshots in a folder of its own below it; otherwise they go to
# a temporary folder that is removed when the script passes and kept when a
# check fails. Either way a failed check says where they are.

# The longest a check waits for what it expects, in seconds. Waits end as
# soon as the condition holds, so this only costs time when a check fails.
E2E_WAIT=${E2E_WAIT:-60}

SHOTS=""
SHOTS_TEMPORARY=""
LAST_SHOT=""

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$SHOTS" ]; then
    [ -n "$LAST_SHOT" ] && [ -e "$LAST_SHOT" ] && echo "  last screenshot: $LAST_SHOT" >&2
    echo "  screenshots kept in $SHOTS" >&2
  fi
  exit 1
}

# use_shots NAME: SHOTS becomes the folder for this script's screenshots,
# $E2E_SHOTS/NAME or a temporary one.
use_shots() {
  if [ -n "${E2E_SHOTS:-}" ]; then
    SHOTS=$E2E_SHOTS/$1
    rm -rf "$SHOTS"
    mkdir -p "$SHOTS" || fail "cannot make $SHOTS"
    SHOTS_TEMPORARY=""
  else
    SHOTS=$(mktemp -d "${TMPDIR:-/tmp}/$1-shots.XXXXXX") || fail "cannot make a folder for screenshots"
    SHOTS_TEMPORARY=1
  fi
}

# drop_shots STATUS: at the end of the script, removes a temporary folder of
# screenshots when the script passed (STATUS 0).
drop_shots() {
  [ "$1" -eq 0 ] && [ -n "$SHOTS_TEMPORARY" ] && rm -rf "$SHOTS"
  return 0
}

# shot FILE [WINDOW]: a screenshot of the root window (or of WINDOW) in
# $SHOTS/FILE; LAST_SHOT names it. False when it could not be taken.
shot() {
  LAST_SHOT=$SHOTS/$1
  import -window "${2:-root}" "$LAST_SHOT" 2>/dev/null
}

# poll SECONDS COMMAND [ARG...]: runs COMMAND until it succeeds or SECONDS
# have passed; true when it succeeded.
poll() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# start_display WIDTHxHEIGHT [XVFB OPTION...]: starts Xvfb on a display
# number the server picks itself, so parallel tests never share one.
start_display() {
  local size=$1 numfile
  shift
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" "$@" -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  display_number() {
    [ -n "$(tr -dc 0-9 <"$numfile")" ] || ! kill -0 $XVFB_PID 2>/dev/null
  }
  poll "$E2E_WAIT" display_number
  local n
  n=$(tr -dc 0-9 <"$numfile")
  rm -f "$numfile"
  [ -n "$n" ] || fail "could not start Xvfb"
  export DISPLAY=":$n"
  poll "$E2E_WAIT" eval 'xdpyinfo >/dev/null 2>&1' || fail "Xvfb on $DISPLAY does not answer"
}

stop_display() { [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null || true; }

# visible NAME: there is a visible window of that exact name.
visible() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# wait_window NAME: waits for a visible window of that exact name.
wait_window() { poll "$E2E_WAIT" visible "$1"; }

# wait_gone NAME: waits until no visible window has that name (a pattern).
wait_gone() { poll "$E2E_WAIT" eval "! xdotool search --onlyvisible --name '$1' >/dev/null 2>&1"; }

# wait_exit PID [SECONDS]: waits for PID to end; sets EXIT_CODE; false if it
# does not.
wait_exit() {
  poll "${2:-$E2E_WAIT}" eval "! kill -0 $1 2>/dev/null" || return 1
  wait "$1"
  EXIT_CODE=$?
}

# still_running PID SECONDS: true when PID is alive after that long. A slow
# machine only makes this more likely to hold.
still_running() { sleep "$2"; kill -0 "$1" 2>/dev/null; }

# lit_tiles FILE COLS ROWS: how many tiles of a COLS x ROWS split of the
# screenshot hold some lit green.
lit_tiles() {
  convert "$1" -channel G -separate -threshold 15% -scale "$2x$3!" -depth 8 txt:- |
    grep -c -v -E '^#|\(0\)|gray\(0'
}

# lit_pixels FILE [GEOMETRY]: lit green pixels in the screenshot, or in a
# crop of it (WxH+X+Y).
lit_pixels() {
  local crop=()
  [ -n "${2:-}" ] && crop=(-crop "$2" +repage)
  convert "$1" "${crop[@]}" -channel G -separate -threshold 15% -format '%[fx:int(mean*w*h+0.5)]\n' info:
}

# utf16 FORMAT: the text printf makes of FORMAT as Windows' editor saves
# "Unicode": UTF-16 little-endian behind its byte-order mark.
utf16() { printf '\xff\xfe' && printf "$1" | iconv -f UTF-8 -t UTF-16LE; }

# from_utf16 FILE: the text of such a file in UTF-8, its mark as UTF-8's;
# false when FILE is no valid UTF-16 little-endian behind the mark.
from_utf16() { [ "$(head -c2 "$1" | od -An -tx1 | tr -d ' ')" = fffe ] && iconv -f UTF-16LE -t UTF-8 "$1"; }

# differing_pixels A B [DIFFERENCE]: how many pixels of the two pictures
# differ; the difference picture is kept in DIFFERENCE when given.
differing_pixels() {
  local n
  n=$(compare -metric AE "$1" "$2" "${3:-null:}" 2>&1)
  echo "${n%% *}"
}

# install_prefix BUILD CMAKE FOLDER: the build installed under FOLDER, as
# `cmake --install` puts it down.
install_prefix() {
  "$2" --install "$1" --prefix "$3" >"$3.log" 2>&1 || { cat "$3.log" >&2; fail "cmake --install failed"; }
}

# as_user COMMAND...: runs COMMAND as USER_NAME with a clean environment of
# its own home ($WORK/home) on this display; needs root or sudo.
as_user() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid="$USER_NAME" --regid=nogroup --clear-groups \
      env -i HOME="$WORK/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$@"
  else
    sudo -u "$USER_NAME" env -i HOME="$WORK/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$@"
  fi
}
