#!/usr/bin/env bash
# Builds and runs one of the screensavers:  ./run.sh zelmor /s   or   ./run.sh thezelmor /s
# Without a display it starts a virtual one, lets the saver run a few seconds
# and saves screenshots in shots/.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

case "${1:-zelmor}" in
  zelmor | Zelmor) PROGRAM=Zelmor ;;
  thezelmor | TheZelmor) PROGRAM=TheZelmor ;;
  *) echo "usage: $0 zelmor|thezelmor [switch]" >&2; exit 2 ;;
esac
shift || true
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target "$PROGRAM"
BIN=build/bin/$PROGRAM

if [ -n "${DISPLAY:-}" ]; then
  exec "$BIN" "$@"
fi

mkdir -p shots
DISPLAY_NUMBER=${RUN_DISPLAY:-97}
Xvfb ":$DISPLAY_NUMBER" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null || true' EXIT
export DISPLAY=":$DISPLAY_NUMBER"
sleep 1
"$BIN" "$@" &
SAVER=$!
for second in 2 4 6; do
  sleep 2
  import -window root "shots/$PROGRAM-${second}s.png"
done
kill $SAVER 2>/dev/null || true
wait $SAVER 2>/dev/null || true
echo "Screenshots of $PROGRAM $* are in $(pwd)/shots/"
