#include "thezelmor/core/Script.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "thezelmor/core/Settings.h"

namespace thezelmor {

TColorRef TextColour = 0;
TColorRef DimTextColour = 0;
TColorRef BrightTextColour = 0;

namespace {

std::function<void()> MessagePump;

TColorRef WithLightness(TColorRef Colour, double Factor) {
  const THSL HSL = ColourToHSL(Colour);
  return HSLToRGB(HSL.Hue, HSL.Saturation, std::min(1.0, HSL.Lightness * Factor)).Colour;
}

}  // namespace

void ProcessMessages() {
  platform::FlushScreen();
  if (MessagePump)
    MessagePump();
  else if (platform::TApplication* App = platform::TApplication::Instance())
    App->ProcessMessages();
}

void SetMessagePump(std::function<void()> Pump) {
  MessagePump = std::move(Pump);
}

TFakeThread::TFakeThread() {
  Stopped = false;
  // TODO(glyph atlas): build GlyphAtlas from the About box's glyph sheet here,
  // before the colours, once the rain engine exists.
  TextColour = platform::RGB(uint8_t(TintR), uint8_t(TintG), uint8_t(TintB));
  BrightTextColour = WithLightness(TextColour, BRIGHT_LIGHTNESS_FACTOR);
  DimTextColour = WithLightness(TextColour, DIM_LIGHTNESS_FACTOR);
  platform::Randomize();
}

bool TFakeThread::Poll() {
  const uint32_t Now = TickNow();
  if (Now - LastPump > POLL_INTERVAL) {
    ProcessMessages();
    LastPump = Now;
  }
  return Stopped;
}

bool TFakeThread::Wait(uint32_t Ms) {
  const uint32_t Deadline = TickNow() + Ms;
  for (uint32_t Now = TickNow(); TickBefore(Now, Deadline); Now = TickNow()) {
    ProcessMessages();
    if (Stopped) break;
    platform::WaitForMessages(Deadline - Now);
  }
  return Stopped;
}

void TFakeThread::ShowLowColourWarning() {
  TDeviceContext& DC = *PrimaryDC;
  FillBox(DC, {0, 0, ScreenWidth, ScreenHeight}, platform::RGB(0, 0, 0));
  DC.SetTextColor(platform::RGB(255, 255, 255));
  DC.SetBkColor(platform::RGB(0, 0, 0));
  const platform::TSize First = TextExtent(DC, LOW_COLOUR_LINE_1);
  DC.TextOut((ScreenWidth - First.Cx) / 2, (ScreenHeight - First.Cy) / 2, LOW_COLOUR_LINE_1);
  const platform::TSize Second = TextExtent(DC, LOW_COLOUR_LINE_2);
  DC.TextOut((ScreenWidth - Second.Cx) / 2, (ScreenHeight - Second.Cy) / 2 + Second.Cy,
             LOW_COLOUR_LINE_2);
  const int Left = (ScreenWidth - First.Cx) / 2;
  const int Top = (ScreenHeight - Second.Cy) / 2;
  DC.ExcludeClipRect({Left, Top, Left + First.Cx, Top + 2 * Second.Cy});
}

void TFakeThread::Run() {
  if (LowColour && PrimaryDC) ShowLowColourWarning();
  // The scenes follow the warning; until they run here the script only
  // keeps the application responsive until it is stopped.
  while (!Wait(100)) {
  }
  Poll();
}

}  // namespace thezelmor
