// Timers on the simulated machine: each is due a whole interval after it
// was started or last fired, on the process-wide clock, and fires from the
// message loop.
#include <algorithm>
#include <vector>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/TimerBackend.h"
#include "platform/null/NullState.h"

namespace platform {

namespace {

class TNullTimer;

// The running timers, in the order they were started.
std::vector<TNullTimer*> Running;

// Signed, so that the tick counter may wrap between two times.
int32_t MsUntil(uint32_t Due) {
  return int32_t(Due - GetTickCount());
}

// A timer of no interval fires at each pass of the loop; on a simulated
// clock that would stop time, so it waits a millisecond.
uint32_t Step(int Interval) {
  return uint32_t(std::max(1, Interval));
}

class TNullTimer final : public backend::TNativeTimer {
 public:
  explicit TNullTimer(std::function<void()> Tick) : FTick(std::move(Tick)) {}
  ~TNullTimer() override { Stop(); }

  void Start(int IntervalMs) override {
    Stop();
    FInterval = IntervalMs;
    FDue = GetTickCount() + Step(IntervalMs);
    Running.push_back(this);
  }

  void Stop() override { std::erase(Running, this); }

  uint32_t Due() const { return FDue; }

  void Fire() {
    FDue = GetTickCount() + Step(FInterval);
    FTick();
  }

 private:
  std::function<void()> FTick;
  int FInterval = 0;
  uint32_t FDue = 0;
};

}  // namespace

namespace backend {

// Ticks come from the application object's loop.
std::unique_ptr<TNativeTimer> CreateNativeTimer(std::function<void()> Tick) {
  if (!TApplication::Instance()) return nullptr;
  return std::make_unique<TNullTimer>(std::move(Tick));
}

}  // namespace backend

namespace null {

int MsUntilNextTimer() {
  int Next = -1;
  for (const TNullTimer* T : Running) {
    const int Ms = std::max(0, int(MsUntil(T->Due())));
    if (Next < 0 || Ms < Next) Next = Ms;
  }
  return Next;
}

bool RunDueTimers() {
  bool Fired = false;
  // A timer may stop, start or destroy timers as it fires.
  const std::vector<TNullTimer*> Now = Running;
  for (TNullTimer* T : Now) {
    if (std::find(Running.begin(), Running.end(), T) == Running.end()) continue;
    if (MsUntil(T->Due()) > 0) continue;
    Fired = true;
    T->Fire();
  }
  return Fired;
}

}  // namespace null

}  // namespace platform
