/*
 * Checks the small helpers that scenes are built from: wrapping tick arithmetic, conversion
 * between RGB and HSL, cutting text by characters, scaled integer division, and drawing boxes with
 * brushes kept in slots. The timing test runs a script context on a simulated clock, so waits
 * advance a counter and the expected ticks are exact. The drawing tests share a fixture whose
 * device context paints on a tiny bitmap, which lets them check single pixels as well as which
 * brush is selected. Slots and context change together there, so the order of selections within a
 * test matters.
 */
#include <gtest/gtest.h>

#include "platform/Bitmap.h"
#include "platform/Clock.h"
#include "platform/Random.h"
#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/ScriptContext.h"

namespace thezelmor {
namespace {

using platform::RGB;

// A comes before B when B - A, taken modulo 2^32, lies from 1 to 2^31. For A = 0xFFFFFFF0 and B =
// 16 the difference is 32, so A is earlier although its number is larger.
TEST(TickBefore, IsWrapSafe) {
  struct {
    uint32_t A, B;
    bool Before;
  } Cases[] = {
      {1, 2, true},
      {2, 1, false},
      {5, 5, false},
      {16, 0xFFFFFFF0u, false},  // 16 lies after 2^32 - 16, across the wrap
      {0xFFFFFFF0u, 16, true},
      {0, 0x7FFFFFFFu, true},
      {0, 0x80000000u, true},  // exactly half a turn apart counts as before
      {0, 0x80000001u, false},
  };
  for (const auto& C : Cases) EXPECT_EQ(TickBefore(C.A, C.B), C.Before) << C.A << " " << C.B;
}

TEST(TickNow, ReadsTheContextsClock) {
  // The clock starts 16 ticks before the wrap, so the sleep of 32 ends at tick 16.
  platform::TSimClock Clock(0xFFFFFFF0u);
  platform::TRandom Generator;
  const TScriptContext Context(TSettingsValues{}, Clock, Generator);
  EXPECT_EQ(Context.TickNow(), 0xFFFFFFF0u);
  Context.Sleep(32);
  EXPECT_EQ(Context.TickNow(), 16u);
  // The context advances the very clock it was given and keeps no count of its own.
  EXPECT_EQ(Clock.TickCount(), 16u);
  // On a simulated clock a wait for messages is a sleep.
  Context.WaitForMessages(100);
  EXPECT_EQ(Context.TickNow(), 116u);
}

TEST(Colours, DefaultTintGivesTheDerivedTextColours) {
  // The largest and smallest channels, 248 and 7, add up to 255, which makes the lightness exactly
  // 0.5. The saturation is then their difference over 255: 241 / 255 = 0.9451.
  const THSL HSL = RGBToHSL(80, 248, 7);
  EXPECT_NEAR(HSL.Hue, 0.2828, 5e-5);
  EXPECT_NEAR(HSL.Saturation, 0.9451, 5e-5);
  EXPECT_DOUBLE_EQ(HSL.Lightness, 0.5);

  // Hue and saturation stay fixed while only the lightness changes, which is how one tint yields a
  // brighter and a dimmer shade.
  const TRGBColour Bright = HSLToRGB(HSL.Hue, HSL.Saturation, 0.7);
  EXPECT_EQ(TRGB(Bright.Red, Bright.Green, Bright.Blue), TRGB(150, 251, 106));
  EXPECT_EQ(Bright.Colour, RGB(150, 251, 106));
  const TRGBColour Dim = HSLToRGB(HSL.Hue, HSL.Saturation, 0.5 * 0.713);
  EXPECT_EQ(Dim.Colour, RGB(57, 177, 5));
  EXPECT_EQ(HSLToRGB(HSL.Hue, HSL.Saturation, 0.5).Colour, RGB(80, 248, 7));
}

TEST(Colours, SaturationZeroIsGreyWhateverTheHue) {
  // 0.5 * 255 is 127.5 and rounds up to 128, while 126.5 rounds down to 126: both go to the even
  // number, so adding a half and truncating would fail here.
  for (double Hue : {0.0, 0.3, 0.99})
    for (auto [L, Grey] :
         {std::pair{0.0, 0}, std::pair{0.5, 128}, std::pair{1.0, 255}, std::pair{0.2, 51},
          // Halves go to the even neighbour.
          std::pair{126.5 / 255, 126}, std::pair{2.5 / 255, 2}}) {
      const TRGBColour C = HSLToRGB(Hue, 0, L);
      EXPECT_EQ(TRGB(C.Red, C.Green, C.Blue), TRGB(Grey, Grey, Grey)) << Hue << " " << L;
    }
}

TEST(Colours, RoundTripsThroughHSL) {
  // Primary, secondary and mixed colours on both sides of lightness 0.5,
  // each hue branch of the conversion included.
  const TColorRef Colours[] = {RGB(255, 0, 0),   RGB(0, 255, 0),    RGB(0, 0, 255),
                               RGB(255, 255, 0), RGB(0, 255, 255),  RGB(255, 0, 255),
                               RGB(200, 30, 90), RGB(10, 20, 200),  RGB(230, 253, 157),
                               RGB(1, 2, 3),     RGB(128, 128, 128)};
  for (TColorRef C : Colours) {
    const THSL HSL = ColourToHSL(C);
    // Equality is exact: the doubles must carry enough precision for every channel to round back
    // to its own byte.
    EXPECT_EQ(HSLToRGB(HSL.Hue, HSL.Saturation, HSL.Lightness).Colour, C) << std::hex << C;
  }
}

TEST(Colours, KnownHues) {
  EXPECT_DOUBLE_EQ(ColourToHSL(RGB(255, 0, 0)).Hue, 0.0);
  EXPECT_DOUBLE_EQ(ColourToHSL(RGB(0, 255, 0)).Hue, 1.0 / 3);
  EXPECT_DOUBLE_EQ(ColourToHSL(RGB(0, 0, 255)).Hue, 2.0 / 3);
  // Blue exceeds green here, so the raw hue is -(128 / 255) / 6, about -0.084; adding a full turn
  // gives 0.916.
  EXPECT_DOUBLE_EQ(ColourToHSL(RGB(255, 0, 128)).Hue, 1 - (128 / 255.0) / 6);  // wraps to positive
  EXPECT_DOUBLE_EQ(ColourToHSL(RGB(255, 255, 255)).Saturation, 0.0);
}

TEST(Colours, SplitColourTakesRedFromTheLowByte) {
  EXPECT_EQ(SplitColour(0x00030201), TRGB(1, 2, 3));
  // The top byte is ignored, so it can't leak into blue.
  EXPECT_EQ(SplitColour(0xFF030201), TRGB(1, 2, 3));
}

TEST(Text, PrefixCountsCharactersNotBytes) {
  EXPECT_EQ(TextPrefix("Neo", 2), "Ne");
  EXPECT_EQ(TextPrefix("Neo", 0), "");
  EXPECT_EQ(TextPrefix("Neo", 9), "Neo");
  // The ë takes two bytes, so this prefix is four bytes long; a cut after three bytes would split
  // the letter.
  EXPECT_EQ(TextPrefix("Zoë!", 3), "Zoë");
  EXPECT_EQ(TextPrefix("Zoë!", 4), "Zoë!");
}

// Bytes that form no UTF-8 sequence count one each, so a cap on characters
// bounds the bytes too.
TEST(Text, PrefixCountsEveryStrayByteAsACharacter) {
  // If continuation bytes were skipped without being counted, all 300 would slip in under a limit
  // of 5.
  const std::string Continuations(300, '\x80');
  struct TCase {
    const char* Name;
    std::string Text;
    int Count;
    std::string Want;
  };
  const TCase Cases[] = {
      {"continuations after a stray lead", "\xFF\xFE a" + Continuations, 5, "\xFF\xFE a\x80"},
      {"continuations first", std::string(50, '\x80') + "123", 3, "\x80\x80\x80"},
      {"lead cut short by ASCII", "\xC3!\xE2\x82Z", 3, "\xC3!\xE2"},
      {"lead at the end", "ab\xE2\x82", 4, "ab\xE2\x82"},
      {"overlong", "\xC0\xAF\xE0\x80\xAF", 2, "\xC0\xAF"},
      {"surrogate", "\xED\xA0\x80x", 2, "\xED\xA0"},
      {"four bytes", "\xF0\x9F\x98\x80!", 1, "\xF0\x9F\x98\x80"},
      {"beyond the last code point", "\xF4\x90\x80\x80", 1, "\xF4"},
  };
  for (const TCase& Case : Cases)
    EXPECT_EQ(TextPrefix(Case.Text, Case.Count), Case.Want) << Case.Name;
}

TEST(MulDiv, RoundsToNearest) {
  // 14 * 96 / 72 is 18.67, hence 19. The last two cases show that halves round away from zero: 1.5
  // to 2 and -1.5 to -2.
  EXPECT_EQ(MulDiv(14, 96, 72), 19);
  EXPECT_EQ(MulDiv(12, 96, 72), 16);
  EXPECT_EQ(MulDiv(3, 1, 2), 2);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
}

class BoxesAndSlots : public ::testing::Test {
 protected:
  // The bitmap must be declared before the context, which is constructed on it.
  platform::TBitmap32 Bitmap{8, 6};
  platform::TDeviceContext DC{Bitmap};
  TSceneSlots Slots;
};

TEST_F(BoxesAndSlots, FillBoxOutlinesWithThePenAndRestoresTheBrush) {
  Bitmap.Fill(platform::RGBPixel(9, 9, 9));
  DC.SelectObject(platform::CreatePen(platform::psSolid, 1, RGB(0, 0, 255)));
  const platform::HBRUSH Before = DC.Brush();
  // Right and bottom are exclusive: the box covers columns 1 to 5 and rows 1 to 4, with the pen's
  // outline inside those limits.
  FillBox(DC, {1, 1, 6, 5}, RGB(255, 0, 0));
  EXPECT_EQ(DC.Brush(), Before);
  const uint32_t Pen = platform::RGBPixel(0, 0, 255), Fill = platform::RGBPixel(255, 0, 0),
                 Old = platform::RGBPixel(9, 9, 9);
  const char* Expected[] = {"........",  //
                            ".OOOOO..",  //
                            ".OFFFO..",  //
                            ".OFFFO..",  //
                            ".OOOOO..",  //
                            "........"};
  for (int Y = 0; Y < 6; ++Y)
    for (int X = 0; X < 8; ++X) {
      const char E = Expected[Y][X];
      EXPECT_EQ(Bitmap.Pixel(X, Y), E == 'O' ? Pen : E == 'F' ? Fill : Old) << X << "," << Y;
    }
}

TEST_F(BoxesAndSlots, BrushSlotGivesBackWhatTheFirstObjectReplaced) {
  const platform::HBRUSH Original = DC.Brush();
  SelectSceneBrush(Slots, DC, RGB(1, 2, 3));
  const platform::HBRUSH First = Slots.SceneBrush;
  EXPECT_EQ(DC.Brush(), First);
  EXPECT_EQ(Slots.SceneBrushSaved, Original);

  SelectSceneHollowBrush(Slots, DC);
  EXPECT_EQ(DC.Brush(), Slots.SceneBrush);
  EXPECT_NE(Slots.SceneBrush, First);
  // The saved object is still the context's original brush, not the first
  // scene brush.
  EXPECT_EQ(Slots.SceneBrushSaved, Original);

  // A hollow brush paints only the outline.
  Bitmap.Fill(0);
  DC.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(Bitmap.Pixel(1, 1), 0u);
  EXPECT_EQ(Bitmap.Pixel(0, 0), 0u);  // the default pen is black
  // A black outline can't be told from the black bitmap, so a white pen is needed to show that the
  // edge is drawn while the inside stays untouched.
  DC.SelectObject(platform::CreatePen(platform::psSolid, 1, RGB(255, 255, 255)));
  DC.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(Bitmap.Pixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(Bitmap.Pixel(1, 1), 0u);
}

TEST_F(BoxesAndSlots, AReplacedBrushStaysUsableInAnotherContext) {
  platform::TBitmap32 Other(4, 4);
  platform::TDeviceContext OtherDC(Other);
  // Without a visible outline, the pixel checked below can get its colour only from the brush.
  OtherDC.SelectObject(platform::CreatePen(platform::psClear, 1, 0));
  SelectSceneBrush(Slots, OtherDC, RGB(0, 255, 0));
  // The slot moves on to this context; the other keeps drawing with the
  // green brush that the slot let go.
  SelectSceneBrush(Slots, DC, RGB(255, 0, 0));
  OtherDC.Rectangle(0, 0, 3, 3);
  EXPECT_EQ(Other.Pixel(1, 1), platform::RGBPixel(0, 255, 0));
}

}  // namespace
}  // namespace thezelmor
