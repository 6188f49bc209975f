/*
 * Builds the state a script and its scenes share, and pumps messages for them. The constructor
 * derives the screen size, the text colours and the glyph atlas from the settings, the windows and
 * the primary device context. Both pumps flush the screen before any message is dispatched.
 */
#include "thezelmor/core/ScriptContext.h"

#include <algorithm>

#include "platform/Application.h"
#include "thezelmor/core/GlyphAtlas.h"
#include "thezelmor/core/Taskform.h"

namespace thezelmor {

namespace {

constexpr double BRIGHT_LIGHTNESS_FACTOR = 1.4;
constexpr double DIM_LIGHTNESS_FACTOR = 0.713;
constexpr int LOW_COLOUR_BITS = 8;

TColorRef WithLightness(TColorRef Colour, double Factor) {
  const THSL HSL = ColourToHSL(Colour);
  return HSLToRGB(HSL.Hue, HSL.Saturation, std::min(1.0, HSL.Lightness * Factor)).Colour;
}

// The casts keep the low eight bits, so the parts must already lie in 0 to 255, as LoadSettings
// clamps them.
TColorRef Tint(const TSettingsValues& Settings) {
  return platform::RGB(uint8_t(Settings.TintR), uint8_t(Settings.TintG), uint8_t(Settings.TintB));
}

// A sheet of zero width counts as none and falls through to the embedded one.
platform::TBitmap32 SheetOrEmbedded(const platform::TBitmap32* GlyphSheet) {
  if (GlyphSheet && GlyphSheet->Width() > 0) return *GlyphSheet;
  platform::TBitmap32 Sheet;
  if (LoadGlyphSheet(Sheet)) return Sheet;
  // Without a sheet the rain draws black glyphs; it still runs.
  Sheet.SetSize(GLYPH_SHEET_SIZE, GLYPH_SHEET_SIZE);
  Sheet.Fill(0);
  return Sheet;
}

platform::TBitmap32 Atlas(const TSettingsValues& Settings, const platform::TBitmap32* GlyphSheet) {
  return BuildGlyphAtlas(SheetOrEmbedded(GlyphSheet),
                         {Settings.TintR, Settings.TintG, Settings.TintB},
                         {Settings.HighlightR, Settings.HighlightG, Settings.HighlightB});
}

}  // namespace

// Members are initialised in the order the header declares them. Windows and PrimaryDC are moved
// out of their parameters, so the later initialisers read the members through this->. With neither
// a window nor a context the screen is 0 by 0 and LowColour is false.
TScriptContext::TScriptContext(const TSettingsValues& Settings, platform::TClock& Clock,
                               platform::TRandom& Generator, TWindowList Windows,
                               std::unique_ptr<TDeviceContext> PrimaryDC,
                               const platform::TBitmap32* GlyphSheet,
                               std::function<void()> MessagePump)
    : Settings(Settings),
      Clock(Clock),
      Generator(Generator),
      Windows(std::move(Windows)),
      PrimaryWnd(this->Windows.empty() ? nullptr : this->Windows[0]),
      PrimaryDC(std::move(PrimaryDC)),
      ScreenWidth(PrimaryWnd        ? PrimaryWnd->ClientWidth()
                  : this->PrimaryDC ? this->PrimaryDC->Width()
                                    : 0),
      ScreenHeight(PrimaryWnd        ? PrimaryWnd->ClientHeight()
                   : this->PrimaryDC ? this->PrimaryDC->Height()
                                     : 0),
      LowColour(this->PrimaryDC && this->PrimaryDC->BitsPerPixel() <= LOW_COLOUR_BITS),
      TextColour(Tint(Settings)),
      DimTextColour(WithLightness(TextColour, DIM_LIGHTNESS_FACTOR)),
      BrightTextColour(WithLightness(TextColour, BRIGHT_LIGHTNESS_FACTOR)),
      GlyphAtlas(Atlas(Settings, GlyphSheet)),
      FMessagePump(std::move(MessagePump)) {
  if (this->PrimaryDC) SelectSceneFont(Slots, *this->PrimaryDC, FontSize);
}

void TScriptContext::ProcessMessages() {
  if (!FMessagePump) return thezelmor::ProcessMessages();
  platform::FlushScreen();
  FMessagePump();
}

void ProcessMessages() {
  platform::FlushScreen();
  // Without an application object the flush is all that happens.
  if (platform::TApplication* App = platform::TApplication::Instance()) App->ProcessMessages();
}

}  // namespace thezelmor
