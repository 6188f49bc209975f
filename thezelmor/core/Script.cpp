#include "thezelmor/core/Script.h"

#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "thezelmor/core/GlyphAtlas.h"
#include "thezelmor/core/Intro.h"
#include "thezelmor/core/Rain.h"
#include "thezelmor/core/Taskform.h"

namespace thezelmor {

namespace {

constexpr platform::TColorRef BLACK = platform::RGB(0, 0, 0);

platform::TBitmap32 SheetOrEmbedded(const platform::TBitmap32* GlyphSheet) {
  if (GlyphSheet && GlyphSheet->Width() > 0) return *GlyphSheet;
  platform::TBitmap32 Sheet;
  if (LoadGlyphSheet(Sheet)) return Sheet;
  // Without a sheet the rain draws black glyphs; it still runs.
  Sheet.SetSize(GLYPH_SHEET_SIZE, GLYPH_SHEET_SIZE);
  Sheet.Fill(0);
  return Sheet;
}

const TWindowList& WindowsOf(const TScriptContext& Context) {
  static const TWindowList NoWindows;
  return Context.Windows ? *Context.Windows : NoWindows;
}

}  // namespace

TFakeThread::TFakeThread(const TSettingsValues& Settings, const platform::TBitmap32* GlyphSheet)
    : Context(Settings) {
  Context.GlyphAtlas =
      BuildGlyphAtlas(SheetOrEmbedded(GlyphSheet), {Settings.TintR, Settings.TintG, Settings.TintB},
                      {Settings.HighlightR, Settings.HighlightG, Settings.HighlightB});
  platform::Randomize();
}

bool TFakeThread::Poll() {
  const uint32_t Now = TickNow();
  if (Now - LastPump > POLL_INTERVAL) {
    Context.ProcessMessages();
    LastPump = Now;
  }
  return Context.Stopped;
}

bool TFakeThread::Wait(uint32_t Ms) {
  const uint32_t Deadline = TickNow() + Ms;
  for (uint32_t Now = TickNow(); TickBefore(Now, Deadline); Now = TickNow()) {
    Context.ProcessMessages();
    if (Context.Stopped) break;
    platform::WaitForMessages(Deadline - Now);
  }
  return Context.Stopped;
}

void TFakeThread::ShowLowColourWarning() {
  TDeviceContext& DC = *Context.PrimaryDC;
  const int Width = Context.ScreenWidth, Height = Context.ScreenHeight;
  FillBox(DC, {0, 0, Width, Height}, platform::RGB(0, 0, 0));
  DC.SetTextColor(platform::RGB(255, 255, 255));
  DC.SetBkColor(platform::RGB(0, 0, 0));
  const platform::TSize First = TextExtent(DC, LOW_COLOUR_LINE_1);
  DC.TextOut((Width - First.Cx) / 2, (Height - First.Cy) / 2, LOW_COLOUR_LINE_1);
  const platform::TSize Second = TextExtent(DC, LOW_COLOUR_LINE_2);
  DC.TextOut((Width - Second.Cx) / 2, (Height - Second.Cy) / 2 + Second.Cy, LOW_COLOUR_LINE_2);
  const int Left = (Width - First.Cx) / 2;
  const int Top = (Height - Second.Cy) / 2;
  DC.ExcludeClipRect({Left, Top, Left + First.Cx, Top + 2 * Second.Cy});
}

void TFakeThread::Run() {
  if (Context.LowColour && Context.PrimaryDC) ShowLowColourWarning();
  RunOpening();
  if (Poll()) return;
  const TSettingsValues& Settings = Context.Settings;
  if (Settings.ShowTitle && (RunTitle() || Poll())) return;
  if (Settings.ShowIntro && (RunIntro() || Poll())) return;
  RunRain();
  Poll();
}

void TFakeThread::RunOpening() {
  const TWindowList& Windows = WindowsOf(Context);
  for (TTaskFrm* Window : Windows) Window->Rain->StartWipe();
  bool AllDone = false;
  while (!AllDone && !Context.Stopped) {
    AllDone = true;
    for (TTaskFrm* Window : Windows) {
      TRainState& Rain = *Window->Rain;
      if (!Rain.Done) {
        Rain.StepWipe();
        AllDone = false;
      }
      if (Poll() || AllDone) break;
    }
    Poll();
  }
  for (TTaskFrm* Window : Windows) Window->Rain->EndWipe();
}

bool TFakeThread::RunTitle() {
  std::vector<TRainState*> States;
  for (TTaskFrm* Window : WindowsOf(Context)) States.push_back(Window->Rain.get());
  return thezelmor::RunTitle(*this, States);
}

bool TFakeThread::RunIntro() {
  return thezelmor::RunIntro(*this);
}

void TFakeThread::RunRain() {
  const TWindowList& Windows = WindowsOf(Context);
  for (TTaskFrm* Window : Windows) Window->Rain->StartRain();
  uint32_t ActivityStart = TickNow();
  bool Suspended = false;
  uint32_t LastNotice = 0;
  do {
    if (!Suspended) {
      const uint32_t FrameStart = TickNow();
      StepRainPass();
      const uint32_t Elapsed = TickNow() - FrameStart;
      if (Elapsed < FAST_FRAME_MS) platform::Sleep(FRAME_TARGET_MS - Elapsed);
      if (IdleTooLong(ActivityStart)) {
        Context.WakeRequested = false;
        Suspended = true;
        LastNotice = 0;
      }
      if (Context.WakeRequested) {
        Context.WakeRequested = false;
        ActivityStart = TickNow();
      }
    } else {
      if (TickNow() - LastNotice > NOTICE_INTERVAL_MS) {
        ShowPowerSaveNotice();
        LastNotice = TickNow();
      }
      platform::Sleep(SUSPENDED_SLEEP_MS);
      // WakeRequested stays set, so the next pass of the rain restarts the
      // idle time once more.
      if (Context.WakeRequested) {
        ActivityStart = TickNow();
        Suspended = false;
        BlackenWindows();
      }
    }
  } while (!Poll());
  for (TTaskFrm* Window : Windows) Window->Rain->StopRain();
}

void TFakeThread::StepRainPass() {
  for (TTaskFrm* Window : WindowsOf(Context)) {
    Window->Rain->StepRain();
    if (Poll()) return;
  }
}

bool TFakeThread::IdleTooLong(uint32_t ActivityStart) const {
  const int Minutes = Context.Settings.SuspendTimeout;
  if (Minutes <= 0 || Minutes > MAX_SUSPEND_MINUTES) return false;
  return TickNow() - ActivityStart > uint32_t(Minutes) * MS_PER_MINUTE;
}

void TFakeThread::BlackenWindows() {
  for (TTaskFrm* Window : WindowsOf(Context)) {
    const int Width = Window->ClientWidth(), Height = Window->ClientHeight();
    Window->Rain->FillRectColour(*Window->ScreenDC, {0, 0, Width, Height}, BLACK);
  }
}

// Each window gets the notice at a place of its own. The notice is given
// 528 pixels of width; a window no wider than that has it at its left edge.
void TFakeThread::ShowPowerSaveNotice() {
  const char* Line2 = Context.Settings.UseEscapeLMBExit ? NOTICE_RESUME_LINE : NOTICE_EXIT_LINE;
  for (TTaskFrm* Window : WindowsOf(Context)) {
    TDeviceContext& DC = *Window->ScreenDC;
    const int Width = Window->ClientWidth(), Height = Window->ClientHeight();
    Window->Rain->FillRectColour(DC, {0, 0, Width, Height}, BLACK);
    SelectSceneFont(Context.Slots, DC, NOTICE_FONT_SIZE);
    DC.SetTextColor(NOTICE_COLOUR);
    // The second line's cell overlaps the first one's descenders.
    DC.SetBkMode(platform::bkTransparent);
    const int X = Width > NOTICE_WIDTH ? platform::Random(Width - NOTICE_WIDTH) : 0;
    const int Y = platform::Random(Height);
    DC.TextOut(X, Y, NOTICE_LINE_1);
    DC.TextOut(X, Y + NOTICE_LINE_SPACING, Line2);
  }
}

}  // namespace thezelmor
