#!/usr/bin/env bash
# Installs the Debian packages the project needs, if any are missing.
# Needs root or sudo only when something has to be installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake qt6-base-dev libxcb1-dev pkgconf libgtest-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick x11-utils
  fonts-liberation fonts-wqy-microhei p7zip-full git x11-xserver-utils desktop-file-utils
  clang-format xscreensaver openbox tint2 lintian mate-screensaver dbus-x11
  g++-mingw-w64-x86-64-posix wine wine64 nsis xsecurelock
  ccache
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "Need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  SUDO=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
