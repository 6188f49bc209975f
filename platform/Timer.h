#pragma once
// A message-loop timer: OnTimer runs from the message loop (or from a pump
// of it) every Interval ms while the timer is enabled.
#include <functional>
#include <memory>

namespace platform {

namespace backend {
class TNativeTimer;
}

class TTimer {
 public:
  TTimer();
  ~TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;

  int Interval() const { return FInterval; }
  void SetInterval(int Ms);
  bool Enabled() const { return FEnabled; }
  // Enabling starts a full interval from now. Without an application object
  // the state is only recorded.
  void SetEnabled(bool Value);

  std::function<void()> OnTimer;

 private:
  void Restart();

  int FInterval = 1000;
  bool FEnabled = false;
  std::unique_ptr<backend::TNativeTimer> FNative;
};

}  // namespace platform
