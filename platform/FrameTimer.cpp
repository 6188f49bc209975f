#include "platform/FrameTimer.h"

#include <cmath>

namespace platform {

TDXTimer::TDXTimer(TClock& ClockSource) : FClock(ClockSource) {
  FOldTime = FRateTime = FClock.TickCount();
}

void TDXTimer::SetEnabled(bool Value) {
  if (Value && !FEnabled) FOldTime = FRateTime = FClock.TickCount(), FRateTicks = 0;
  FEnabled = Value;
}

void TDXTimer::SetAppActive(bool Value) {
  // Coming back to the foreground starts afresh, like re-enabling.
  if (Value && !FAppActive) FOldTime = FRateTime = FClock.TickCount(), FRateTicks = 0;
  FAppActive = Value;
}

int TDXTimer::MsUntilDue() {
  if (!Running()) return -1;
  if (FInterval <= 0) return 0;
  const uint32_t Elapsed = FClock.TickCount() - FOldTime;
  return Elapsed >= uint32_t(FInterval) ? 0 : int(uint32_t(FInterval) - Elapsed);
}

bool TDXTimer::DoIdle() {
  if (!Running()) return false;
  const uint32_t Now = FClock.TickCount();
  const uint32_t Elapsed = Now - FOldTime;
  int LagCount;
  if (FInterval <= 0) {
    LagCount = int(Elapsed);
  } else {
    if (Elapsed < uint32_t(FInterval)) return false;
    LagCount = int(Elapsed / uint32_t(FInterval));
  }
  if (LagCount < 1) LagCount = 1;
  FOldTime = Now;

  ++FRateTicks;
  const uint32_t RateElapsed = Now - FRateTime;
  if (RateElapsed >= 1000) {
    FFrameRate = int(std::lround(double(FRateTicks) * 1000.0 / double(RateElapsed)));
    FRateTicks = 0;
    FRateTime = Now;
  }
  // A handler may hand the timer to another scene by replacing OnTimer;
  // calling a copy keeps the running one alive until it returns.
  if (OnTimer) {
    const TTimerEvent Handler = OnTimer;
    Handler(*this, LagCount);
  }
  return true;
}

}  // namespace platform
