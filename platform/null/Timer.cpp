// Timers on the simulated machine: each is due a whole interval after it
// was enabled or last fired, on the process-wide clock, and fires from the
// message loop.
#include "platform/Timer.h"

#include <algorithm>
#include <vector>

#include "platform/Clock.h"
#include "platform/null/NullState.h"

namespace platform {

namespace {

struct TTimerEntry {
  TTimer* Owner = nullptr;
  uint32_t Due = 0;
  int Interval = 0;
};

// The running timers, in the order they were started.
std::vector<TTimerEntry*> Running;

// Signed, so that the tick counter may wrap between two times.
int32_t MsUntil(uint32_t Due) {
  return int32_t(Due - GetTickCount());
}

// A timer of no interval fires at each pass of the loop; on a simulated
// clock that would stop time, so it waits a millisecond.
uint32_t Step(int Interval) {
  return uint32_t(std::max(1, Interval));
}

}  // namespace

struct TTimer::TImpl : TTimerEntry {};

TTimer::TTimer() = default;

TTimer::~TTimer() {
  if (FImpl) std::erase(Running, FImpl.get());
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
  if (FImpl) std::erase(Running, FImpl.get());
  if (!FEnabled || !TApplication::Instance()) return;
  if (!FImpl) {
    FImpl = std::make_unique<TImpl>();
    FImpl->Owner = this;
  }
  FImpl->Interval = FInterval;
  FImpl->Due = GetTickCount() + Step(FInterval);
  Running.push_back(FImpl.get());
}

namespace null {

int MsUntilNextTimer() {
  int Next = -1;
  for (const TTimerEntry* T : Running) {
    const int Ms = std::max(0, int(MsUntil(T->Due)));
    if (Next < 0 || Ms < Next) Next = Ms;
  }
  return Next;
}

bool RunDueTimers() {
  bool Fired = false;
  // A timer may stop, start or destroy timers as it fires.
  const std::vector<TTimerEntry*> Now = Running;
  for (TTimerEntry* T : Now) {
    if (std::find(Running.begin(), Running.end(), T) == Running.end()) continue;
    if (MsUntil(T->Due) > 0) continue;
    T->Due = GetTickCount() + Step(T->Interval);
    Fired = true;
    if (T->Owner->OnTimer) T->Owner->OnTimer();
  }
  return Fired;
}

}  // namespace null

}  // namespace platform
