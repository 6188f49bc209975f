#include "thezelmor/core/Taskform.h"

#include <cmath>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "thezelmor/core/Rain.h"
#include "thezelmor/core/Script.h"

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

TTaskFrm::~TTaskFrm() = default;

bool TTaskFrm::EscapeLMBExit() const {
  return Context && Context->Settings.UseEscapeLMBExit;
}

void TTaskFrm::RequestWake() {
  if (Context) Context->WakeRequested = true;
}

void TTaskFrm::RequestExit() {
  if (Context) Context->Stopped = true;
}

void TTaskFrm::FormShow() {
  const platform::TPoint P = platform::CursorPos();
  LastMouseX = P.X;
  LastMouseY = P.Y;
  platform::ShowCursor(false);
  if (Context) Context->WakeRequested = false;
}

void TTaskFrm::FormMouseMove(int X, int Y) {
  const platform::TPoint P = ClientToScreen({X, Y});
  const int64_t Dx = P.X - LastMouseX;
  const int64_t Dy = P.Y - LastMouseY;
  const double Distance = std::sqrt(double(Dx * Dx + Dy * Dy));
  if (Distance <= MOUSE_MOVE_THRESHOLD) return;
  if (EscapeLMBExit())
    RequestWake();
  else
    RequestExit();
  LastMouseX = P.X;
  LastMouseY = P.Y;
}

void TTaskFrm::FormMouseDown(platform::TMouseButton Button) {
  if (EscapeLMBExit() && Button != platform::mbLeft)
    RequestWake();
  else
    RequestExit();
}

void TTaskFrm::FormKeyUp(int Key) {
  if (EscapeLMBExit() && Key != platform::VK_ESCAPE)
    RequestWake();
  else
    RequestExit();
}

void TTaskFrm::FormClose() {
  RequestExit();
  platform::ShowCursor(true);
  if (platform::TApplication* App = platform::TApplication::Instance()) App->Terminate(0);
}

void TTaskFrm::Timer1Timer() {
  Timer1.SetEnabled(false);
  if (WindowList) StartScript(*this);
  Close();
}

void TTaskFrm::PrepareRain(const TScriptContext& ScriptContext) {
  Rain.reset();
  ScreenDC = GetDC();
  Rain = std::make_unique<TRainState>(*ScreenDC, ClientWidth(), ClientHeight(),
                                      ScriptContext.GlyphAtlas,
                                      RainSettings(ScriptContext.Settings), platform::Clock());
}

TFakeThread& MakeScript(TTaskFrm& Window0) {
  TWindowList& Windows = *Window0.WindowList;
  Window0.FakeThread = std::make_unique<TFakeThread>(Window0.Settings, Window0.GlyphSheet);
  TScriptContext& Context = Window0.FakeThread->Context;
  Context.MessagePump = Window0.MessagePump;
  Context.Windows = &Windows;
  Context.PrimaryWnd = Windows[0];
  Context.PrimaryDC = Context.PrimaryWnd->GetDC();
  Context.ScreenWidth = Context.PrimaryWnd->ClientWidth();
  Context.ScreenHeight = Context.PrimaryWnd->ClientHeight();
  Context.FontSize = SCENE_FONT_SIZE;
  Context.LowColour = Context.PrimaryWnd->GetDC()->BitsPerPixel() <= 8;
  SelectSceneFont(Context.Slots, *Context.PrimaryDC, Context.FontSize);
  Context.ColumnWidth = SCENE_COLUMN_WIDTH;
  Context.RowHeight = SCENE_ROW_HEIGHT;
  for (TTaskFrm* Window : Windows) {
    Window->Context = &Context;
    Window->PrepareRain(Context);
  }
  return *Window0.FakeThread;
}

void StartScript(TTaskFrm& Window0) {
  if (!Window0.WindowList || Window0.WindowList->empty()) return;
  MakeScript(Window0).Run();
  // Input after the end reaches no script.
  for (TTaskFrm* Window : *Window0.WindowList) Window->Context = nullptr;
}

}  // namespace thezelmor
