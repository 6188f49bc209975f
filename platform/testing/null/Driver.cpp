// The neutral driver on the headless backend: the user's input is queued as
// the backend's own input and handled at once, as a system's message loop
// would handle it.
#include "platform/testing/Driver.h"

#include <string>

#include "platform/null/NullTesting.h"

namespace platform::testing {

void PressKey(TControl& Focus, int Key, TShiftState Shift) {
  null::PressKey(Focus, Key, Shift);
  PumpMessages();
}

void PressKey(TDialog& Dialog, int Key, TShiftState Shift) {
  TControl* Focus = Dialog.ActiveControl();
  null::PressKey(Focus ? *Focus : Dialog, Key, Shift);
  PumpMessages();
}

void TypeText(TControl& Control, std::string_view Utf8) {
  null::TypeText(Control, std::string(Utf8));
  PumpMessages();
}

void SetClipboardText(std::string_view Utf8) {
  null::SetClipboardText(std::string(Utf8));
}

void Click(TControl& Control) {
  null::Click(Control);
  PumpMessages();
}

void ClickAt(TControl& Control, int X, int Y) {
  auto* Box = dynamic_cast<TPaintBox*>(&Control);
  if (!Box) return Click(Control);
  null::MouseDown(*Box, mbLeft, X, Y);
  null::MouseUp(*Box, mbLeft, X, Y);
  PumpMessages();
}

TControl* Focused(TDialog& Dialog) {
  return Dialog.ActiveControl();
}

void PumpMessages() {
  // Bounded, as a step of WhenModal waiting for its loop posts itself again.
  for (int Round = 0; Round < 1000 && null::DispatchPending(); ++Round) {
  }
}

void WhenModal(TDialog& Dialog, std::function<void()> Action) {
  null::Post([&Dialog, Action = std::move(Action)]() mutable {
    if (null::InModalLoop(Dialog)) return Action();
    WhenModal(Dialog, std::move(Action));
  });
}

TBitmap32 ShownImage(TControl& Control) {
  return null::PaintControl(Control);
}

}  // namespace platform::testing
