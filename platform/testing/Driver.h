#pragma once
// Acting on the platform's controls as a user does, the same way on every
// backend: each backend sends its own system's input (key presses, typed
// characters, clicks) to the control's native window and lets it take its
// usual way through the message loop, so that a test written against this
// header checks what a user would see of the backend's controls.
#include <functional>
#include <string_view>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Controls.h"

namespace platform::testing {

// Virtual-key codes beyond those of Application.h.
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;

struct TShiftState {
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
};

// A key pressed and released on Focus, which takes the focus first. A
// letter or digit key (its capital letter or digit as the code) held with
// Alt is an access key.
void PressKey(TControl& Focus, int Key, TShiftState Shift = {});
// A key pressed and released on the dialog, on whichever of its controls
// has the focus (the dialog itself when none has).
void PressKey(TDialog& Dialog, int Key, TShiftState Shift = {});
// UTF-8 text typed into Control, which takes the focus first, one character
// at a time as the keyboard sends them; a character beyond the Basic
// Multilingual Plane is one key.
void TypeText(TControl& Control, std::string_view Utf8);
// UTF-8 text put on the clipboard, as another program the user copied it
// in would; Ctrl+V pastes it.
void SetClipboardText(std::string_view Utf8);
// A left click in the middle of Control, or at a point of its own, in the
// pixels it shows.
void Click(TControl& Control);
void ClickAt(TControl& Control, int X, int Y);
// The control of Dialog that has the focus; null when none has.
TControl* Focused(TDialog& Dialog);
// Handles everything that waits in the message queue, as the program's
// message loop would.
void PumpMessages();
// Runs Action once Dialog's modal loop (ShowModal) is running, from within
// that loop; the loop then handles what Action did.
void WhenModal(TDialog& Dialog, std::function<void()> Action);
// What Control shows on the screen now, after it painted.
TBitmap32 ShownImage(TControl& Control);

}  // namespace platform::testing
