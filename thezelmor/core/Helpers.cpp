/*
 * Measures, cuts and draws text, fills boxes, keeps the shared scene font and brush selected, and
 * converts colours between RGB and hue, saturation and lightness. Text is counted in UTF-8
 * characters, so PutText first has TextPrefix turn a count into a run of whole sequences. The
 * three scene selectors share one routine that swaps the object held in a slot. The colour
 * functions keep no state.
 */
#include "thezelmor/core/Helpers.h"

#include <cmath>
#include <cstdint>

namespace thezelmor {

platform::TSize TextExtent(const TDeviceContext& DC, std::string_view Text) {
  return DC.GetTextExtent(Text);
}

int TextWidth(const TDeviceContext& DC, std::string_view Text) {
  return TextExtent(DC, Text).Cx;
}

int TextHeight(const TDeviceContext& DC, std::string_view Text) {
  return TextExtent(DC, Text).Cy;
}

namespace {

// The bounds are narrowed only for the second byte, where the lead byte can rule out part of the
// range; a position past the end is simply no continuation.
bool IsContinuation(std::string_view Text, size_t At, uint8_t Low = 0x80, uint8_t High = 0xBF) {
  return At < Text.size() && uint8_t(Text[At]) >= Low && uint8_t(Text[At]) <= High;
}

// The length of the character at Start: a well-formed UTF-8 sequence, or a
// single byte when the bytes there form none, so stray bytes count one each.
size_t CharacterLength(std::string_view Text, size_t Start) {
  const uint8_t Lead = uint8_t(Text[Start]);
  size_t Length = 1;
  uint8_t Low = 0x80, High = 0xBF;
  if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    if (Lead == 0xE0) Low = 0xA0;   // overlong
    if (Lead == 0xED) High = 0x9F;  // surrogates
  } else if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    if (Lead == 0xF0) Low = 0x90;   // overlong
    if (Lead == 0xF4) High = 0x8F;  // beyond U+10FFFF
  }
  // A sequence cut off by the end of the text counts byte by byte: E2 82 alone gives two
  // characters of one byte each.
  if (Length == 1 || !IsContinuation(Text, Start + 1, Low, High)) return 1;
  for (size_t I = 2; I < Length; ++I)
    if (!IsContinuation(Text, Start + I)) return 1;
  return Length;
}

}  // namespace

// A Count of zero or less gives an empty view and one beyond the text gives all of it. The result
// points into Text and lives no longer than its bytes.
std::string_view TextPrefix(std::string_view Text, int Count) {
  size_t End = 0;
  for (int I = 0; I < Count && End < Text.size(); ++I) End += CharacterLength(Text, End);
  return Text.substr(0, End);
}

void PutText(TDeviceContext& DC, int X, int Y, int Count, std::string_view Text) {
  DC.TextOut(X, Y, TextPrefix(Text, Count));
}

void FillBox(TDeviceContext& DC, const platform::TRect& Rect, TColorRef Colour) {
  platform::HBRUSH Old = DC.SelectObject(platform::CreateSolidBrush(Colour));
  DC.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  DC.SelectObject(Old);
  DC.Flush();
}

namespace {

// The order matters: the saved object goes back into the context first, so the slot's old object
// is no longer selected there when it is released. Only then is the new one selected, and what it
// replaces is saved for the next call.
template <class THandle>
void SelectIntoSlot(TDeviceContext& DC, THandle& Slot, THandle& Saved, THandle Object) {
  if (Slot) {
    DC.SelectObject(Saved);
    Slot.reset();
  }
  Saved = DC.SelectObject(Object);
  Slot = std::move(Object);
}

}  // namespace

// The product is formed in 64 bits so that it cannot overflow, and a zero divisor yields -1.
// MulDiv(12, 96, 72) is 1152 / 72 = 16.
int MulDiv(int A, int B, int C) {
  if (C == 0) return -1;
  return int(std::llround(double(int64_t(A) * B) / C));
}

