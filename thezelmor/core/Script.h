#pragma once
// The script of TheZelmor: one object that runs the whole show on the user
// interface thread, inside window 0's timer handler, and keeps the
// application responsive by pumping the message queue itself.
#include <cstdint>
#include <functional>
#include <string_view>

#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/Taskform.h"

namespace thezelmor {

// The text colours derived from the tint when the script is created.
extern TColorRef TextColour;
extern TColorRef DimTextColour;
extern TColorRef BrightTextColour;

constexpr uint32_t POLL_INTERVAL = 50;
constexpr double BRIGHT_LIGHTNESS_FACTOR = 1.4;
constexpr double DIM_LIGHTNESS_FACTOR = 0.713;

constexpr const char* LOW_COLOUR_LINE_1 =
    "This screensaver requires a 16-bit or higher screen mode";
constexpr const char* LOW_COLOUR_LINE_2 = "Otherwise it doesn't look very good!!!";

// Dispatches every pending message after presenting pending screen output.
void ProcessMessages();
// Replaces the message pump (tests); an empty function restores the
// application's.
void SetMessagePump(std::function<void()> Pump);

class TFakeThread {
 public:
  // Derives the text colours from the tint and seeds the generator from the
  // clock.
  TFakeThread();

  // Pumps messages when more than 50 ms have passed since the last pump.
  // Returns Stopped.
  bool Poll();
  // Waits Ms milliseconds, pumping messages, asleep until the deadline or
  // until a message comes, whichever is first. Returns Stopped, early when
  // a message sets it.
  bool Wait(uint32_t Ms);
  // The script; returns when Stopped is set.
  void Run();

  // The warning for screens of 256 colours or fewer, drawn on PrimaryDC. Its
  // two lines are excluded from PrimaryDC's clip so later scenes leave them.
  void ShowLowColourWarning();

  uint32_t LastPump = 0;
  bool Stopped = false;
  TWindowList* Windows = nullptr;
};

}  // namespace thezelmor
