#pragma once
// The render windows of TheZelmor, one per monitor, the exit rules they
// apply to input, and the start of the script from window 0's timer.
//
// The script runs inside window 0's timer handler and pumps the message
// queue itself, so the input handlers here run nested inside it. They never
// draw; they only tell the script of an exit or a wake through the window's
// callbacks.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/Form.h"
#include "platform/Random.h"
#include "platform/Timer.h"
#include "thezelmor/core/ScriptContext.h"

namespace thezelmor {

class TFakeThread;
class TWipeState;
class TTitleState;
class TMainRainState;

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
  // Ends the saver through OnExit; nothing happens while it is empty.
  void RequestExit();
  // Gives the window its device context and the states of its effects,
  // drawing with the context's atlas, settings, clock and generator.
  void PrepareRain(TScriptContext& ScriptContext);

  platform::TTimer Timer1;
  int32_t LastMouseX = 0;
  int32_t LastMouseY = 0;
  // Window 0 only: every render window, and the settings, the clock and the
  // message pump (tests) the script starts with. The script's generator is
  // seeded from the clock as the script starts.
  TWindowList* WindowList = nullptr;
  TSettingsValues Settings;
  platform::TClock* Clock = &platform::Clock();
  platform::TRandom Generator;
  std::function<void()> MessagePump;
  // Window 0 only: the glyph sheet the script colours its atlas from; none
  // means the one embedded in the program.
  const platform::TBitmap32* GlyphSheet = nullptr;
  // Window 0 only: the script its timer started, kept as long as the window.
  std::unique_ptr<TFakeThread> FakeThread;
  // Set by whoever starts the script, emptied when it ends: the exit rules
  // end the saver through OnExit and report activity that does not end it
  // through OnWake(true); showing the window clears it with OnWake(false).
  // EscapeLMBExit restricts ending to Escape and the left button.
  std::function<void()> OnExit;
  std::function<void(bool Requested)> OnWake;
  bool EscapeLMBExit = false;
  // The window's device context and the states of its effects, made when
  // the script starts.
  std::unique_ptr<platform::TDeviceContext> ScreenDC;
  std::unique_ptr<TWipeState> Wipe;
  std::unique_ptr<TTitleState> Title;
  std::unique_ptr<TMainRainState> Rain;

 private:
  void RequestWake();
};

// Seeds window 0's generator from its clock and makes the script from window
// 0's settings, clock, generator, glyph sheet and message pump over window
// 0's list, with a device context of window 0 as the primary one. Every
// window of the list gets its effects' states and the callbacks that tell
// the script of an exit or a wake. The script stays with window 0. Window
// 0's list must not be empty.
TFakeThread& MakeScript(TTaskFrm& Window0);

// Makes the script and runs it; returns when it has ended.
void StartScript(TTaskFrm& Window0);

}  // namespace thezelmor
