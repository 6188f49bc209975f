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
. tests/e2e/lib.sh
start_display 1280x1024
trap stop_display EXIT
# The virtual display is private, and so is this copy's single-instance guard.
RUNTIME=$(mktemp -d)
XDG_RUNTIME_DIR=$RUNTIME "$BIN" "$@" &
SAVER=$!
for second in 2 4 6; do
  sleep 2
  import -window root "shots/$PROGRAM-${second}s.png"
done
kill $SAVER 2>/dev/null || true
wait $SAVER 2>/dev/null || true
rm -rf "$RUNTIME"
echo "Screenshots of $PROGRAM $* are in $(pwd)/shots/"
