#!/usr/bin/env bash
# Builds the portable part (the platform's top folder and both programs'
# core/ folders) with Debian's mingw-w64 compiler for Windows, so that it stays
# free of the toolkit, X11 and POSIX-only calls. Prints each file that does not
# build, with the compiler's first errors, and fails if there is one.
set -uo pipefail
cd "$(dirname "$0")/.."
export CXX=${MINGW_CXX:-x86_64-w64-mingw32-g++-posix}
command -v "$CXX" >/dev/null || { echo "portable check: $CXX not found" >&2; exit 1; }
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
export OUT

build_one() {
  local f=$1 obj="$OUT/${1//\//_}.o"
  "$CXX" -std=c++20 -Wall -Wextra -Werror -O1 -I. -c "$f" -o "$obj" 2>"$obj.log" && return 0
  { echo "not portable: $f"; head -n 5 "$obj.log"; } >&2
  return 1
}
export -f build_one

files=(platform/*.cpp zelmor/core/*.cpp thezelmor/core/*.cpp)
if printf '%s\n' "${files[@]}" | xargs -P "$(nproc)" -I{} bash -c 'build_one "$1"' _ {}; then
  echo "portable check: ${#files[@]} files build with $CXX"
else
  exit 1
fi
