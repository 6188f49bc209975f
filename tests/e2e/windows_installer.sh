#!/usr/bin/env bash
# The installer, ZelmorSetup-<version>.exe, run silently under Wine on the
# display and in the Wine prefix the caller has set up (DISPLAY, WINEPREFIX):
# - a /SCREENSAVER= naming neither program installs nothing;
# - /S puts both programs into System32, the licence (with CRLF line ends),
#   the user's guide and the uninstaller into Program Files\Zelmor, a link
#   to each settings dialog into the all-users Start menu and an entry into
#   the installed programs, and leaves the screen saver alone;
#   /SCREENSAVER=TheZelmor makes it the screen saver;
# - the installed Zelmor.scr shows rain, the Start menu's links open the
#   settings, and both installed programs keep them in %APPDATA%;
# - the uninstaller (/S) leaves nothing of the installer's behind but the
#   settings files, and the screen saver as it was; with /REMOVESETTINGS the
#   settings go too; a screen saver the user chose since stays.
# Usage: windows_installer.sh BIN_FOLDER (absolute; it holds the installer).
set -uo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/lib.sh"
. "$HERE/windows_lib.sh"
BIN=$1
VERSION=$(sed -n 's/^project(Zelmor VERSION \([0-9.]*\).*/\1/p' "$HERE/../../CMakeLists.txt")
SETUP=$BIN/ZelmorSetup-$VERSION.exe
[ -f "$SETUP" ] || fail "no installer $SETUP"
use_shots windows-installer
WORK=$(mktemp -d)
trap 'rc=$?; kill $(jobs -p) 2>/dev/null; drop_shots $rc; rm -rf "$WORK"' EXIT
# The links the installer makes turn into no menu entries of this machine.
case ${WINEDLLOVERRIDES:-} in
*winemenubuilder*) ;;
*) export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winemenubuilder.exe=d" ;;
esac

DRIVE=$WINEPREFIX/drive_c
SYSTEM=$DRIVE/windows/system32
FOLDER="$DRIVE/Program Files/Zelmor"
MENU="$DRIVE/ProgramData/Microsoft/Windows/Start Menu/Programs/Zelmor"
UNINSTALL='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zelmor'
DESKTOP='HKCU\Control Panel\Desktop'

# value KEY NAME: the registry value's data; false when it is absent.
value() {
  "$WINE" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' |
    sed -n "s/^ *$2  *REG_[A-Z_]*  *//p" | grep .
}
# absent KEY: the registry key does not exist.
absent() { ! "$WINE" reg query "$1" >/dev/null 2>&1; }
# expect WHAT GOT WANTED
expect() { [ "$2" = "$3" ] || fail "$1 is '$2', not '$3'"; }

# The prefix's files (its temporary folders aside) and every registry line
# that names the programs, under its key, and the desktop's settings.
files() { (cd "$DRIVE" && find . -iname temp -prune -o -print | sort); }
mentions() {
  local key
  for key in 'HKLM\Software' HKCU; do
    "$WINE" reg export "$key" "$WORK/export.reg" /y >/dev/null 2>&1 || fail "cannot export $key"
    iconv -f UTF-16 -t UTF-8 "$WORK/export.reg" | tr -d '\r' |
      awk '/^\[/ { key = $0 } tolower($0) ~ /zelmor/ { print key " " $0 }'
  done
}
desktop() { "$WINE" reg query "$DESKTOP" | tr -d '\r' | sort; }
snapshot() { files >"$WORK/$1.files" && mentions >"$WORK/$1.reg" && desktop >"$WORK/$1.desktop"; }
# same WHAT BEFORE AFTER: two snapshots' parts are the same.
same() {
  diff "$WORK/$2.$1" "$WORK/$3.$1" >"$WORK/diff" || fail "left in the prefix ($1): $(cat "$WORK/diff")"
}

