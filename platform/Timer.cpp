// The timer's rules on every system: what its interval and enabled state
// are, and when it starts again. The system's timer is the backend's
// (TimerBackend.h).
#include "platform/Timer.h"

#include "platform/TimerBackend.h"

namespace platform {

TTimer::TTimer() = default;

TTimer::~TTimer() = default;

void TTimer::SetInterval(int Ms) {
  FInterval = Ms;
  Restart();
}

void TTimer::SetEnabled(bool Value) {
  FEnabled = Value;
  Restart();
}

// A timer made before the message loop starts when it is next enabled or
// given an interval.
void TTimer::Restart() {
  if (!FEnabled) {
    if (FNative) FNative->Stop();
    return;
  }
  if (!FNative)
    FNative = backend::CreateNativeTimer([this] {
      if (FEnabled && OnTimer) OnTimer();
    });
  if (FNative) FNative->Start(FInterval);
}

}  // namespace platform
