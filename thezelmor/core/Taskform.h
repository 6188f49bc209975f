#pragma once
// The render windows of TheZelmor, one per monitor, the exit rules they
// apply to input, and the start of the script from window 0's timer.
//
// The script runs inside window 0's timer handler and pumps the message
// queue itself, so the input handlers here run nested inside it. They never
// draw; they only set the script's Stopped flag or WakeRequested.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/DeviceContext.h"
#include "platform/Form.h"
#include "platform/Timer.h"

namespace thezelmor {

class TFakeThread;
class TTaskFrm;

using TWindowList = std::vector<TTaskFrm*>;

constexpr int TIMER1_INTERVAL = 20;
// Pointer moves up to this distance from the last accepted position are
// ignored.
constexpr double MOUSE_MOVE_THRESHOLD = 5.0;

class TTaskFrm : public platform::TForm {
 public:
  TTaskFrm();
  ~TTaskFrm() override;

  void FormShow();
  // X and Y in client coordinates.
  void FormMouseMove(int X, int Y);
  void FormMouseDown(platform::TMouseButton Button);
  void FormKeyUp(int Key);
  void FormClose();
  void Timer1Timer();

  platform::TTimer Timer1;
  int32_t LastMouseX = 0;
  int32_t LastMouseY = 0;
  TWindowList* WindowList = nullptr;
};

// Ends the saver through the script's Stopped flag; nothing happens before
// the script exists.
void RequestExit();

// Sets the drawing globals, creates the script and runs it; returns when the
// script has ended.
void StartScript(TWindowList& Windows);

// Set by input that does not end the saver; the main run consumes it.
extern bool WakeRequested;

// The globals set when the script starts.
extern TTaskFrm* PrimaryWnd;
extern std::unique_ptr<platform::TDeviceContext> PrimaryDC;
extern int ScreenWidth;
extern int ScreenHeight;
extern bool LowColour;
extern int FontSize;
extern int ColumnWidth;
extern int RowHeight;
extern std::unique_ptr<TFakeThread> FakeThread;

// Empties the globals above (tests).
void ResetScriptGlobals();

}  // namespace thezelmor
