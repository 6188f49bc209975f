// The application object and its message loop on the simulated machine:
// input and posted work come from a queue the test fills, and time from the
// process-wide clock, which the loop moves on to the next timer when
// nothing else waits.
#include "platform/Application.h"

#include <algorithm>
#include <cstdio>

#include "platform/Clock.h"
#include "platform/FrameTimer.h"
#include "platform/Module.h"
#include "platform/null/NullState.h"

namespace platform {

namespace {

TApplication* TheApplication = nullptr;
int ShownWindows = 0;
bool LastWindowClosed = false;

}  // namespace

struct TApplication::TImpl {
  TMessageFilter OnMessage;
  TDXTimer* IdleTimer = nullptr;
  bool Active = true;
  bool Terminated = false;
  int ExitCode = 0;
};

// The backend's way into the application object.
class TInputFilter {
 public:
  static TApplication::TImpl* Impl() {
    return TheApplication ? TheApplication->FImpl.get() : nullptr;
  }
  static void Send(const TMessage& Msg);
  static TDXTimer* IdleTimer() { return Impl() ? Impl()->IdleTimer : nullptr; }
  static bool Terminated() { return Impl() && Impl()->Terminated; }
};

void TInputFilter::Send(const TMessage& Msg) {
  TApplication::TImpl* App = Impl();
  if (!App) return;
  if (Msg.Kind == mkActivate) {
    App->Active = Msg.Active;
    if (App->IdleTimer) App->IdleTimer->SetAppActive(Msg.Active);
  }
  if (!App->OnMessage) return;
  bool Handled = false;
  App->OnMessage(Msg, Handled);
}

namespace null {

TMachine& Machine() {
  static TMachine State;
  return State;
}

void SendMessage(const TMessage& Msg) {
  TInputFilter::Send(Msg);
}

void SendKey(TMessageKind Kind, int Key, TShiftState Shift) {
  TMessage Msg;
  Msg.Kind = Kind;
  Msg.Key = Key;
  Msg.SysKey = Shift.Alt && !Shift.Ctrl;
  SendMessage(Msg);
}

void SendPointer(TMessageKind Kind, TPoint P, TMouseButton Button) {
  Machine().Cursor = P;
  TMessage Msg;
  Msg.Kind = Kind;
  Msg.X = P.X;
  Msg.Y = P.Y;
  Msg.Button = Button;
  SendMessage(Msg);
}

bool TakesInput() {
  return !InModuleMode();
}

void WindowShown() {
  ++ShownWindows;
}

void WindowHidden() {
  ShownWindows = std::max(0, ShownWindows - 1);
  if (ShownWindows == 0) LastWindowClosed = true;
}

bool DispatchPending() {
  bool Any = false;
  if (TakeEndSignal()) Any = true;
  // What handlers queue waits for the next pass; a handler that runs a loop
  // of its own (a modal dialog) takes the rest of the queue from there.
  TMachine& M = Machine();
  for (size_t Count = M.Queue.size(); Count > 0 && !M.Queue.empty(); --Count) {
    std::function<void()> Work = std::move(M.Queue.front());
    M.Queue.pop_front();
    Work();
    Any = true;
  }
  if (RunDueTimers()) Any = true;
  if (TDXTimer* Idle = TInputFilter::IdleTimer(); Idle && Idle->DoIdle()) Any = true;
  FlushScreen();
  return Any;
}

// The time until something can happen: a timer, or the frame timer; -1
// when nothing ever will.
static int MsUntilNext() {
  int Next = MsUntilNextTimer();
  if (TDXTimer* Idle = TInputFilter::IdleTimer()) {
    const int Due = Idle->MsUntilDue();
    if (Due >= 0 && (Next < 0 || Due < Next)) Next = Due;
  }
  return Next;
}

void RunLoop(const std::function<bool()>& Done) {
  while (!Done() && !TInputFilter::Terminated()) {
    if (DispatchPending()) continue;
    if (!Machine().Queue.empty()) continue;
    const int Wait = MsUntilNext();
    if (Wait < 0) return;
    Clock().Sleep(uint32_t(Wait));
  }
}

void RunFor(uint32_t Ms) {
  const uint32_t End = GetTickCount() + Ms;
  for (;;) {
    DispatchPending();
    if (!Machine().Queue.empty()) continue;
    const int32_t Left = int32_t(End - GetTickCount());
    if (Left <= 0) return;
    const int Next = MsUntilNext();
    Clock().Sleep(Next < 0 ? uint32_t(Left) : uint32_t(std::min<int32_t>(Left, Next)));
  }
}

void Post(std::function<void()> Work) {
  Machine().Queue.push_back(std::move(Work));
}

void Activate(bool Active) {
  Post([Active] {
    TMessage Msg;
    Msg.Kind = mkActivate;
    Msg.Active = Active;
    SendMessage(Msg);
  });
}

void SetMonitors(const std::vector<TRect>& Monitors) {
  Machine().Monitors = Monitors;
}

void SetCursorPos(TPoint Pos) {
  Machine().Cursor = Pos;
}

void SetDesktopImage(const TBitmap32& Image) {
  Machine().Desktop = Image;
}

void SetProgramFolder(const std::string& Folder) {
  Machine().ProgramFolder = Folder;
}

void SetResourceFolder(const std::string& Folder) {
  Machine().ResourceFolder = Folder;
}

void SetScreenLogPixelsY(int Dpi) {
  Machine().LogPixelsY = Dpi;
}

const std::vector<TShownMessage>& ShownMessages() {
  return Machine().Messages;
}

void AnswerSaveFile(const std::string& Path) {
  Machine().SaveFileAnswer = Path;
}

void AnswerColour(std::optional<TColorRef> Colour) {
  Machine().ColourAnswer = Colour;
}

const std::vector<std::string>& OpenedUrls() {
  return Machine().Urls;
}

const std::vector<std::string>& OpenedDocuments() {
  return Machine().Documents;
}

void Reset() {
  Machine() = TMachine{};
}

}  // namespace null

// The waits of WaitForMessages on the real clock: what is queued or due
// runs at once, and otherwise the wait sleeps until the next timer.
static void WaitForWork(uint32_t Ms) {
  if (null::DispatchPending()) return;
  const int Next = null::MsUntilNext();
  Clock().Sleep(Next < 0 ? Ms : std::min<uint32_t>(Ms, uint32_t(Next)));
  null::DispatchPending();
}

TApplication::TApplication(int&, char**) : FImpl(std::make_unique<TImpl>()) {
  TheApplication = this;
  SetMessageWait(WaitForWork);
}

TApplication::~TApplication() {
  SetMessageWait(nullptr);
  if (TheApplication == this) TheApplication = nullptr;
}

void TApplication::SetTitle(const std::string&) {}

void TApplication::SetOnMessage(TMessageFilter Filter) {
  FImpl->OnMessage = std::move(Filter);
}

void TApplication::SetIdleTimer(TDXTimer* Timer) {
  FImpl->IdleTimer = Timer;
  if (Timer) Timer->SetAppActive(FImpl->Active);
}

int TApplication::Run() {
  if (FImpl->Terminated) return FImpl->ExitCode;
  LastWindowClosed = false;
  null::RunLoop([] { return LastWindowClosed; });
  return FImpl->ExitCode;
}

void TApplication::Terminate(int ExitCode) {
  FImpl->Terminated = true;
  FImpl->ExitCode = ExitCode;
}

void TApplication::ProcessMessages() {
  null::DispatchPending();
}

bool TApplication::Active() const {
  return FImpl->Active;
}

TApplication* TApplication::Instance() {
  return TheApplication;
}

// The simulated machine needs no display.
bool DisplayAvailable() {
  return true;
}

std::vector<TRect> MonitorRects() {
  const std::vector<TRect>& Set = null::Machine().Monitors;
  return Set.empty() ? std::vector<TRect>{{0, 0, 1024, 768}} : Set;
}

TRect PrimaryScreenRect() {
  return MonitorRects().front();
}

int ScreenBitsPerPixel() {
  return 32;
}

TPoint CursorPos() {
  return null::Machine().Cursor;
}

}  // namespace platform
