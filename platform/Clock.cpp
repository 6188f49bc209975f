/*
 * Routes ticks and sleeps through one replaceable clock pointer. The free functions that wait run
 * the flush hook first, so drawing is shown before time passes; their overloads without a clock
 * argument use the current clock.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "platform/Backend.h"

namespace platform {

namespace {
TRealClock RealClock;
TClock* Current = &RealClock;
std::function<void()> FlushHook;
std::function<void(uint32_t)> MessageWait;
}  // namespace

uint32_t TRealClock::TickCount() {
  using namespace std::chrono;
  auto Ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Keeps the low 32 bits, so the count returns to 0 after 4294967295, about every 49.7 days.
  return static_cast<uint32_t>(Ms);
}

void TRealClock::Sleep(uint32_t Ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(Ms));
}

TClock& Clock() {
  return *Current;
}

void SetClock(TClock* NewClock) {
  // Only the pointer is kept, so an installed clock must stay alive until another call replaces
  // it.
  Current = NewClock ? NewClock : &RealClock;
}

uint32_t GetTickCount() {
  return Current->TickCount();
}

void Sleep(TClock& Clock, uint32_t Ms) {
  FlushScreen();
  Clock.Sleep(Ms);
}

void Sleep(uint32_t Ms) {
  Sleep(*Current, Ms);
}

// The message wait takes real time; a simulated clock only moves when slept.
void WaitForMessages(TClock& Clock, uint32_t Ms) {
  FlushScreen();
  if (MessageWait && dynamic_cast<TRealClock*>(&Clock))
    MessageWait(Ms);
  else
    Clock.Sleep(Ms);
}

void WaitForMessages(uint32_t Ms) {
  WaitForMessages(*Current, Ms);
}

void SetMessageWait(std::function<void(uint32_t Ms)> Wait) {
  MessageWait = std::move(Wait);
}

void SetFlushHook(std::function<void()> Hook) {
  FlushHook = std::move(Hook);
}

void FlushScreen() {
  if (FlushHook) FlushHook();
}

std::tm LocalTime() {
  return backend::LocalTime(std::time(nullptr));
}

}  // namespace platform
