/*
 * Turns input on the render windows into exit or wake requests and runs the script from window 0's
 * timer. MakeScript creates the script, then connects each window to its context through OnExit
 * and OnWake and builds the window's effect states. The handlers set flags in that context while
 * the script is running, and StartScript disconnects the windows once Run returns.
 */
#include "thezelmor/core/Taskform.h"

#include <cmath>

#include "platform/Application.h"
#include "thezelmor/core/Rain.h"
#include "thezelmor/core/Script.h"
#include "thezelmor/core/Wipe.h"

namespace thezelmor {

TTaskFrm::TTaskFrm() {
  SetColor(platform::RGB(0, 0, 0));
  Timer1.SetInterval(TIMER1_INTERVAL);
  Timer1.SetEnabled(false);
  Timer1.OnTimer = [this] { Timer1Timer(); };
  OnShow = [this] { FormShow(); };
  OnClose = [this] { FormClose(); };
  OnMouseMove = [this](int X, int Y) { FormMouseMove(X, Y); };
  OnMouseDown = [this](platform::TMouseButton Button, int, int) { FormMouseDown(Button); };
  OnKeyUp = [this](int Key) { FormKeyUp(Key); };
}

// Defined here, where the effect and script headers are included: the unique_ptr members need
// complete types to delete what they own.
TTaskFrm::~TTaskFrm() = default;

void TTaskFrm::RequestWake() {
  if (OnWake) OnWake(true);
}

void TTaskFrm::RequestExit() {
  if (OnExit) OnExit();
}

// Taking the pointer's position now makes the first move count from where it really is, not from
// 0, 0.
void TTaskFrm::FormShow() {
  const platform::TPoint P = platform::CursorPos();
  LastMouseX = P.X;
  LastMouseY = P.Y;
  platform::ShowCursor(false);
  if (OnWake) OnWake(false);
}

void TTaskFrm::FormMouseMove(int X, int Y) {
  const platform::TPoint P = ClientToScreen({X, Y});
  // Screen coordinates keep the distance independent of the window that reports the move.
  const int64_t Dx = P.X - LastMouseX;
  const int64_t Dy = P.Y - LastMouseY;
  const double Distance = std::sqrt(double(Dx * Dx + Dy * Dy));
  // The stored position stays put on a small move, so slow movement adds up until it counts. A
  // move of 3 by 4 is exactly 5 and is ignored; 6 by 0 passes.
  if (Distance <= MOUSE_MOVE_THRESHOLD) return;
  if (EscapeLMBExit)
    RequestWake();
  else
    RequestExit();
  LastMouseX = P.X;
  LastMouseY = P.Y;
}

void TTaskFrm::FormMouseDown(platform::TMouseButton Button) {
  if (EscapeLMBExit && Button != platform::mbLeft)
    RequestWake();
  else
    RequestExit();
}

void TTaskFrm::FormKeyUp(int Key) {
  if (EscapeLMBExit && Key != platform::VK_ESCAPE)
    RequestWake();
  else
    RequestExit();
}

void TTaskFrm::FormClose() {
  // A script still running beneath this handler learns of the exit through its context; after
  // StartScript has emptied OnExit this does nothing.
  RequestExit();
  platform::ShowCursor(true);
  if (platform::TApplication* App = platform::TApplication::Instance()) App->Terminate(0);
}

void TTaskFrm::Timer1Timer() {
  // Disabled first, because the script pumps messages inside this handler and another tick would
  // start a second script.
  Timer1.SetEnabled(false);
  if (WindowList) StartScript(*this);
  Close();
}

void TTaskFrm::PrepareRain(TScriptContext& ScriptContext) {
  // The effect states were built on the old ScreenDC, so they go before it is replaced.
  Wipe.reset();
  Title.reset();
  Rain.reset();
  ScreenDC = GetDC();
  const int Width = ClientWidth(), Height = ClientHeight();
  const TRainSettings Values = RainSettings(ScriptContext.Settings);
  Wipe = std::make_unique<TWipeState>(*ScreenDC, Width, Height);
  Title = std::make_unique<TTitleState>(*ScreenDC, Width, Height, ScriptContext.GlyphAtlas, Values,
                                        ScriptContext.Clock, ScriptContext.Generator);
  Rain = std::make_unique<TMainRainState>(*ScreenDC, Width, Height, ScriptContext.GlyphAtlas,
                                          Values, ScriptContext.Clock, ScriptContext.Generator);
}

namespace {

void ConnectWindow(TTaskFrm& Window, TScriptContext& Context) {
  Window.EscapeLMBExit = Context.Settings.UseEscapeLMBExit;
  // The callbacks hold a reference to the context, so it must outlive their use; window 0 owns the
  // script that contains it.
  Window.OnExit = [&Context] { Context.Stopped = true; };
  Window.OnWake = [&Context](bool Requested) { Context.WakeRequested = Requested; };
  Window.PrepareRain(Context);
}

}  // namespace

// The generator is seeded before the script and the effect states receive it. The windows are
// connected last, since their callbacks need the finished context.
TFakeThread& MakeScript(TTaskFrm& Window0) {
  const TWindowList& Windows = *Window0.WindowList;
  Window0.Generator.Randomize(*Window0.Clock);
  Window0.FakeThread =
      std::make_unique<TFakeThread>(Window0.Settings, *Window0.Clock, Window0.Generator, Windows,
                                    Windows[0]->GetDC(), Window0.GlyphSheet, Window0.MessagePump);
  for (TTaskFrm* Window : Windows) ConnectWindow(*Window, Window0.FakeThread->Context);
  return *Window0.FakeThread;
}

void StartScript(TTaskFrm& Window0) {
  if (!Window0.WindowList || Window0.WindowList->empty()) return;
  MakeScript(Window0).Run();
  // Input after the end reaches no script.
  for (TTaskFrm* Window : *Window0.WindowList) {
    Window->OnExit = nullptr;
    Window->OnWake = nullptr;
  }
}

}  // namespace thezelmor
