#pragma once
// The script of TheZelmor: one object that runs the whole show on the user
// interface thread, inside window 0's timer handler, and keeps the
// application responsive by pumping the message queue itself.
#include <cstdint>

#include "thezelmor/core/ScriptContext.h"

namespace thezelmor {

constexpr uint32_t POLL_INTERVAL = 50;

constexpr const char* LOW_COLOUR_LINE_1 =
    "This screensaver requires a 16-bit or higher screen mode";
constexpr const char* LOW_COLOUR_LINE_2 = "Otherwise it doesn't look very good!!!";

class TFakeThread {
 public:
  // Makes the context from the settings (which derives the text colours)
  // and seeds the generator from the clock.
  explicit TFakeThread(const TSettingsValues& Settings);

  // Pumps messages when more than 50 ms have passed since the last pump.
  // Returns the context's Stopped.
  bool Poll();
  // Waits Ms milliseconds, pumping messages, asleep until the deadline or
  // until a message comes, whichever is first. Returns Stopped, early when
  // a message sets it.
  bool Wait(uint32_t Ms);
  // The script; returns when Stopped is set.
  void Run();

  // The warning for screens of 256 colours or fewer, drawn on the primary
  // context. Its two lines are excluded from that context's clip so later
  // scenes leave them.
  void ShowLowColourWarning();

  TScriptContext Context;
  uint32_t LastPump = 0;
};

}  // namespace thezelmor
