#include "thezelmor/core/Script.h"

#include "platform/Clock.h"
#include "platform/Random.h"

namespace thezelmor {

TFakeThread::TFakeThread(const TSettingsValues& Settings) : Context(Settings) {
  // TODO(glyph atlas): build the glyph atlas from the About box's glyph sheet
  // into the context here once the script runs the rain.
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
  // The scenes follow the warning; until they run here the script only
  // keeps the application responsive until it is stopped.
  while (!Wait(100)) {
  }
  Poll();
}

}  // namespace thezelmor
