#pragma once
// The render windows of TheZelmor, one per monitor, the exit rules they
// apply to input, and the start of the script from window 0's timer.
//
// The script runs inside window 0's timer handler and pumps the message
// queue itself, so the input handlers here run nested inside it. They never
// draw; they only set Stopped or WakeRequested in the script's context.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Form.h"
#include "platform/Timer.h"
#include "thezelmor/core/ScriptContext.h"

namespace thezelmor {

class TFakeThread;
class TRainState;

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
  // Ends the saver through the context's Stopped; nothing happens while the
  // window has no context.
  void RequestExit();
  // Gives the window its device context and its rain state, drawing with
  // the context's atlas and settings.
  void PrepareRain(const TScriptContext& ScriptContext);

  platform::TTimer Timer1;
  int32_t LastMouseX = 0;
  int32_t LastMouseY = 0;
  // Window 0 only: every render window, and the settings and message pump
  // (tests) the script starts with.
  TWindowList* WindowList = nullptr;
  TSettingsValues Settings;
  std::function<void()> MessagePump;
  // Window 0 only: the glyph sheet the script colours its atlas from; none
  // means the one embedded in the program.
  const platform::TBitmap32* GlyphSheet = nullptr;
  // Window 0 only: the script its timer started, kept as long as the window.
  std::unique_ptr<TFakeThread> FakeThread;
  // The running script's context, which the exit rules act on; none before
  // the script starts or after it has ended.
  TScriptContext* Context = nullptr;
  // The window's device context and the state of the effect running in it
  // (wipe, title or rain), made when the script starts.
  std::unique_ptr<platform::TDeviceContext> ScreenDC;
  std::unique_ptr<TRainState> Rain;

 private:
  bool EscapeLMBExit() const;
  void RequestWake();
};

// Makes the script from window 0's settings, glyph sheet and message pump,
// measures window 0 into its context, selects the scene font, and gives
// every window of window 0's list the context and its rain state. The
// script stays with window 0. Window 0's list must not be empty.
TFakeThread& MakeScript(TTaskFrm& Window0);

// Makes the script and runs it; returns when it has ended.
void StartScript(TTaskFrm& Window0);

}  // namespace thezelmor
