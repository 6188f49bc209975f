/*
 * Plays three scenes in turn on the primary context: a call-trace line, the trace grid and four
 * messages to the user. Text is typed by redrawing an ever longer prefix, with a callable
 * supplying the pause after each character. Every pause goes through the script's Wait, and a true
 * result ends the typing, blinking or scene at once. Each typed scene selects its font before it
 * measures anything, because its margins are multiples of letter sizes.
 */
#include "thezelmor/core/Intro.h"

#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <vector>

#include "platform/Shell.h"
#include "platform/Text.h"
#include "thezelmor/core/TraceGrid.h"

namespace thezelmor {

namespace {

constexpr TColorRef BLACK = platform::RGB(0, 0, 0);
constexpr int TYPE_DELAY = 20;
constexpr int BLINK_PERIOD = 680;

// Pauses in milliseconds: the first two go to TypeText for each character, and Hold is how long
// the finished message stays up.
struct TMessageTiming {
  int BaseDelay;
  int RandomDelay;
  uint32_t Hold;
};
// Message 2 (index 1) is typed from its delay table instead.
constexpr std::array<TMessageTiming, MESSAGE_COUNT> MESSAGE_TIMING = {
    {{50, 250, 2000}, {0, 0, 4000}, {150, 0, 3000}, {0, 0, 2000}}};

// The characters of Text (a UTF-8 sequence counts as one).
std::vector<std::string_view> Characters(std::string_view Text) {
  // The pieces are views into Text, which must outlive them. The loop ends because the first
  // character of a non-empty text has at least one byte.
  std::vector<std::string_view> Result;
  while (!Text.empty()) {
    const std::string_view First = TextPrefix(Text, 1);
    Result.push_back(First);
    Text.remove_prefix(First.size());
  }
  return Result;
}

void Clear(TDeviceContext& DC, int Width, int Height) {
  FillBox(DC, {0, 0, Width, Height}, BLACK);
}

// The block cursor's box right of the first Count characters.
platform::TRect CursorBox(const TDeviceContext& DC, int X, int Y, std::string_view Text, int Count,
                          int Height) {
  // The left edge is measured from the real width of the prefix, not from a letter count, so the
  // box sits right after the text in any font.
  const int Left = X + TextWidth(DC, TextPrefix(Text, Count));
  return {Left, Y - 1, Left + TextWidth(DC, "W") + 2, Y + Height + 1};
}

// The typing shared by both forms; Delay gives the pause after character k.
template <class TDelay>
bool Type(TFakeThread& Script, TDeviceContext& DC, bool WithCursor, int X, int Y,
          std::string_view Text, TDelay Delay) {
  DC.SetBkColor(BLACK);
  const int Count = int(Characters(Text).size());
  for (int K = 1; K <= Count; ++K) {
    // Erases the cursor drawn in the previous round, which stood after K - 1 characters, before
    // the new character is put in its place.
    if (WithCursor) FillBox(DC, CursorBox(DC, X, Y, Text, K - 1, TextHeight(DC, Text)), BLACK);
    PutText(DC, X, Y, K, Text);
    DC.Flush();
    if (WithCursor) {
      const std::string_view Prefix = TextPrefix(Text, K);
      FillBox(DC, CursorBox(DC, X, Y, Text, K, TextHeight(DC, Prefix)), DC.TextColor());
      // Leaves the black scene brush selected for whatever is drawn next; the box above used a
      // brush of its own.
      SelectSceneBrush(Script.Context.Slots, DC, BLACK);
    }
    // K counts characters from 1, while Delay takes the index from 0 of the one just typed.
    if (Script.Wait(uint32_t(Delay(K - 1)))) return true;
  }
  return Script.Context.Stopped;
}

// The scene font, made smaller only where the window is too narrow for it
// (a preview): the largest size at which each of Lines, typed Indent letter
// widths in from the left, leaves room for the block cursor after it.
void SelectFittingSceneFont(TScriptContext& Context, TDeviceContext& DC, int Width, int Indent,
                            std::initializer_list<std::string_view> Lines) {
  // Each round really selects the candidate font, so the widths are measured with it and the
  // chosen one is left selected on return. One point is accepted even if the lines do not fit,
  // which bounds the loop.
  for (int Points = Context.FontSize;; --Points) {
    SelectSceneFont(Context.Slots, DC, Points);
    if (Points <= 1) return;
    // With letters 10 pixels wide and an indent of 4, a line of 21 characters needs 40 + 210 + 10
    // + 2 = 262 pixels.
    const int Letter = TextWidth(DC, "W");
    bool Fits = true;
    for (std::string_view Line : Lines)
      Fits = Fits && Indent * Letter + TextWidth(DC, Line) + Letter + 2 <= Width;
    if (Fits) return;
  }
}

std::string UpperFirst(std::string Name) {
  // Only the ASCII letters a to z are raised; a name starting with any other byte, such as the
  // lead of a UTF-8 sequence, is left as it is.
  if (!Name.empty() && Name[0] >= 'a' && Name[0] <= 'z') Name[0] = char(Name[0] - 'a' + 'A');
  return Name;
}

}  // namespace

TDateTime LocalDateTime() {
  const std::tm Local = platform::LocalTime();
  // The C library counts years from 1900 and months from 0.
  return {Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday,
          Local.tm_hour,        Local.tm_min,     Local.tm_sec};
}

std::string CallTraceLine(int DateTimeMode, const TDateTime& Now) {
  if (DateTimeMode == 0) return CALL_TRACE_FIXED;
  char Stamp[32];
  // The remainders hold each field to two digits, so the stamp is 17 characters for ordinary
  // values, and a year such as 2031 shows as 31.
  std::snprintf(Stamp, sizeof Stamp, "%02d-%02d-%02d %02d-%02d-%02d", Now.Month % 100,
                Now.Day % 100, Now.Year % 100, Now.Hour % 100, Now.Minute % 100, Now.Second % 100);
  return std::string(CALL_TRACE_PREFIX) + Stamp + CALL_TRACE_SUFFIX;
}

std::array<std::string, MESSAGE_COUNT> MessageTexts(const TSettingsValues& Settings,
                                                    std::string_view LoggedOnName) {
  // A name is taken whole as it is shown (a file written on Windows holds
  // its code page), so that it is cut and typed by letters, not bytes.
  std::string Name;
  // Only the typed name is cut to length; the logged-on name is used whole. TextPrefix yields a
  // view, which Name copies within the same statement.
  if (Settings.UserMode == 0)
    Name = DEFAULT_MESSAGE_NAME;
  else if (Settings.UserMode == 1)
    Name = platform::ShownText(LoggedOnName);
  else
    Name = TextPrefix(platform::ShownText(Settings.UserName), MESSAGE_NAME_MAX);
  // Checked after the name has been converted and cut, so whichever source was used, an empty
  // result falls back to the default.
  if (Name.empty()) Name = DEFAULT_MESSAGE_NAME;
  Name = UpperFirst(Name);
  return {"Wake up, " + Name + "...", "The Zelmor has you...", "Follow the white rabbit.",
          "Knock, Knock, " + Name + "."};
}

bool TypeText(TFakeThread& Script, TDeviceContext& DC, bool WithCursor, int X, int Y, int BaseDelay,
              int RandomDelay, std::string_view Text) {
  const std::vector<std::string_view> Chars = Characters(Text);
  // A doubled letter is typed quickly; the last character is compared with
  // nothing.
  return Type(Script, DC, WithCursor, X, Y, Text, [&](int K) {
    // No random number is drawn for a doubled letter. With the first message's 50 and 250, the
    // first two closing dots pause 50 ms each and the last one 50 to 299 ms.
    if (size_t(K) + 1 < Chars.size() && Chars[size_t(K)] == Chars[size_t(K) + 1]) return BaseDelay;
    return BaseDelay + Script.Context.Generator.Random(RandomDelay);
  });
}

bool TypeTextTimed(TFakeThread& Script, TDeviceContext& DC, bool WithCursor, int X, int Y,
                   std::span<const int> Delays, std::string_view Text) {
  // Characters beyond the end of the table get no pause, so a longer text is still typed in full.
  return Type(Script, DC, WithCursor, X, Y, Text,
              [&](int K) { return size_t(K) < Delays.size() ? Delays[size_t(K)] : 0; });
}

bool BlinkCursor(TFakeThread& Script, TDeviceContext& DC, int Period, int Count, int X, int Y) {
  const platform::TRect Box = {X, Y - 1, X + TextWidth(DC, "W") + 2, Y + TextHeight(DC, "H") + 1};
  // A period of 680 gives 340 ms dark and 340 ms lit, so ten blinks take 6.8 seconds. The dark
  // half comes first, which is why the cursor is left on at the end.
  const uint32_t Half = uint32_t(Period / 2);
  for (int I = 0; I < Count; ++I) {
    FillBox(DC, Box, BLACK);
    if (Script.Wait(Half)) return true;
    FillBox(DC, Box, Script.Context.TextColour);
    if (Script.Wait(Half)) return true;
  }
  return Script.Context.Stopped;
}

bool RunTraceProgram(TFakeThread& Script, TDeviceContext& DC, int Width, int Height,
                     const TDateTimeSource& Now) {
  TScriptContext& Context = Script.Context;
  // A live line is as long whenever it is made.
  SelectFittingSceneFont(
      Context, DC, Width, 3,
      {CallTraceLine(Context.Settings.DateTimeMode, TDateTime{}), TRACE_RUNNING});
  Clear(DC, Width, Height);
  // Measured only now, with the fitted font in place; taken earlier, the margins would belong to
  // another letter size.
  const int X = 3 * TextWidth(DC, "W");
  const int Y = 2 * TextHeight(DC, "W");
  if (BlinkCursor(Script, DC, BLINK_PERIOD, 10, X, Y)) return true;
  Clear(DC, Width, Height);
  // The typing cursor takes its colour from the context's text colour, so this sets both the text
  // and the block behind it.
  DC.SetTextColor(Context.TextColour);
  SelectSceneBrush(Context.Slots, DC, BLACK);
  // The clock is read after the opening blink, so the stamp shows when typing begins; in mode 0 it
  // is not read at all.
  const std::string Line = CallTraceLine(Context.Settings.DateTimeMode,
                                         Context.Settings.DateTimeMode ? Now() : TDateTime{});
  if (TypeText(Script, DC, true, X, Y, TYPE_DELAY, 0, Line)) return true;
  // X plus the width of the whole line is where typing left its cursor, so the blinking carries on
  // in the same spot.
  if (BlinkCursor(Script, DC, BLINK_PERIOD, 4, X + TextWidth(DC, Line), Y)) return true;
  Clear(DC, Width, Height);
  Clear(DC, Width, Height);
  SelectSceneBrush(Context.Slots, DC, BLACK);
  DC.SetTextColor(Context.TextColour);
  if (TypeText(Script, DC, true, X, Y, TYPE_DELAY, 0, TRACE_RUNNING)) return true;
  if (BlinkCursor(Script, DC, BLINK_PERIOD, 2, X + TextWidth(DC, TRACE_RUNNING), Y)) return true;
  return Script.Poll();
}

bool RunMessages(TFakeThread& Script, TDeviceContext& DC, int Width, int Height) {
  TScriptContext& Context = Script.Context;
  // The system is asked for the user's name only in the mode that shows it.
  const std::string LoggedOn =
      Context.Settings.UserMode == 1 ? platform::LoggedOnUserName() : std::string();
  const std::array<std::string, MESSAGE_COUNT> Messages = MessageTexts(Context.Settings, LoggedOn);
  // All four messages are fitted together, so one font size and one margin serve the whole scene.
  SelectFittingSceneFont(Context, DC, Width, 4,
                         {Messages[0], Messages[1], Messages[2], Messages[3]});
  const int X = 4 * TextWidth(DC, "W");
  const int Y = 2 * TextHeight(DC, "W");
  for (size_t I = 0; I < Messages.size(); ++I) {
    Clear(DC, Width, Height);
    DC.SetTextColor(Context.BrightTextColour);
    const TMessageTiming& T = MESSAGE_TIMING[I];
    const bool Stopped =
        I == 1 ? TypeTextTimed(Script, DC, false, X, Y, MESSAGE_2_DELAYS, Messages[I])
               : TypeText(Script, DC, false, X, Y, T.BaseDelay, T.RandomDelay, Messages[I]);
    // The hold is skipped when typing was stopped.
    if (Stopped || Script.Wait(T.Hold)) return true;
  }
  Clear(DC, Width, Height);
  return Context.Stopped;
}

bool RunIntro(TFakeThread& Script) {
  TScriptContext& Context = Script.Context;
  if (!Context.PrimaryDC) return Script.Poll();
  TDeviceContext& DC = *Context.PrimaryDC;
  const int Width = Context.ScreenWidth, Height = Context.ScreenHeight;
  // The scene's own result is not used here; the Poll after each scene decides whether to go on.
  RunTraceProgram(Script, DC, Width, Height);
  if (Script.Poll()) return true;
  RunTraceGrid(Script, DC, Width, Height);
  if (Script.Poll()) return true;
  // The grid leaves the brush and colours of its own; the messages choose
  // their font afresh.
  RunMessages(Script, DC, Width, Height);
  return Script.Poll();
}

}  // namespace thezelmor