void SelectSceneFont(TSceneSlots& Slots, TDeviceContext& DC, int Points) {
  platform::TLogFont Font;
  // A negative height asks for the character height without internal leading; 12 points at 96
  // pixels per inch give -16.
  Font.Height = -MulDiv(Points, DC.LogPixelsY(), 72);
  Font.Weight = platform::FW_BOLD;
  Font.FaceName = SCENE_FONT_FACE;
  SelectIntoSlot(DC, Slots.SceneFont, Slots.SceneFontSaved, platform::CreateFontIndirect(Font));
}

void SelectSceneBrush(TSceneSlots& Slots, TDeviceContext& DC, TColorRef Colour) {
  SelectIntoSlot(DC, Slots.SceneBrush, Slots.SceneBrushSaved, platform::CreateSolidBrush(Colour));
}

void SelectSceneHollowBrush(TSceneSlots& Slots, TDeviceContext& DC) {
  SelectIntoSlot(DC, Slots.SceneBrush, Slots.SceneBrushSaved, platform::CreateHollowBrush());
}

TRGB SplitColour(TColorRef Colour) {
  return {int(Colour & 0xFF), int((Colour >> 8) & 0xFF), int((Colour >> 16) & 0xFF)};
}

THSL RGBToHSL(int Red, int Green, int Blue) {
  const double R = Red / 255.0, G = Green / 255.0, B = Blue / 255.0;
  double Max, Min;
  if (R > G) {
    Max = R;
    Min = G;
  } else {
    Max = G;
    Min = R;
  }
  if (B > Max)
    Max = B;
  else if (B < Min)
    Min = B;
  THSL Result;
  Result.Lightness = (Max + Min) / 2;
  // Greys leave here with hue and saturation 0, since the divisions below need a nonzero spread.
  if (Max == Min) return Result;
  const double D = Max - Min;
  Result.Saturation = Result.Lightness < 0.5 ? D / (Max + Min) : D / (2 - Max - Min);
  double H;
  if (R == Max)
    H = (G - B) / D;
  else if (G == Max)
    H = 2 + (B - R) / D;
  else
    H = 4 + (R - G) / D;
  H /= 6;
  // Reds with more blue than green come out negative: (255, 0, 255) gives -1/6, which wraps to
  // 5/6.
  if (H < 0) H += 1;
  Result.Hue = H;
  return Result;
}

THSL ColourToHSL(TColorRef Colour) {
  const TRGB C = SplitColour(Colour);
  return RGBToHSL(C.Red, C.Green, C.Blue);
}

namespace {

double Channel(double M1, double M2, double H) {
  if (H < 0) H += 1;
  if (H > 1) H -= 1;
  if (6 * H < 1) return M1 + (M2 - M1) * 6 * H;
  if (2 * H < 1) return M2;
  if (3 * H < 2) return M1 + (M2 - M1) * (2.0 / 3 - H) * 6;
  return M1;
}

// Rounds to the nearest integer, halves to even.
int Byte(double V) {
  return int(std::nearbyint(255 * V));
}

}  // namespace

TRGBColour HSLToRGB(double Hue, double Saturation, double Lightness) {
  double R, G, B;
  if (Saturation == 0) {
    R = G = B = Lightness;
  } else {
    // M2 and M1 are the highest and lowest channel values, and each channel reads the same curve a
    // third of a turn apart. Hue 0, saturation 1, lightness 0.5 gives M2 = 1 and M1 = 0, hence red
    // 255 and the others 0.
    const double M2 = Lightness < 0.5 ? Lightness * (1 + Saturation)
                                      : Lightness + Saturation - Lightness * Saturation;
    const double M1 = 2 * Lightness - M2;
    R = Channel(M1, M2, Hue + 1.0 / 3);
    G = Channel(M1, M2, Hue);
    B = Channel(M1, M2, Hue - 1.0 / 3);
  }
  TRGBColour Result;
  Result.Red = Byte(R);
  Result.Green = Byte(G);
  Result.Blue = Byte(B);
  Result.Colour = platform::RGB(uint8_t(Result.Red), uint8_t(Result.Green), uint8_t(Result.Blue));
  return Result;
}

}  // namespace thezelmor
