# Helpers for the end-to-end scripts of the Windows programs under Wine
# (after lib.sh): green rain in screenshots, windows by caption, and both
# settings dialogs closed with OK, which writes the settings file.

WINE=${WINE:-/usr/lib/wine/wine64}

# green_pixels FILE [CROP]: pixels of the screenshot (or of a crop of it)
# that are green rather than white or grey.
green_pixels() {
  local crop=()
  [ -n "${2:-}" ] && crop=(-crop "$2" +repage)
  convert "$1" "${crop[@]}" -fx 'g > 0.15 && r < 0.7 * g ? 1 : 0' \
    -format '%[fx:int(mean*w*h+0.5)]\n' info:
}
# lit_shot FILE MIN [CROP]: a screenshot with more than MIN green pixels.
lit_shot() { shot "$1" && [ "$(green_pixels "$SHOTS/$1" "${3:-}")" -gt "$2" ]; }
# moved A B: a new screenshot B differs from A in more than a few pixels.
moved() { shot "$2" && [ "$(differing_pixels "$SHOTS/$1" "$SHOTS/$2")" -gt 200 ]; }

# The window of exactly that caption, and its place and size.
window_of() { xdotool search --onlyvisible --name "^$1\$" | head -n1; }
geometry() { eval "$(xdotool getwindowgeometry --shell "$1")"; }

# press CAPTION KEYS: gives that window the keyboard (no window manager
# does it here) and presses the keys. On a busy machine Wine may still be
# mapping the window again, so a window that is gone is looked up anew; a
# failed focus sends no keys.
press_once() {
  local w
  w=$(window_of "$1") && [ -n "$w" ] && xdotool windowfocus --sync "$w" key "$2" 2>/dev/null
}
press() { poll "$E2E_WAIT" press_once "$1" "$2"; }

# zelmor_settings_ok COMMAND...: runs the Wine COMMAND that opens Zelmor's
# settings (its program's absolute path and /c, or "start /unix LINK") and
# clicks OK. The dialog answers neither Enter nor Escape; OK's place
# follows from the client area's size, the rest being the frame.
zelmor_settings_ok() {
  local caption="配置Zelmor代码" pid border top
  "$WINE" "$@" >/dev/null 2>&1 &
  pid=$!
  wait_window "$caption" || { shot zelmor-config.png; fail "$* shows no Zelmor dialog"; }
  shot zelmor-config.png
  geometry "$(window_of "$caption")"
  border=$(((WIDTH - 395) / 2))
  top=$((HEIGHT - 353 - border))
  xdotool mousemove $((X + border + 144 + 37)) $((Y + top + 320 + 12)) click 1
  wait_gone "^$caption\$" && wait_exit $pid || fail "Zelmor's OK did not close the dialog"
}

# thezelmor_settings_ok COMMAND...: runs the Wine COMMAND that opens
# TheZelmor's About box; it opens the settings (Alt+S), and their OK
# (Alt+O) and the box's own OK write the file.
thezelmor_settings_ok() {
  local about="About The Zelmor Screen Saver" pid
  "$WINE" "$@" >/dev/null 2>&1 &
  pid=$!
  wait_window "$about" || { shot about.png; fail "$* shows no About box"; }
  shot thezelmor-about.png
  press "$about" alt+s
  wait_window "The Zelmor Settings" || { shot settings.png; fail "the About box opened no settings"; }
  shot thezelmor-settings.png
  press "The Zelmor Settings" alt+o
  wait_gone "^The Zelmor Settings\$" || fail "the settings' OK did not close them"
  press "$about" alt+o
  wait_gone "^$about\$" && wait_exit $pid || fail "the About box's OK did not end the program"
}
