/*
 * Runs the show on the calling thread, stage by stage: opening, title, intro and main rain, with
 * settings able to skip the middle two. The windows' own wipe, title and rain objects hold the
 * animation state, and the loops here step them window by window. Control always comes back
 * through Poll or Wait, which pump messages and report the context's Stopped, and that flag is how
 * a stage learns to end early. The main rain also switches between drawing and a suspended state,
 * driven by idle time and WakeRequested.
 */
#include "thezelmor/core/Script.h"

#include <vector>

#include "thezelmor/core/Intro.h"
#include "thezelmor/core/Rain.h"
#include "thezelmor/core/Taskform.h"
#include "thezelmor/core/Wipe.h"

namespace thezelmor {

namespace {

constexpr platform::TColorRef BLACK = platform::RGB(0, 0, 0);

}  // namespace

bool TFakeThread::Poll() {
  // Unsigned subtraction keeps the elapsed time right when the tick count wraps past zero. Between
  // pumps the call just returns the current Stopped, so it is cheap enough for inner loops.
  const uint32_t Now = Context.TickNow();
  if (Now - LastPump > POLL_INTERVAL) {
    Context.ProcessMessages();
    LastPump = Now;
  }
  return Context.Stopped;
}

bool TFakeThread::Wait(uint32_t Ms) {
  const uint32_t Deadline = Context.TickNow() + Ms;
  for (uint32_t Now = Context.TickNow(); TickBefore(Now, Deadline); Now = Context.TickNow()) {
    Context.ProcessMessages();
    if (Context.Stopped) break;
    // Uses the Now the loop test accepted, so the difference is above zero. A fresh reading could
    // lie past the deadline and wrap to a huge wait.
    Context.WaitForMessages(Deadline - Now);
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
  // The box is as wide as the first line and two line heights tall. With Height 600 and Cy 16 the
  // lines start at 292 and 308, and the box spans 292 to 324.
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
  const TWindowList& Windows = Context.Windows;
  for (TTaskFrm* Window : Windows) Window->Wipe->Start();
  bool AllDone = false;
  while (!AllDone && !Context.Stopped) {
    AllDone = true;
    for (TTaskFrm* Window : Windows) {
      TWipeState& Wipe = *Window->Wipe;
      if (!Wipe.Done()) {
        Wipe.Step();
        AllDone = false;
      }
      // AllDone is still true here only if no window visited in this pass needed a step. While
      // window 0 is running it is already false, so the later windows get their steps too.
      if (Poll() || AllDone) break;
    }
    Poll();
  }
  for (TTaskFrm* Window : Windows) Window->Wipe->End();
}

bool TFakeThread::RunTitle() {
  std::vector<TTitleState*> States;
  for (TTaskFrm* Window : Context.Windows) States.push_back(Window->Title.get());
  return thezelmor::RunTitle(*this, States);
}

bool TFakeThread::RunIntro() {
  return thezelmor::RunIntro(*this);
}

void TFakeThread::RunRain() {
  const TWindowList& Windows = Context.Windows;
  for (TTaskFrm* Window : Windows) Window->Rain->Start();
  uint32_t ActivityStart = Context.TickNow();
  bool Suspended = false;
  uint32_t LastNotice = 0;
  do {
    if (!Suspended) {
      const uint32_t FrameStart = Context.TickNow();
      StepRainPass();
      const uint32_t Elapsed = Context.TickNow() - FrameStart;
      // A 12 ms pass sleeps 28 ms. The test also keeps the unsigned subtraction from going below
      // zero.
      if (Elapsed < FAST_FRAME_MS) Context.Sleep(FRAME_TARGET_MS - Elapsed);
      if (IdleTooLong(ActivityStart)) {
        // Drops any earlier request, which would otherwise end the suspension after its first
        // sleep.
        Context.WakeRequested = false;
        Suspended = true;
        // Zero makes the notice due on the first suspended pass, provided the tick count itself
        // exceeds 6000.
        LastNotice = 0;
      }
      if (Context.WakeRequested) {
        Context.WakeRequested = false;
        ActivityStart = Context.TickNow();
      }
    } else {
      if (Context.TickNow() - LastNotice > NOTICE_INTERVAL_MS) {
        ShowPowerSaveNotice();
        LastNotice = Context.TickNow();
      }
      Context.Sleep(SUSPENDED_SLEEP_MS);
      // WakeRequested stays set, so the next pass of the rain restarts the
      // idle time once more.
      if (Context.WakeRequested) {
        ActivityStart = Context.TickNow();
        Suspended = false;
        // Erases the notice from the screen. The rain is not restarted, so its columns and pending
        // events carry on from where they stood.
        BlackenWindows();
      }
    }
  } while (!Poll());
  for (TTaskFrm* Window : Windows) Window->Rain->Stop();
}

void TFakeThread::StepRainPass() {
  for (TTaskFrm* Window : Context.Windows) {
    Window->Rain->Step();
    // Polling after each window lets a stop take effect in mid-pass; RunRain's own Poll then ends
    // the loop.
    if (Poll()) return;
  }
}

bool TFakeThread::IdleTooLong(uint32_t ActivityStart) const {
  const int Minutes = Context.Settings.SuspendTimeout;
  // Zero or a negative timeout turns power save off. A setting of 5 suspends once more than 300000
  // ms have passed.
  if (Minutes <= 0 || Minutes > MAX_SUSPEND_MINUTES) return false;
  return Context.TickNow() - ActivityStart > uint32_t(Minutes) * MS_PER_MINUTE;
}

void TFakeThread::BlackenWindows() {
  for (TTaskFrm* Window : Context.Windows) {
    const int Width = Window->ClientWidth(), Height = Window->ClientHeight();
    FillRectColour(*Window->ScreenDC, {0, 0, Width, Height}, BLACK);
  }
}

// Each window gets the notice at a place of its own. The notice is given
// 528 pixels of width; a window no wider than that has it at its left edge.
void TFakeThread::ShowPowerSaveNotice() {
  const char* Line2 = Context.Settings.UseEscapeLMBExit ? NOTICE_RESUME_LINE : NOTICE_EXIT_LINE;
  for (TTaskFrm* Window : Context.Windows) {
    TDeviceContext& DC = *Window->ScreenDC;
    const int Width = Window->ClientWidth(), Height = Window->ClientHeight();
    FillRectColour(DC, {0, 0, Width, Height}, BLACK);
    SelectSceneFont(Context.Slots, DC, NOTICE_FONT_SIZE);
    DC.SetTextColor(NOTICE_COLOUR);
    // The second line's cell overlaps the first one's descenders.
    DC.SetBkMode(platform::bkTransparent);
    // The comparison keeps Random's argument at 1 or more: a width of 800 passes 272.
    const int X = Width > NOTICE_WIDTH ? Context.Generator.Random(Width - NOTICE_WIDTH) : 0;
    const int Y = Context.Generator.Random(Height);
    DC.TextOut(X, Y, NOTICE_LINE_1);
    DC.TextOut(X, Y + NOTICE_LINE_SPACING, Line2);
  }
}

}  // namespace thezelmor
