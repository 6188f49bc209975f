#include "platform/Timer.h"

#include <map>

#include "platform/Application.h"
#include "platform/win32/Win32.h"

namespace platform {

namespace {

// The running timers by the system's id. A timer's message may still be
// queued when it stops, so each one is looked up when it comes.
std::map<UINT_PTR, TTimer*> Running;

}  // namespace

struct TTimer::TImpl {
  UINT_PTR Id = 0;

  static void CALLBACK Tick(HWND, UINT, UINT_PTR Id, DWORD) {
    const auto It = Running.find(Id);
    if (It == Running.end()) return;
    TTimer& Timer = *It->second;
    if (Timer.FEnabled && Timer.OnTimer) Timer.OnTimer();
  }

  void Stop() {
    if (!Id) return;
    KillTimer(nullptr, Id);
    Running.erase(Id);
    Id = 0;
  }
};

TTimer::TTimer() = default;

TTimer::~TTimer() {
  if (FImpl) FImpl->Stop();
}

void TTimer::SetInterval(int Ms) {
  FInterval = Ms;
  Restart();
}

void TTimer::SetEnabled(bool Value) {
  FEnabled = Value;
  Restart();
}

void TTimer::Restart() {
  if (FImpl) FImpl->Stop();
  if (!FEnabled || !TApplication::Instance()) return;
  if (!FImpl) FImpl = std::make_unique<TImpl>();
  // A thread timer: its messages come through whichever loop pumps this
  // thread's queue, a modal one included.
  FImpl->Id =
      SetTimer(nullptr, 0, UINT(FInterval > 0 ? FInterval : USER_TIMER_MINIMUM), &TImpl::Tick);
  if (FImpl->Id) Running[FImpl->Id] = this;
}

}  // namespace platform
