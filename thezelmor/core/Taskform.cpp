#include "thezelmor/core/Taskform.h"

#include <cmath>

#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/Script.h"
#include "thezelmor/core/Settings.h"

namespace thezelmor {

bool WakeRequested = false;
TTaskFrm* PrimaryWnd = nullptr;
std::unique_ptr<platform::TDeviceContext> PrimaryDC;
int ScreenWidth = 0;
int ScreenHeight = 0;
bool LowColour = false;
int FontSize = 14;
int ColumnWidth = 16;
int RowHeight = 20;
std::unique_ptr<TFakeThread> FakeThread;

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

void TTaskFrm::FormShow() {
  const platform::TPoint P = platform::CursorPos();
  LastMouseX = P.X;
  LastMouseY = P.Y;
  platform::ShowCursor(false);
  WakeRequested = false;
}

void TTaskFrm::FormMouseMove(int X, int Y) {
  const platform::TPoint P = ClientToScreen({X, Y});
  const int64_t Dx = P.X - LastMouseX;
  const int64_t Dy = P.Y - LastMouseY;
  const double Distance = std::sqrt(double(Dx * Dx + Dy * Dy));
  if (Distance <= MOUSE_MOVE_THRESHOLD) return;
  if (UseEscapeLMBExit)
    WakeRequested = true;
  else
    RequestExit();
  LastMouseX = P.X;
  LastMouseY = P.Y;
}

void TTaskFrm::FormMouseDown(platform::TMouseButton Button) {
  if (UseEscapeLMBExit && Button != platform::mbLeft)
    WakeRequested = true;
  else
    RequestExit();
}

void TTaskFrm::FormKeyUp(int Key) {
  if (UseEscapeLMBExit && Key != platform::VK_ESCAPE)
    WakeRequested = true;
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
  if (WindowList) StartScript(*WindowList);
  Close();
}

void RequestExit() {
  if (FakeThread) FakeThread->Stopped = true;
}

void StartScript(TWindowList& Windows) {
  if (Windows.empty()) return;
  PrimaryWnd = Windows[0];
  PrimaryDC = PrimaryWnd->GetDC();
  ScreenWidth = PrimaryWnd->ClientWidth();
  ScreenHeight = PrimaryWnd->ClientHeight();
  FontSize = 14;
  LowColour = PrimaryWnd->GetDC()->BitsPerPixel() <= 8;
  SelectSceneFont(*PrimaryDC, FontSize);
  ColumnWidth = 16;
  RowHeight = 20;
  FakeThread = std::make_unique<TFakeThread>();
  FakeThread->Windows = &Windows;
  FakeThread->Run();
}

void ResetScriptGlobals() {
  WakeRequested = false;
  PrimaryWnd = nullptr;
  PrimaryDC.reset();
  ScreenWidth = 0;
  ScreenHeight = 0;
  LowColour = false;
  FontSize = 14;
  ColumnWidth = 16;
  RowHeight = 20;
  FakeThread.reset();
}

}  // namespace thezelmor
