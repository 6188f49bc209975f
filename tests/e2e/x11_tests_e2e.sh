#!/usr/bin/env bash
# Runs a test program of the platform on a virtual X display of its own.
#
#   x11_tests_e2e.sh TEST_PROGRAM
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
trap stop_display EXIT
start_display 640x480
QT_QPA_PLATFORM=xcb "$1"
