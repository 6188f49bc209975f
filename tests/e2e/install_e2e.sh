#!/usr/bin/env bash
# The installed screen savers: "cmake --install" into a private prefix puts
# down the programs, the module links, the module descriptions, the desktop
# entries and the manual pages, each of them usable; "cpack -G DEB" packs
# the same files. Reuses the programs already built in BUILD.
# Usage: install_e2e.sh BUILD MODULE_XML_CHECK CMAKE CPACK
set -uo pipefail
BUILD=$1 XML_CHECK=$2 CMAKE=$3 CPACK=$4
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PREFIX=$WORK/prefix
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK

EXPECTED="bin/TheZelmor
bin/Zelmor
libexec/xscreensaver/thezelmor
libexec/xscreensaver/zelmor
share/applications/screensavers/thezelmor.desktop
share/applications/screensavers/zelmor.desktop
share/applications/thezelmor-settings.desktop
share/applications/zelmor-settings.desktop
share/man/man6/thezelmor.6
share/man/man6/zelmor.6
share/xscreensaver/config/thezelmor.xml
share/xscreensaver/config/zelmor.xml"

# same_list WHAT ACTUAL: fails showing both lists when ACTUAL differs.
same_list() {
  [ "$2" = "$EXPECTED" ] && return 0
  diff <(echo "$EXPECTED") <(echo "$2") >&2
  fail "$1 differ from the expected files (- expected, + found)"
}

echo "install into a private prefix: exactly the expected files"
"$CMAKE" --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log" >&2; fail "cmake --install failed"; }
same_list "installed files" "$(cd "$PREFIX" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)"

echo "the module links are relative and start the programs"
for pair in zelmor:Zelmor thezelmor:TheZelmor; do
  module=${pair%%:*} program=${pair#*:}
  link=$PREFIX/libexec/xscreensaver/$module
  [ -L "$link" ] || fail "$module is not a link"
  [ "$(readlink "$link")" = "../../bin/$program" ] || fail "$module points to $(readlink "$link")"
  [ "$(readlink -f "$link")" = "$(readlink -f "$PREFIX/bin/$program")" ] || fail "$module does not resolve"
  [ -x "$PREFIX/bin/$program" ] || fail "$program is not executable"
  # The preview switch ends the program at once and shows nothing.
  QT_QPA_PLATFORM=offscreen timeout "$E2E_WAIT" "$link" /p 0 || fail "$module /p 0 did not end cleanly"
done

echo "the module descriptions are well formed, and the checker sees a broken one"
"$XML_CHECK" "$PREFIX"/share/xscreensaver/config/*.xml || fail "module descriptions"
printf '<screensaver name="broken" _label="Broken">\n<command arg="-root">\n</screensaver>\n' \
  >"$WORK/broken.xml"
"$XML_CHECK" "$WORK/broken.xml" 2>/dev/null && fail "the XML checker passed a broken file"

echo "the desktop entries validate and start the installed programs"
command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is missing (tools/install-deps.sh installs desktop-file-utils)"
APPS=$PREFIX/share/applications
for entry in "$APPS"/screensavers/*.desktop "$APPS"/*.desktop; do
  out=$(desktop-file-validate "$entry" 2>&1) || fail "$entry: $out"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  [ -x "$PREFIX/bin/${exec_line%% *}" ] || fail "$entry runs ${exec_line%% *}, which is not installed"
done
for program in Zelmor TheZelmor; do
  module=${program,,}
  grep -qx "Exec=$program -root" "$APPS/screensavers/$module.desktop" || fail "$module module entry"
  grep -qx "Categories=Screensaver;" "$APPS/screensavers/$module.desktop" ||
    fail "$module module entry is not in the screen-saver category"
  grep -qx "Exec=$program /c" "$APPS/$module-settings.desktop" || fail "$module settings entry"
done

echo "the manual pages render with every section"
for page in "$PREFIX"/share/man/man6/*.6; do
  if command -v groff >/dev/null; then
    text=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -P-cbou "$page" 2>"$WORK/man.err")
  elif command -v man >/dev/null; then
    text=$(env -u MAN_KEEP_FORMATTING LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>"$WORK/man.err")
  else
    echo "  neither groff nor man is installed: not rendered"
    break
  fi
  [ -s "$WORK/man.err" ] && { cat "$WORK/man.err" >&2; fail "$page renders with warnings"; }
  for word in NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT XSCREENSAVER_WINDOW \
    -root -window-id /c /s; do
    grep -qF -- "$word" <<<"$text" || fail "$page: no \"$word\" in the rendered page"
  done
done

echo "cpack -G DEB packs the same files under /usr"
"$CPACK" -G DEB --config "$BUILD/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$WORK"/package/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot read $deb"
same_list "packed files" "$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" |
  sed -n 's|^\./usr/||p' | LC_ALL=C sort)"
grep -q '^l.* \./usr/libexec/xscreensaver/zelmor -> \.\./\.\./bin/Zelmor$' <<<"$listing" ||
  fail "the packed module link is not the relative one"
for field in Package Version Maintainer Description Depends; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "the package does not depend on Qt Widgets"
dpkg-deb -f "$deb" Depends | grep -q 'qt6-qpa-plugins' || fail "the package does not depend on the Qt X11 plugin"
echo "PASS"
