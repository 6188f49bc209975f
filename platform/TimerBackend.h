#pragma once
// What a backend gives a timer (Timer.h): the system's timer. The portable
// part (Timer.cpp) keeps the interval, whether the timer is enabled, and
// when it starts again. For the platform's own code only.
#include <functional>
#include <memory>

namespace platform::backend {

class TNativeTimer {
 public:
  // Stops the timer.
  virtual ~TNativeTimer() = default;
  // Starts the timer anew: the first tick comes a full IntervalMs from now
  // (at the system's shortest interval when IntervalMs is not above zero),
  // then one every IntervalMs.
  virtual void Start(int IntervalMs) = 0;
  // No tick comes after Stop, not even one the system had already queued.
  virtual void Stop() = 0;
};

// A stopped timer whose ticks run Tick from the message loop (or from a pump
// of it, a modal loop's included); null when the program has no message
// loop yet.
std::unique_ptr<TNativeTimer> CreateNativeTimer(std::function<void()> Tick);

}  // namespace platform::backend