install_silently() { "$WINE" "$SETUP" /S "$@" >/dev/null 2>&1; }
# uninstall ARG...: runs the quiet uninstall command the installed programs'
# list gives, with ARGs. The uninstaller returns at once and works from a
# copy of itself, so this waits for its files and its entry to go.
uninstall() {
  local command program
  command=$(value "$UNINSTALL" QuietUninstallString) || fail "no QuietUninstallString"
  program=${command#\"}
  program=${program%%\"*}
  "$WINE" "$program" "${command##*\" }" "$@" >/dev/null 2>&1 || fail "$command $* failed"
  poll "$E2E_WAIT" eval '! [ -e "$FOLDER" ] && ! [ -e "$SYSTEM/Zelmor.scr" ]' ||
    fail "the uninstaller left $(ls "$FOLDER" "$SYSTEM"/*Zelmor.scr 2>&1)"
  poll "$E2E_WAIT" absent "$UNINSTALL" || fail "the uninstaller left its entry"
}

snapshot before

install_silently /SCREENSAVER=Zelmo
expect "the exit code with /SCREENSAVER=Zelmo" $? 2
[ ! -e "$SYSTEM/Zelmor.scr" ] || fail "/SCREENSAVER=Zelmo installed Zelmor.scr"

install_silently || fail "the silent install failed"
cmp -s "$BIN/Zelmor.scr" "$SYSTEM/Zelmor.scr" && cmp -s "$BIN/TheZelmor.scr" "$SYSTEM/TheZelmor.scr" ||
  fail "the programs are not in System32"
# The licence with Windows' line ends: it is the licence line for line,
# each line ending in CRLF.
[ -f "$FOLDER/LICENSE.txt" ] || fail "no licence in $FOLDER"
sed 's/$/\r/' "$HERE/../../LICENSE" | cmp -s - "$FOLDER/LICENSE.txt" ||
  fail "LICENSE.txt is not the licence with CRLF line ends"
cmp -s "$HERE/../../docs/guide.html" "$FOLDER/guide.html" || fail "no user's guide in $FOLDER"
[ -f "$FOLDER/Uninstall.exe" ] || fail "no uninstaller in $FOLDER"
for program in Zelmor TheZelmor; do
  [ -f "$MENU/$program settings.lnk" ] || fail "no link to $program's settings in the Start menu"
done
folder='C:\Program Files\Zelmor'
while IFS='|' read -r name wanted; do
  expect "$name" "$(value "$UNINSTALL" "$name")" "$wanted"
done <<EOF
DisplayName|Zelmor and TheZelmor screen savers
DisplayVersion|$VERSION
Publisher|The Zelmor authors
DisplayIcon|C:\\windows\\system32\\Zelmor.scr,0
InstallLocation|$folder
UninstallString|"$folder\\Uninstall.exe"
QuietUninstallString|"$folder\\Uninstall.exe" /S
EOF
# The size in KB of what was installed, give or take the rounding.
size=$(($(value "$UNINSTALL" EstimatedSize)))
bytes=$(cat "$SYSTEM/Zelmor.scr" "$SYSTEM/TheZelmor.scr" "$FOLDER"/* | wc -c)
[ $((size - bytes / 1024)) -ge -4 ] && [ $((size - bytes / 1024)) -le 4 ] ||
  fail "EstimatedSize is $size KB for $bytes bytes"
desktop >"$WORK/installed.desktop"
same desktop before installed

# Again, over the first, choosing the screen saver.
install_silently /SCREENSAVER=TheZelmor || fail "the install with /SCREENSAVER=TheZelmor failed"
expect SCRNSAVE.EXE "$(value "$DESKTOP" SCRNSAVE.EXE)" 'C:\windows\system32\TheZelmor.scr'
expect ScreenSaveActive "$(value "$DESKTOP" ScreenSaveActive)" 1

"$WINE" "$SYSTEM/Zelmor.scr" /s >/dev/null 2>&1 &
pid=$!
poll "$E2E_WAIT" lit_shot installed-rain.png 3000 || fail "the installed Zelmor.scr /s shows no rain"
xdotool key x
wait_exit $pid || fail "the installed Zelmor.scr did not end on a key"

# The Start menu's links open the settings, which go into %APPDATA%.
zelmor_settings_ok start /unix "$MENU/Zelmor settings.lnk"
thezelmor_settings_ok start /unix "$MENU/TheZelmor settings.lnk"
appdata=$("$WINE" winepath -u "$("$WINE" cmd /c echo %APPDATA% | tr -d '\r')" | tr -d '\r')
settings=("$appdata/Zelmor/zelmor.ini" "$appdata/TheZelmor/TheZelmor.ini")
for ini in "${settings[@]}"; do
  poll "$E2E_WAIT" test -f "$ini" || fail "the installed program wrote no $ini"
done

# The settings stay; all else is as before.
uninstall
for ini in "${settings[@]}"; do [ -f "$ini" ] || fail "the uninstaller removed $ini"; done
snapshot kept
same desktop before kept
same reg before kept
comm -13 "$WORK/before.files" "$WORK/kept.files" >"$WORK/added"
roaming=./$(realpath --relative-to="$DRIVE" "$appdata")
printf '%s\n' "$roaming"/{Zelmor,Zelmor/zelmor.ini,TheZelmor,TheZelmor/TheZelmor.ini} | sort |
  diff -q - "$WORK/added" >/dev/null || fail "left in the prefix: $(cat "$WORK/added")"

# The screen saver written as Windows' settings may write it, with the
# settings asked to go: nothing of ours is left.
install_silently /SCREENSAVER=Zelmor || fail "the install with /SCREENSAVER=Zelmor failed"
"$WINE" reg add "$DESKTOP" /v SCRNSAVE.EXE /d 'C:\WINDOWS\SYSTEM32\ZELMOR.SCR' /f >/dev/null 2>&1
uninstall /REMOVESETTINGS
snapshot removed
same files before removed
same desktop before removed
same reg before removed

# A screen saver the user chose since stays.
install_silently /SCREENSAVER=Zelmor || fail "the install with /SCREENSAVER=Zelmor failed"
other='C:\windows\system32\other.scr'
"$WINE" reg add "$DESKTOP" /v SCRNSAVE.EXE /d "$other" /f >/dev/null 2>&1
uninstall
expect "SCRNSAVE.EXE after uninstalling" "$(value "$DESKTOP" SCRNSAVE.EXE)" "$other"

echo "windows installer: installs, sets the screen saver and uninstalls under Wine"
