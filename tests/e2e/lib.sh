# Helpers for the end-to-end scripts: a private virtual display, a private
# copy of the program (so no settings file of a developer's build is read),
# and waiting without sleeping longer than needed.

fail() { echo "FAIL: $*" >&2; exit 1; }

# start_display WIDTHxHEIGHT [XVFB OPTION...]: starts Xvfb on a display
# number the server picks itself, so parallel tests never share one.
start_display() {
  local size=$1 numfile n=""
  shift
  numfile=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${size}x24" "$@" -nolisten tcp -noreset 3>"$numfile" >/dev/null 2>&1 &
  XVFB_PID=$!
  for _ in $(seq 100); do
    n=$(tr -dc 0-9 <"$numfile")
    [ -n "$n" ] && break
    kill -0 $XVFB_PID 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numfile"
  [ -n "$n" ] || fail "could not start Xvfb"
  export DISPLAY=":$n"
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "Xvfb on $DISPLAY does not answer"
}

stop_display() { [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; wait 2>/dev/null || true; }

# wait_window NAME: waits up to 10 s for a visible window of that exact name.
wait_window() {
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# wait_exit PID SECONDS: waits for PID to end; sets EXIT_CODE; fails if it does not.
wait_exit() {
  local pid=$1 limit=$2
  for _ in $(seq $((limit * 10))); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"; EXIT_CODE=$?
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# still_running PID SECONDS: true when PID is alive after that long.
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
