#pragma once
// The typed intro scenes: a call-trace line behind a block cursor, and four
// messages addressed to the user. They draw on window 0 through the given
// context with the scene font, wait through the script (which keeps
// answering messages) and return as soon as the script is stopped.
#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "thezelmor/core/Script.h"

namespace thezelmor {

constexpr const char* CALL_TRACE_FIXED = "Call trans opt: received. 2-19-98 13:24:18 REC:Log>";
constexpr const char* CALL_TRACE_PREFIX = "Call trans opt: received. ";
constexpr const char* CALL_TRACE_SUFFIX = " REC:Log>";
constexpr const char* TRACE_RUNNING = "Trace program: running";
constexpr const char* DEFAULT_MESSAGE_NAME = "Neo";
constexpr int MESSAGE_NAME_MAX = 25;
constexpr int MESSAGE_COUNT = 4;

// The pause after each character of the second message, in milliseconds.
constexpr std::array<int, 21> MESSAGE_2_DELAYS = {600, 500, 400, 120, 120, 120, 220,
                                                  650, 650, 120, 120, 120, 500, 400,
                                                  120, 120, 120, 360, 240, 120, 120};

// A local date and time of day.
struct TDateTime {
  int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0, Second = 0;
};
using TDateTimeSource = std::function<TDateTime()>;
TDateTime LocalDateTime();

// The call-trace line: the fixed one for DateTimeMode 0, otherwise one with
// the date and time as "mm-dd-yy hh-nn-ss".
std::string CallTraceLine(int DateTimeMode, const TDateTime& Now);

// The four messages. UserMode 0 addresses "Neo", 1 the logged-on user
// (LoggedOnName, as the system gives it), any other the typed UserName, cut
// to 25 characters. The name starts with an upper-case letter when it starts
// with a to z; an empty name gives the forms with "Neo".
std::array<std::string, MESSAGE_COUNT> MessageTexts(const TSettingsValues& Settings,
                                                    std::string_view LoggedOnName);

// Types Text at (X, Y), one more character at a time, with a block cursor
// behind it when WithCursor. The pause after a character is BaseDelay when
// the next one is the same, otherwise BaseDelay plus a random 0 to
// RandomDelay - 1. Each returns the script's Stopped.
bool TypeText(TFakeThread& Script, TDeviceContext& DC, bool WithCursor, int X, int Y, int BaseDelay,
              int RandomDelay, std::string_view Text);
// As TypeText with the pause after character k taken from Delays[k].
bool TypeTextTimed(TFakeThread& Script, TDeviceContext& DC, bool WithCursor, int X, int Y,
                   std::span<const int> Delays, std::string_view Text);
// Blinks a block cursor at (X, Y) Count times, Period ms each, and leaves it
// on.
bool BlinkCursor(TFakeThread& Script, TDeviceContext& DC, int Period, int Count, int X, int Y);

// The scenes, on an area of Width x Height from the context's top left. Each
// types with the scene font, or where the area is too narrow for its lines
// at that size (a preview), with the largest that fits them.
bool RunTraceProgram(TFakeThread& Script, TDeviceContext& DC, int Width, int Height,
                     const TDateTimeSource& Now = LocalDateTime);
bool RunMessages(TFakeThread& Script, TDeviceContext& DC, int Width, int Height);

// Trace program, trace grid and messages on the primary context. Returns the
// script's Stopped.
bool RunIntro(TFakeThread& Script);

}  // namespace thezelmor
