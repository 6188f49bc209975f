// The Windows side of timers: thread timers, whose messages come through
// whichever loop pumps this thread's queue, a modal one included
// (TimerBackend.h).
#include <map>

#include "platform/Application.h"
#include "platform/TimerBackend.h"
#include "platform/win32/Win32.h"

namespace platform {

namespace {

class TWin32Timer;

// The running timers by the system's id. A timer's message may still be
// queued when it stops, so each one is looked up when it comes.
std::map<UINT_PTR, TWin32Timer*> Running;

class TWin32Timer final : public backend::TNativeTimer {
 public:
  explicit TWin32Timer(std::function<void()> Tick) : FTick(std::move(Tick)) {}
  ~TWin32Timer() override { Stop(); }

  void Start(int IntervalMs) override {
    Stop();
    FId = SetTimer(nullptr, 0, UINT(IntervalMs > 0 ? IntervalMs : USER_TIMER_MINIMUM), &Tick);
    if (FId) Running[FId] = this;
  }

  void Stop() override {
    if (!FId) return;
    KillTimer(nullptr, FId);
    Running.erase(FId);
    FId = 0;
  }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR Id, DWORD) {
    const auto It = Running.find(Id);
    if (It != Running.end()) It->second->FTick();
  }

  std::function<void()> FTick;
  UINT_PTR FId = 0;
};

}  // namespace

namespace backend {

std::unique_ptr<TNativeTimer> CreateNativeTimer(std::function<void()> Tick) {
  if (!TApplication::Instance()) return nullptr;
  return std::make_unique<TWin32Timer>(std::move(Tick));
}

}  // namespace backend

}  // namespace platform
