# What the processor-share harnesses share, after tests/e2e/lib.sh: the
# program under measure (PROG) and its private copies under WORK. RUN, when
# set, is the loader a program runs under (Wine).

stop_program() {
  [ -n "$PROG" ] || return 0
  kill "$PROG" 2>/dev/null
  wait "$PROG" 2>/dev/null
  PROG=""
}

# Processor time of a process so far, in clock ticks; 0 once it is gone.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

# launch NAME WINDOW PROGRAM [INI_NAME INI_TEXT]: starts a private copy of
# the program in saver mode, its settings beside it, and waits for its
# window.
launch() {
  local dir=$WORK/$1
  rm -rf "$dir" && mkdir -p "$dir"
  cp "$3" "$dir/"
  [ $# -ge 5 ] && printf '%s\n' "$5" >"$dir/$4"
  xdotool mousemove 500 400
  ${RUN:+"$RUN"} "$dir/$(basename "$3")" /s >/dev/null 2>&1 &
  PROG=$!
  wait_window "$2" || fail "$1: no window $2"
}
