#pragma once
// The small helpers the scenes share: wrap-safe tick arithmetic (the tick
// count itself comes from the script context's clock), text
// measuring and output, box filling, the one scene font and scene brush, and
// conversions between RGB colours and hue, saturation and lightness.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/DeviceContext.h"

namespace thezelmor {

using platform::TColorRef;
using platform::TDeviceContext;

// True when A lies before B on the wrapping clock: (A - B) mod 2^32 is 2^31
// or more.
constexpr bool TickBefore(uint32_t A, uint32_t B) {
  return A - B >= 0x80000000u;
}

platform::TSize TextExtent(const TDeviceContext& DC, std::string_view Text);
int TextWidth(const TDeviceContext& DC, std::string_view Text);
int TextHeight(const TDeviceContext& DC, std::string_view Text);
// The first Count characters of Text: a well-formed UTF-8 sequence counts as
// one, and so does every byte that is not part of one.
std::string_view TextPrefix(std::string_view Text, int Count);
// The first Count characters of Text at (X, Y), with the context's font,
// colours and background mode.
void PutText(TDeviceContext& DC, int X, int Y, int Count, std::string_view Text);
// A rectangle outlined with the current pen and filled with Colour, shown at
// once.
void FillBox(TDeviceContext& DC, const platform::TRect& Rect, TColorRef Colour);

constexpr const char* SCENE_FONT_FACE = "Courier New";

// The font and brush slots: one object each for all device contexts. A new
// object replaces the slot's object in DC (which gets back what the old one
// had replaced) and the old object is let go. The script keeps them in its
// context; a test makes its own.
struct TSceneSlots {
  platform::HFONT SceneFont;
  platform::HFONT SceneFontSaved;
  platform::HBRUSH SceneBrush;
  platform::HBRUSH SceneBrushSaved;
};

// Bold "Courier New" of Points points at the context's vertical resolution.
void SelectSceneFont(TSceneSlots& Slots, TDeviceContext& DC, int Points);
void SelectSceneBrush(TSceneSlots& Slots, TDeviceContext& DC, TColorRef Colour);
void SelectSceneHollowBrush(TSceneSlots& Slots, TDeviceContext& DC);

// Colour conversions. Hue, saturation and lightness are 0 .. 1, the hue a
// fraction of a full turn.
struct TRGB {
  int Red = 0, Green = 0, Blue = 0;
  bool operator==(const TRGB&) const = default;
};
struct THSL {
  double Hue = 0, Saturation = 0, Lightness = 0;
};
struct TRGBColour {
  int Red = 0, Green = 0, Blue = 0;
  TColorRef Colour = 0;
};

TRGB SplitColour(TColorRef Colour);
THSL RGBToHSL(int Red, int Green, int Blue);
THSL ColourToHSL(TColorRef Colour);
TRGBColour HSLToRGB(double Hue, double Saturation, double Lightness);

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int A, int B, int C);

}  // namespace thezelmor
