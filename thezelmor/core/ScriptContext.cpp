#include "thezelmor/core/ScriptContext.h"

#include <algorithm>

#include "platform/Application.h"
#include "platform/Clock.h"

namespace thezelmor {

namespace {

constexpr double BRIGHT_LIGHTNESS_FACTOR = 1.4;
constexpr double DIM_LIGHTNESS_FACTOR = 0.713;

TColorRef WithLightness(TColorRef Colour, double Factor) {
  const THSL HSL = ColourToHSL(Colour);
  return HSLToRGB(HSL.Hue, HSL.Saturation, std::min(1.0, HSL.Lightness * Factor)).Colour;
}

}  // namespace

TScriptContext::TScriptContext(const TSettingsValues& Settings) : Settings(Settings) {
  TextColour =
      platform::RGB(uint8_t(Settings.TintR), uint8_t(Settings.TintG), uint8_t(Settings.TintB));
  BrightTextColour = WithLightness(TextColour, BRIGHT_LIGHTNESS_FACTOR);
  DimTextColour = WithLightness(TextColour, DIM_LIGHTNESS_FACTOR);
}

void TScriptContext::ProcessMessages() {
  if (!MessagePump) return thezelmor::ProcessMessages();
  platform::FlushScreen();
  MessagePump();
}

void ProcessMessages() {
  platform::FlushScreen();
  if (platform::TApplication* App = platform::TApplication::Instance()) App->ProcessMessages();
}

}  // namespace thezelmor
