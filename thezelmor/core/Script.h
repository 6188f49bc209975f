#pragma once
// The script of TheZelmor: one object that runs the whole show on the user
// interface thread, inside window 0's timer handler, and keeps the
// application responsive by pumping the message queue itself.
#include <cstdint>
#include <utility>

#include "platform/Bitmap.h"
#include "thezelmor/core/ScriptContext.h"

namespace thezelmor {

constexpr uint32_t POLL_INTERVAL = 50;

// Pacing of the main rain: a pass quicker than FAST_FRAME_MS is followed by
// a sleep that makes it last FRAME_TARGET_MS; a slower one by none.
constexpr uint32_t FAST_FRAME_MS = 20;
constexpr uint32_t FRAME_TARGET_MS = 40;

// Power save: the notice and its timing.
constexpr uint32_t NOTICE_INTERVAL_MS = 6000;
constexpr uint32_t SUSPENDED_SLEEP_MS = 100;
constexpr int NOTICE_FONT_SIZE = 12;
constexpr int NOTICE_WIDTH = 528;
constexpr int NOTICE_LINE_SPACING = 16;
constexpr uint32_t MS_PER_MINUTE = 60000;
// The longest timeout whose milliseconds fit a signed 32-bit count; a longer
// one never suspends.
constexpr int MAX_SUSPEND_MINUTES = 35791;
constexpr platform::TColorRef NOTICE_COLOUR = platform::RGB(0, 128, 0);
constexpr const char* NOTICE_LINE_1 = "Power Save - The Zelmor is suspended";
constexpr const char* NOTICE_RESUME_LINE = "Move mouse to resume. LMB or Escape to exit.";
constexpr const char* NOTICE_EXIT_LINE = "Move mouse or press key to exit.";

constexpr const char* LOW_COLOUR_LINE_1 =
    "This screensaver requires a 16-bit or higher screen mode";
constexpr const char* LOW_COLOUR_LINE_2 = "Otherwise it doesn't look very good!!!";

class TFakeThread {
 public:
  // Makes the context from Args, as TScriptContext's constructor takes
  // them.
  template <class... TArgs>
  explicit TFakeThread(TArgs&&... Args) : Context(std::forward<TArgs>(Args)...) {}

  // Pumps messages when more than 50 ms have passed since the last pump.
  // Returns the context's Stopped.
  bool Poll();
  // Waits Ms milliseconds, pumping messages, asleep until the deadline or
  // until a message comes, whichever is first. Returns Stopped, early when
  // a message sets it.
  bool Wait(uint32_t Ms);
  // The script: the warning, the opening, the title and the intro when they
  // are wanted, then the main rain. Returns when Stopped is set.
  void Run();

  // The warning for screens of 256 colours or fewer, drawn on the primary
  // context. Its two lines are excluded from that context's clip so later
  // scenes leave them.
  void ShowLowColourWarning();
  // The circle wipe on every window, stepped in passes without pause. It
  // ends as soon as a pass finds the windows visited so far all done, which
  // is when window 0's wipe is done; the others are ended where they are.
  void RunOpening();
  // The title rain on every window; returns Stopped.
  bool RunTitle();
  // The trace program, the trace grid and the typed messages on window 0;
  // returns Stopped.
  bool RunIntro();
  // The main rain on every window at about 25 passes a second, with power
  // save after the settings' idle minutes. Returns when Stopped is set.
  void RunRain();

  TScriptContext Context;
  uint32_t LastPump = 0;

 private:
  // Power save has begun: the idle time is over the settings' timeout.
  bool IdleTooLong(uint32_t ActivityStart) const;
  void BlackenWindows();
  // Blackens every window and draws the notice at a random place on it.
  void ShowPowerSaveNotice();
  void StepRainPass();
};

}  // namespace thezelmor
