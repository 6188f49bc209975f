#include "platform/Application.h"

#include <algorithm>
#include <cstdint>

#include "platform/Clock.h"
#include "platform/FrameTimer.h"
#include "platform/Module.h"
#include "platform/win32/WindowSystem.h"

// After the system's headers, which the line above brings in.
#include <mmsystem.h>

namespace platform {

namespace {

TApplication* TheApplication = nullptr;
win32::TLoopWait LoopWait;

// A frame timer that is paused is looked at again ten times a second.
constexpr DWORD PAUSED_IDLE_MS = 100;

// Returns when a message is waiting or the time is up, whichever comes
// first, without using the processor meanwhile.
void SystemWait(DWORD Ms) {
  MsgWaitForMultipleObjectsEx(0, nullptr, Ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

bool IsKey(UINT Message) {
  return Message == WM_KEYDOWN || Message == WM_KEYUP || Message == WM_SYSKEYDOWN ||
         Message == WM_SYSKEYUP;
}

bool IsMouseDown(UINT Message) {
  return Message == WM_LBUTTONDOWN || Message == WM_RBUTTONDOWN || Message == WM_MBUTTONDOWN ||
         Message == WM_XBUTTONDOWN || Message == WM_LBUTTONDBLCLK || Message == WM_RBUTTONDBLCLK ||
         Message == WM_MBUTTONDBLCLK || Message == WM_XBUTTONDBLCLK;
}

TMouseButton ButtonOf(UINT Message) {
  if (Message == WM_LBUTTONDOWN || Message == WM_LBUTTONDBLCLK) return mbLeft;
  if (Message == WM_RBUTTONDOWN || Message == WM_RBUTTONDBLCLK) return mbRight;
  // The wheel button and any extra buttons count as the middle one.
  return mbMiddle;
}

// Alt held without Ctrl: the system sends such keys as WM_SYSKEY*, with the
// context bit set when Alt is down (F10 alone comes as a system key too).
bool IsSysKey(const MSG& M) {
  if (M.message != WM_SYSKEYDOWN && M.message != WM_SYSKEYUP) return false;
  const bool AltDown = (M.lParam & (1 << 29)) != 0 || M.wParam == VK_MENU;
  return AltDown && GetKeyState(VK_CONTROL) >= 0;
}

TMessage Translate(const MSG& M) {
  TMessage Msg;
  if (IsKey(M.message)) {
    Msg.Kind = M.message == WM_KEYDOWN || M.message == WM_SYSKEYDOWN ? mkKeyDown : mkKeyUp;
    Msg.Key = int(M.wParam);
    Msg.SysKey = IsSysKey(M);
    return Msg;
  }
  POINT P{short(LOWORD(M.lParam)), short(HIWORD(M.lParam))};
  ::ClientToScreen(M.hwnd, &P);
  Msg.Kind = M.message == WM_MOUSEMOVE ? mkMouseMove : mkMouseDown;
  Msg.X = P.x;
  Msg.Y = P.y;
  Msg.Button = ButtonOf(M.message);
  return Msg;
}

BOOL CALLBACK FindVisible(HWND Window, LPARAM Found) {
  if (!IsWindowVisible(Window)) return TRUE;
  *reinterpret_cast<bool*>(Found) = true;
  return FALSE;
}

}  // namespace

// The way in for the backend's other parts; the application's friend.
class TInputFilter {
 public:
  static void Send(const TMessage& Msg);
  static void Activation(bool Active);
  static bool Running();
  static bool Pump();
};

struct TApplication::TImpl {
  TMessageFilter OnMessage;
  TDXTimer* IdleTimer = nullptr;
  bool EverActive = false;
  bool IsActive = false;
  bool Terminated = false;
  bool Running = false;
  int ExitCode = 0;

  void Send(const TMessage& Msg) {
    if (!OnMessage) return;
    bool Handled = false;
    OnMessage(Msg, Handled);
  }

  void Activation(bool Active) {
    if (InModuleMode()) return;
    if (!EverActive) {
      // The activation that comes with the first window is no change.
      EverActive = IsActive = Active;
      return;
    }
    if (Active == IsActive) return;
    IsActive = Active;
    if (IdleTimer) IdleTimer->SetAppActive(Active);
    TMessage Msg;
    Msg.Kind = mkActivate;
    Msg.Active = Active;
    Send(Msg);
  }

  // Dispatches what is waiting; true when anything was. The loop's own
  // pump stops at a Terminate.
  bool Pump(bool UntilTerminate = false) {
    bool Any = false;
    MSG M;
    while (PeekMessageW(&M, nullptr, 0, 0, PM_REMOVE)) {
      Any = true;
      if (M.message == WM_QUIT) {
        Terminated = true;
        ExitCode = int(M.wParam);
        break;
      }
      if (win32::FilterMessage(M)) continue;
      TranslateMessage(&M);
      DispatchMessageW(&M);
      if (UntilTerminate && Terminated) break;
    }
    return Any;
  }

  // Lets the frame timer tick when due and gives how long the loop may
  // sleep until it is due again.
  DWORD Idle() {
    if (!IdleTimer) return INFINITE;
    IdleTimer->DoIdle();
    if (!IdleTimer) return INFINITE;
    const int Due = IdleTimer->MsUntilDue();
    return Due < 0 ? PAUSED_IDLE_MS : DWORD(Due);
  }
};

void TInputFilter::Send(const TMessage& Msg) {
  if (TheApplication) TheApplication->FImpl->Send(Msg);
}

void TInputFilter::Activation(bool Active) {
  if (TheApplication) TheApplication->FImpl->Activation(Active);
}

bool TInputFilter::Running() {
  return TheApplication && TheApplication->FImpl->Running;
}

bool TInputFilter::Pump() {
  return TheApplication && TheApplication->FImpl->Pump();
}

namespace win32 {

bool FilterMessage(const MSG& M) {
  const bool Input = IsKey(M.message) || IsMouseDown(M.message) || M.message == WM_MOUSEMOVE;
  if (!Input) return false;
  // A module takes no input: the settings page behind it decides when the
  // show ends.
  if (InModuleMode()) return true;
  TInputFilter::Send(Translate(M));
  return false;
}

void NotifyActivation(bool Active) {
  TInputFilter::Activation(Active);
}

void NotifyWindowClosed() {
  if (!TInputFilter::Running()) return;
  bool Found = false;
  EnumThreadWindows(GetCurrentThreadId(), FindVisible, reinterpret_cast<LPARAM>(&Found));
  if (!Found) TheApplication->Terminate(0);
}

void SetLoopWait(TLoopWait Wait) {
  LoopWait = std::move(Wait);
}

}  // namespace win32

// Dispatches what comes within Ms milliseconds and returns after the first
// batch, or when the time is up.
static void WaitForMessageBatch(uint32_t Ms) {
  SystemWait(DWORD(std::min<uint32_t>(Ms, INFINITE - 1)));
  TInputFilter::Pump();
}

bool DisplayAvailable() {
  return GetDesktopWindow() != nullptr;
}

TApplication::TApplication(int&, char**) : FImpl(std::make_unique<TImpl>()) {
  // The programs count in the screen's own pixels.
  SetProcessDPIAware();
  // Waits end within a millisecond of their time rather than at the next
  // tick of the system's coarse default clock.
  timeBeginPeriod(1);
  SetMessageWait(WaitForMessageBatch);
  TheApplication = this;
}

TApplication::~TApplication() {
  SetMessageWait(nullptr);
  timeEndPeriod(1);
  if (TheApplication == this) TheApplication = nullptr;
}

void TApplication::SetTitle(const std::string&) {
  // Windows shows the windows' captions, not an application name.
}

void TApplication::SetOnMessage(TMessageFilter Filter) {
  FImpl->OnMessage = std::move(Filter);
}

void TApplication::SetIdleTimer(TDXTimer* Timer) {
  FImpl->IdleTimer = Timer;
}

int TApplication::Run() {
  FImpl->Running = true;
  while (!FImpl->Terminated) {
    FImpl->Pump(true);
    if (FImpl->Terminated) break;
    const DWORD Wait = FImpl->Idle();
    if (FImpl->Terminated) break;
    FlushScreen();
    if (LoopWait)
      LoopWait(Wait);
    else
      SystemWait(Wait);
  }
  FImpl->Running = false;
  return FImpl->ExitCode;
}

void TApplication::Terminate(int ExitCode) {
  if (FImpl->Terminated) return;
  FImpl->Terminated = true;
  FImpl->ExitCode = ExitCode;
}

void TApplication::ProcessMessages() {
  FImpl->Pump();
  FlushScreen();
}

bool TApplication::Active() const {
  const HWND Foreground = GetForegroundWindow();
  DWORD Process = 0;
  if (Foreground) GetWindowThreadProcessId(Foreground, &Process);
  return Foreground && Process == GetCurrentProcessId();
}

TApplication* TApplication::Instance() {
  return TheApplication;
}

static TRect ToRect(const RECT& R) {
  return {int(R.left), int(R.top), int(R.right), int(R.bottom)};
}

TRect PrimaryScreenRect() {
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  const HMONITOR Primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!Primary || !GetMonitorInfoW(Primary, &Info)) return {0, 0, 1024, 768};
  return ToRect(Info.rcMonitor);
}

static BOOL CALLBACK AddMonitor(HMONITOR Monitor, HDC, LPRECT, LPARAM Data) {
  MONITORINFO Info{};
  Info.cbSize = sizeof Info;
  if (!GetMonitorInfoW(Monitor, &Info)) return TRUE;
  auto& Rects = *reinterpret_cast<std::vector<TRect>*>(Data);
  if (Info.dwFlags & MONITORINFOF_PRIMARY)
    Rects.insert(Rects.begin(), ToRect(Info.rcMonitor));
  else
    Rects.push_back(ToRect(Info.rcMonitor));
  return TRUE;
}

std::vector<TRect> MonitorRects() {
  std::vector<TRect> Rects;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&Rects));
  if (Rects.empty()) Rects.push_back(PrimaryScreenRect());
  return Rects;
}

int ScreenBitsPerPixel() {
  const HDC Screen = GetDC(nullptr);
  if (!Screen) return 32;
  const int Bits = GetDeviceCaps(Screen, BITSPIXEL) * GetDeviceCaps(Screen, PLANES);
  ReleaseDC(nullptr, Screen);
  return Bits;
}

TPoint CursorPos() {
  POINT P{};
  GetCursorPos(&P);
  return {P.x, P.y};
}

}  // namespace platform
