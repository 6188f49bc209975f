#pragma once
// The idle-driven frame timer. The host calls DoIdle from its idle
// processing; the timer fires OnTimer once at least Interval ms have passed,
// with LagCount the number of whole intervals that passed (at least 1).
// Between ticks the host may sleep for MsUntilDue ms, so a paused or slow
// timer costs no processor time.
#include <cstdint>
#include <functional>

#include "platform/Clock.h"

namespace platform {

class TDXTimer {
 public:
  using TTimerEvent = std::function<void(TDXTimer& Sender, int LagCount)>;

  explicit TDXTimer(TClock& ClockSource = Clock());

  int Interval() const { return FInterval; }
  void SetInterval(int Value) { FInterval = Value; }

  bool Enabled() const { return FEnabled; }
  // Enabling resets the time base to now, so a pause is not caught up.
  void SetEnabled(bool Value);

  // With ActiveOnly the timer does not fire while the application is inactive.
  bool ActiveOnly() const { return FActiveOnly; }
  void SetActiveOnly(bool Value) { FActiveOnly = Value; }
  void SetAppActive(bool Value);

  TTimerEvent OnTimer;

  // Ticks per second, recomputed at most once a second.
  int FrameRate() const { return FFrameRate; }

  // One idle pass: fires OnTimer when a tick is due. True when it fired.
  bool DoIdle();
  // Milliseconds until the next tick is due; -1 when the timer cannot fire.
  int MsUntilDue();
  bool Running() const { return FEnabled && (!FActiveOnly || FAppActive); }

 private:
  TClock& FClock;
  int FInterval = 1000;
  bool FEnabled = true;
  bool FActiveOnly = true;
  bool FAppActive = true;
  uint32_t FOldTime = 0;
  uint32_t FRateTime = 0;
  int FRateTicks = 0;
  int FFrameRate = 0;
};

}  // namespace platform
