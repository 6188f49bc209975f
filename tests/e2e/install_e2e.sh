#!/usr/bin/env bash
# The installed screen savers: "cmake --install" into a private prefix puts
# down the programs, the module links, the module descriptions, the desktop
# entries, the manual pages and the command that lists the modules for
# XScreenSaver, each of them usable. The Debian package is built the way a
# packager builds it (Debian's compiler and linker flags, a Release build of
# the programs alone, in a folder of its own below BUILD that later runs
# build again incrementally), holds the same files under /usr, and passes
# lintian without an error or a warning.
# Usage: install_e2e.sh BUILD MODULE_XML_CHECK CMAKE CPACK SOURCE
set -uo pipefail
BUILD=$1 XML_CHECK=$2 CMAKE=$3 CPACK=$4 SOURCE=$5
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PREFIX=$WORK/prefix
export HOME=$WORK XDG_CONFIG_HOME=$WORK/config XDG_RUNTIME_DIR=$WORK

EXPECTED="bin/TheZelmor
bin/Zelmor
bin/zelmor-xscreensaver
libexec/xscreensaver/thezelmor
libexec/xscreensaver/zelmor
share/applications/screensavers/thezelmor.desktop
share/applications/screensavers/zelmor.desktop
share/applications/thezelmor-settings.desktop
share/applications/zelmor-settings.desktop
share/doc/zelmor/changelog.gz
share/doc/zelmor/copyright
share/doc/zelmor/guide.html
share/man/man1/zelmor-xscreensaver.1.gz
share/man/man6/TheZelmor.6.gz
share/man/man6/Zelmor.6.gz
share/man/man6/thezelmor.6.gz
share/man/man6/zelmor.6.gz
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

echo "the desktop entries validate and start the installed programs, modules by their full paths"
command -v desktop-file-validate >/dev/null ||
  fail "desktop-file-validate is missing (tools/install-deps.sh installs desktop-file-utils)"
