#!/usr/bin/env bash
# Builds everything and runs every test: unit, GUI (offscreen) and end-to-end
# (under a virtual display), the Windows build's tests under Wine, the unit
# tests again under AddressSanitizer and UndefinedBehaviorSanitizer, and a
# short run of the profile-file fuzzer.
set -euo pipefail
cd "$(dirname "$0")"
./tools/install-deps.sh

# Every C++ file of the project keeps the repository's format.
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

JOBS=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build -j"$JOBS"

# The portable part and both programs' core, built for Windows and tested
# under Wine, alongside everything else: the tests under Wine, like the
# end-to-end tests here, spend much of their time waiting for windows. Their
# output follows at the end.
WINDOWS_LOG=$(mktemp)
./tools/windows-tests.sh build-windows >"$WINDOWS_LOG" 2>&1 &
WINDOWS_TESTS=$!
# A failure here leaves the Windows tests to end on their own before the log
# goes.
trap 'wait "$WINDOWS_TESTS" 2>/dev/null; rm -f "$WINDOWS_LOG"' EXIT

ctest --test-dir build --output-on-failure -j"$JOBS" --timeout 300

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# on the headless backend: they need no window, so no toolkit is compiled.
# Light optimisation keeps every check and runs the tests three times faster.
cmake -S . -B build-asan -DZELMOR_PLATFORM=null -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
  -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" -DZELMOR_SANITIZE=ON -DZELMOR_BENCH=OFF \
  -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
cmake --build build-asan -j"$JOBS"
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j"$JOBS" -L unit --timeout 600
# A short run of the profile-file fuzzer when clang's libFuzzer is at hand.
if command -v clang++ >/dev/null &&
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DZELMOR_FUZZ=ON -DZELMOR_BENCH=OFF \
    -DZELMOR_PLATFORM=null -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON \
    -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  cmake --build build-fuzz -j"$JOBS" --target ini_fuzz
  build-fuzz/bin/ini_fuzz -max_total_time=30 -max_len=65536 -print_final_stats=0 2>&1 | tail -n 2
fi
if wait $WINDOWS_TESTS; then cat "$WINDOWS_LOG"; else
  cat "$WINDOWS_LOG"
  echo "The Windows tests failed." >&2
  exit 1
fi
echo "All tests passed."
