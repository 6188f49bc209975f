#pragma once
// The millisecond tick counter and sleeping, behind one process-wide clock so
// that tests can run every timed behaviour on a simulated clock.
#include <cstdint>
#include <ctime>
#include <functional>

namespace platform {

class TClock {
 public:
  virtual ~TClock() = default;
  // 32-bit millisecond counter; it wraps like the system's tick count.
  virtual uint32_t TickCount() = 0;
  virtual void Sleep(uint32_t Ms) = 0;
};

// Steady system time.
class TRealClock final : public TClock {
 public:
  uint32_t TickCount() override;
  void Sleep(uint32_t Ms) override;
};

// Time moves only when someone sleeps or calls Advance.
class TSimClock final : public TClock {
 public:
  explicit TSimClock(uint32_t Start = 1000) : FNow(Start) {}
  uint32_t TickCount() override { return FNow; }
  void Sleep(uint32_t Ms) override { FNow += Ms; }
  void Advance(uint32_t Ms) { FNow += Ms; }
  void Set(uint32_t Now) { FNow = Now; }

 private:
  uint32_t FNow;
};

// The process-wide clock; a real one unless a test installs another.
TClock& Clock();
// Installs Clock (nullptr restores the real clock). The caller keeps ownership.
void SetClock(TClock* NewClock);

uint32_t GetTickCount();
// The wall-clock date and time in the user's time zone.
std::tm LocalTime();
// Sleeps on Clock. Before sleeping, pending screen output is presented (see
// SetFlushHook), since a sleep is a point where drawing must be visible.
void Sleep(TClock& Clock, uint32_t Ms);
// Sleeps so on the process-wide clock.
void Sleep(uint32_t Ms);

// Waits up to Ms milliseconds of Clock for messages (input, timers, window
// events), dispatching those that come, and returns once some were
// dispatched or the time is up. Pending screen output is presented first.
// Without a message wait installed (see SetMessageWait), or on a clock other
// than a real one, it is a sleep of Ms on Clock.
void WaitForMessages(TClock& Clock, uint32_t Ms);
// Waits so on the process-wide clock.
void WaitForMessages(uint32_t Ms);
// Installed by the application object; empty otherwise.
void SetMessageWait(std::function<void(uint32_t Ms)> Wait);

// A function run at every flush point (sleeps included). The windowing layer
// installs it; it is empty otherwise.
void SetFlushHook(std::function<void()> Hook);
void FlushScreen();

}  // namespace platform