APPS=$PREFIX/share/applications
for entry in "$APPS"/screensavers/*.desktop "$APPS"/*.desktop; do
  out=$(desktop-file-validate "$entry" 2>&1) || fail "$entry: $out"
  exec_line=$(sed -n 's/^Exec=//p' "$entry")
  command=${exec_line%% *}
  [ "${command#/}" != "$command" ] || command=$PREFIX/bin/$command
  [ -x "$command" ] || fail "$entry runs ${exec_line%% *}, which is not installed"
done
for program in Zelmor TheZelmor; do
  module=${program,,}
  link=$PREFIX/libexec/xscreensaver/$module
  grep -qx "Exec=$link -root" "$APPS/screensavers/$module.desktop" ||
    fail "$module module entry: $(grep '^Exec=' "$APPS/screensavers/$module.desktop")"
  grep -qx "TryExec=$link" "$APPS/screensavers/$module.desktop" || fail "$module module entry TryExec"
  grep -qx "Categories=Screensaver;" "$APPS/screensavers/$module.desktop" ||
    fail "$module module entry is not in the screen-saver category"
  grep -qx "Exec=$program /c" "$APPS/$module-settings.desktop" || fail "$module settings entry"
done

echo "the manual pages are compressed and render with every section"
# render PAGE: the page as text; fails on any warning of the formatter.
render() {
  if command -v groff >/dev/null; then
    zcat "$1" | LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -P-cbou 2>"$WORK/man.err"
  else
    env -u MAN_KEEP_FORMATTING LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$1" 2>"$WORK/man.err"
  fi
  [ ! -s "$WORK/man.err" ] || { cat "$WORK/man.err" >&2; return 1; }
}
command -v groff >/dev/null || command -v man >/dev/null || fail "neither groff nor man is installed"
for module in zelmor thezelmor; do
  [ "$(readlink "$PREFIX/share/man/man6/$module.6.gz")" = "$(ls "$PREFIX/share/man/man6" | grep -ix "$module.6.gz" | grep -vx "$module.6.gz")" ] ||
    fail "$module.6.gz is not a link to the page named after the program"
done
for page in "$PREFIX"/share/man/man6/[A-Z]*.6.gz "$PREFIX"/share/man/man1/*.1.gz; do
  gzip -t "$page" || fail "$page is not compressed"
  # Debian's compression: best, with no name or time stamp in the header.
  [ "$(od -An -tx1 -j4 -N4 "$page" | tr -d ' ')" = 00000000 ] || fail "$page keeps a time stamp"
  text=$(render "$page") || fail "$page renders with warnings"
  case $page in
  *.6.gz) words="NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT BUGS XSCREENSAVER_WINDOW
      -root -window-id /c /s ~/.xscreensaver zelmor-xscreensaver UNINSTALLING" ;;
  *) words="NAME SYNOPSIS DESCRIPTION add remove ~/.xscreensaver app-defaults BUGS" ;;
  esac
  for word in $words; do
    grep -qF -- "$word" <<<"$text" || fail "$page: no \"$word\" in the rendered page"
  done
done

echo "zelmor-xscreensaver lists the installed modules for XScreenSaver and takes them out"
LIST=$PREFIX/bin/zelmor-xscreensaver
export HOME=$WORK/home
mkdir -p "$HOME"
out=$("$LIST" add) || fail "add without a settings file: $out"
for module in zelmor thezelmor; do
  grep -q "\"[A-Za-z]*\"[[:space:]]*$PREFIX/libexec/xscreensaver/$module -root[[:space:]]*\\\\n\\\\\$" \
    "$HOME/.xscreensaver" || fail "add did not list $module: $(cat "$HOME/.xscreensaver")"
done
if [ -r /etc/X11/app-defaults/XScreenSaver ]; then
  grep -q '^[[:space:]]*maze --root' "$HOME/.xscreensaver" || fail "the daemon's own modules are not listed"
fi
"$LIST" remove >/dev/null || fail "remove"
grep -q zelmor "$HOME/.xscreensaver" && fail "remove left a module: $(cat "$HOME/.xscreensaver")"
# A settings file reached through a link, readable by its owner alone.
mkdir -p "$WORK/dotfiles"
printf 'lock:\tFalse\r\nprograms:\t\\\r\n\t\tqix -root \\n\r\n' >"$WORK/dotfiles/xscreensaver"
chmod 600 "$WORK/dotfiles/xscreensaver"
cp "$WORK/dotfiles/xscreensaver" "$WORK/original"
ln -sf "$WORK/dotfiles/xscreensaver" "$HOME/.xscreensaver"
"$LIST" add >/dev/null || fail "add to a linked file"
[ -L "$HOME/.xscreensaver" ] || fail "add replaced the link by a file"
grep -c zelmor "$WORK/dotfiles/xscreensaver" | grep -qx 2 || fail "add did not edit the linked file"
[ "$(stat -c %a "$WORK/dotfiles/xscreensaver")" = 600 ] || fail "add changed the file's mode"
"$LIST" add | grep -q "already listed" || fail "a second add did not say the modules were listed"
"$LIST" remove >/dev/null || fail "remove from a linked file"
cmp "$WORK/original" "$WORK/dotfiles/xscreensaver" || fail "remove did not restore the file's bytes"
printf 'programs: qix -root\n*programs: maze -root\n' >"$WORK/dotfiles/xscreensaver"
cp "$WORK/dotfiles/xscreensaver" "$WORK/original"
out=$("$LIST" add 2>&1) && fail "add edited a file with two lists"
grep -q "two module lists" <<<"$out" || fail "add did not say why it left the file: $out"
cmp -s "$WORK/original" "$WORK/dotfiles/xscreensaver" || fail "a refused file changed"
ls -A "$WORK/dotfiles" | grep -qvx xscreensaver && fail "a temporary file was left: $(ls -A "$WORK/dotfiles")"

echo "the packager's build: Debian's flags, Release, the programs alone"
DEB_BUILD=$BUILD/package-deb
# A folder made from another source tree is made again.
[ -e "$DEB_BUILD/CMakeCache.txt" ] &&
  ! grep -qxF "CMAKE_HOME_DIRECTORY:INTERNAL=$SOURCE" "$DEB_BUILD/CMakeCache.txt" && rm -rf "$DEB_BUILD"
# dpkg-buildflags maps the source folder in debugging data; ask it there.
flags=$(cd "$SOURCE" && DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --export=sh) ||
  fail "dpkg-buildflags failed"
eval "$flags"
start=$SECONDS
"$CMAKE" -S "$SOURCE" -B "$DEB_BUILD" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >"$WORK/deb-build.log" 2>&1 &&
  "$CMAKE" --build "$DEB_BUILD" -j"$(nproc)" >>"$WORK/deb-build.log" 2>&1 ||
  { tail -30 "$WORK/deb-build.log" >&2; fail "the packager's build failed"; }
echo "  built in $((SECONDS - start)) s"
grep -q -- '-D_FORTIFY_SOURCE=2' "$DEB_BUILD/CMakeCache.txt" || fail "the build did not take Debian's flags"

echo "cpack -G DEB packs the same files under /usr"
"$CPACK" -G DEB --config "$DEB_BUILD/CPackConfig.cmake" -B "$WORK/package" >"$WORK/cpack.log" 2>&1 ||
  { cat "$WORK/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$WORK"/package/*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"
listing=$(dpkg-deb -c "$deb") || fail "dpkg-deb cannot read $deb"
same_list "packed files" "$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" |
  sed -n 's|^\./usr/||p' | grep -v '^share/lintian/' | LC_ALL=C sort)"
grep -q '^l.* \./usr/libexec/xscreensaver/zelmor -> \.\./\.\./bin/Zelmor$' <<<"$listing" ||
  fail "the packed module link is not the relative one"
for field in Package Version Maintainer Description Depends; do
  [ -n "$(dpkg-deb -f "$deb" "$field")" ] || fail "the package has no $field"
done
[ "$(dpkg-deb -f "$deb" Version)" = "$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$DEB_BUILD/CMakeCache.txt")" ] ||
  fail "the package's version is not the project's"
depends=$(dpkg-deb -f "$deb" Depends)
for dependency in libqt6widgets6 qt6-qpa-plugins fonts-liberation "fonts-wqy-microhei | fonts-noto-cjk"; do
  grep -qF "$dependency" <<<"$depends" || fail "the package does not depend on $dependency: $depends"
done
mkdir -p "$WORK/unpacked"
dpkg-deb -x "$deb" "$WORK/unpacked" || fail "dpkg-deb cannot unpack $deb"
for module in zelmor thezelmor; do
  grep -qx "Exec=/usr/libexec/xscreensaver/$module -root" \
    "$WORK/unpacked/usr/share/applications/screensavers/$module.desktop" ||
    fail "the packed $module entry does not run the module by its installed path"
done
zcat "$WORK/unpacked/usr/share/doc/zelmor/changelog.gz" | head -1 |
  grep -qF "zelmor ($(dpkg-deb -f "$deb" Version))" || fail "the change log's version is not the package's"

echo "lintian finds no error and no warning"
command -v lintian >/dev/null || fail "lintian is missing (tools/install-deps.sh)"
# Lintian refuses to look at anything as root without a word; it reads the
# package as the unprivileged user when run as root.
chmod 755 "$WORK" "$WORK/package" && chmod 644 "$deb"
if [ "$(id -u)" -eq 0 ]; then
  lint=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$WORK" lintian)
else
  lint=(lintian)
fi
"${lint[@]}" --fail-on error,warning --display-info --tag-display-limit 0 "$deb" >"$WORK/lintian.log" 2>&1 ||
  { cat "$WORK/lintian.log" >&2; fail "lintian"; }
[ -s "$WORK/lintian.log" ] && sed 's/^/  /' "$WORK/lintian.log"
echo "PASS"
