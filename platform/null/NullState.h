#pragma once
// What the parts of the headless backend share: the simulated machine a
// test sets up, and the message loop every window's code runs in.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/Controls.h"
#include "platform/null/NullTesting.h"

namespace platform::null {

struct TMachine {
  std::vector<TRect> Monitors;
  TPoint Cursor;
  TBitmap32 Desktop;
  std::string ProgramFolder;
  std::string ResourceFolder;
  int LogPixelsY = 96;
  std::deque<std::function<void()>> Queue;
  std::vector<TShownMessage> Messages;
  std::optional<std::string> SaveFileAnswer;
  std::optional<TColorRef> ColourAnswer;
  std::vector<std::string> Urls, Documents;
};
TMachine& Machine();
// The folder resources are read from, with a trailing separator.
std::string ResourceFolder();

// The application object's message filter, when there is one.
void SendMessage(const TMessage& Msg);
// A key's message to the filter, with Alt alone making it a system key.
void SendKey(TMessageKind Kind, int Key, TShiftState Shift);
// The pointer at P on the desktop, moved or with Button pressed: the cursor
// goes there and the filter hears of it.
void SendPointer(TMessageKind Kind, TPoint P, TMouseButton Button = mbLeft);
// Whether input is taken at all: a module takes none.
bool TakesInput();
// Runs the message loop until Done, Terminate, or until nothing more can
// ever happen (no message queued, no timer running).
void RunLoop(const std::function<bool()>& Done);
// Milliseconds until the next timer is due; -1 when none runs.
int MsUntilNextTimer();
// Fires the timers that are due; true when one fired.
bool RunDueTimers();
// Reads the end signals of module mode; true when one came.
bool TakeEndSignal();

// A top-level window was shown or hidden; the application's loop ends when
// the last one is hidden.
void WindowShown();
void WindowHidden();

}  // namespace platform::null
