#!/usr/bin/env bash
# Builds the Windows build (mingw-w64, cmake/mingw-w64-x86_64.cmake) in a
# build folder (build-windows unless one is given) and runs its unit tests
# and then the programs' end-to-end tests (tests/e2e/windows_e2e.sh), those
# on screens of higher resolution (tests/e2e/windows_dpi.sh) and the
# installer's (tests/e2e/windows_installer.sh) under Wine, in a fresh
# Wine prefix made in a temporary folder, on a virtual display of its own.
# Prints one line for each and fails when a test fails. The prefix and its
# server are gone when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
# A virtual display of its own, so that screenshots see only the tests.
if [ -z "${WINDOWS_TESTS_DISPLAY:-}" ]; then
  WINDOWS_TESTS_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1024x768x24" "$0" "$@"
fi

BUILD=${1:-build-windows}
WINE=${WINE:-/usr/lib/wine/wine64}
TESTS=(platform_tests platform_win32_tests zelmor_tests thezelmor_tests)

# Optimised as a release, without the debug information that makes linking
# the static programs slow.
cmake -S . -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build "$BUILD" -j"$(nproc)" --target "${TESTS[@]}" Zelmor TheZelmor PreviewHost \
  dialog_layout_tests ZelmorSetup >/dev/null
BIN=$(realpath "$BUILD/bin")

WINEPREFIX=$(mktemp -d)
LOGS=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all
# No prompts to install the .NET and HTML engines into the new prefix, and
# no menu entries of this machine for the links the installer makes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
stop_wine() {
  wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX" "$LOGS"
}
trap stop_wine EXIT
"$WINE" wineboot -i >/dev/null 2>&1
wineserver -w

# The count gtest gives on its line of passed or failed tests.
count() {
  local n
  n=$(sed -n "s/^\[  $1  \] \([0-9]*\) tests\{0,1\}[.,].*/\1/p" "$2" | head -n1)
  echo "${n:-0}"
}

passed=0 failed=0 broken=()
for t in "${TESTS[@]}"; do
  log="$LOGS/$t.log"
  # The loader wants the program's absolute path.
  if timeout 900 "$WINE" "$BIN/$t.exe" --gtest_color=no >"$log" 2>&1; then :; else
    broken+=("$t")
    cat "$log"
  fi
  passed=$((passed + $(count PASSED "$log")))
  failed=$((failed + $(count FAILED "$log")))
done

if [ ${#broken[@]} -eq 0 ]; then
  echo "windows tests: $passed passed in ${#TESTS[@]} programs under Wine"
else
  echo "windows tests: $passed passed, $failed failed; failing: ${broken[*]}" >&2
  exit 1
fi
WINE="$WINE" tests/e2e/windows_e2e.sh "$BIN"
WINE="$WINE" tests/e2e/windows_dpi.sh "$BIN"
WINE="$WINE" tests/e2e/windows_installer.sh "$BIN"
