#include <gtest/gtest.h>

#include <string>

#include "thezelmor/core/GlyphAtlas.h"

namespace thezelmor {
namespace {

using platform::TBitmap32;

constexpr TChannels DEFAULT_TINT = {80, 248, 7};
constexpr TChannels DEFAULT_HIGHLIGHT = {230, 253, 157};

uint32_t Grey(int S) {
  return platform::RGBPixel(uint8_t(S), uint8_t(S), uint8_t(S));
}

// A sheet with a full-white pixel and a mid-grey pixel in glyph 13's cell.
TBitmap32 TwoPixelSheet() {
  TBitmap32 Sheet(GLYPH_SHEET_SIZE, GLYPH_SHEET_SIZE);
  Sheet.SetPixel(65, 25, Grey(255));
  Sheet.SetPixel(66, 25, Grey(100));
  return Sheet;
}

struct TBandCase {
  const char* Name;
  int Band;
  int Sheet;
  uint32_t Expected;
};

class DefaultColourBands : public testing::TestWithParam<TBandCase> {};

TEST_P(DefaultColourBands, ColourTheSheetPixel) {
  const TBandCase& C = GetParam();
  const TBitmap32 Atlas = BuildGlyphAtlas(TwoPixelSheet(), DEFAULT_TINT, DEFAULT_HIGHLIGHT);
  const int X = C.Sheet == 255 ? 65 : 66;
  EXPECT_EQ(Atlas.Pixel(X, C.Band * ATLAS_BAND_HEIGHT + 25), C.Expected);
}

// Bands 1 to 4 come from the sheet's own values: had they been derived from
// the recoloured band 0, every one of them would be darker than listed.
INSTANTIATE_TEST_SUITE_P(
    GlyphAtlas, DefaultColourBands,
    testing::Values(TBandCase{"HighlightWhite", 0, 255, platform::RGBPixel(230, 253, 157)},
                    TBandCase{"HighlightGrey", 0, 100, platform::RGBPixel(134, 148, 91)},
                    TBandCase{"CodeWhite", 1, 255, platform::RGBPixel(79, 247, 6)},
                    TBandCase{"CodeGrey", 1, 100, platform::RGBPixel(31, 96, 2)},
                    TBandCase{"ThirdAboveWhite", 2, 255, platform::RGBPixel(124, 247, 51)},
                    TBandCase{"SecondAboveWhite", 3, 255, platform::RGBPixel(184, 247, 111)},
                    TBandCase{"RightAboveWhite", 4, 255, platform::RGBPixel(214, 247, 141)},
                    TBandCase{"RightAboveGrey", 4, 100, platform::RGBPixel(83, 96, 55)}),
    [](const testing::TestParamInfo<TBandCase>& Info) { return std::string(Info.param.Name); });

TEST(GlyphAtlas, MixingColoursOfTheDefaults) {
  EXPECT_EQ(MixChannel(80, 230, 3), 125);
  EXPECT_EQ(MixChannel(248, 253, 3), 248);
  EXPECT_EQ(MixChannel(7, 157, 3), 52);
  EXPECT_EQ(MixChannel(80, 230, 7), 185);
  EXPECT_EQ(MixChannel(7, 157, 7), 112);
  EXPECT_EQ(MixChannel(80, 230, 9), 215);
  EXPECT_EQ(MixChannel(7, 157, 9), 142);
}

// A highlight darker than the tint steps by tenths rounded toward zero:
// (85 - 100) div 10 is -1, not -2.
TEST(GlyphAtlas, StepsTowardADarkerHighlightTruncateTowardZero) {
  EXPECT_EQ(MixChannel(100, 85, 3), 97);
  EXPECT_EQ(MixChannel(100, 85, 9), 91);
}

TEST(GlyphAtlas, IsFiveBandsOfTheSheetAndBlackAroundTheGlyphs) {
  const TBitmap32 Atlas = BuildGlyphAtlas(TwoPixelSheet(), DEFAULT_TINT, DEFAULT_HIGHLIGHT);
  ASSERT_EQ(Atlas.Width(), 200);
  ASSERT_EQ(Atlas.Height(), 1000);
  int Lit = 0;
  for (int Y = 0; Y < Atlas.Height(); ++Y)
    for (int X = 0; X < Atlas.Width(); ++X) Lit += Atlas.Pixel(X, Y) != 0;
  EXPECT_EQ(Lit, 10);
}

// Band 0 saturates at the highlight while band 1 reaches only about T * s /
// 256, so a head stays brighter than its trail even when the two colours are
// the same; the afterglow bands then equal the code colour.
TEST(GlyphAtlas, TintEqualToHighlight) {
  const TChannels Same = {120, 200, 40};
  const TBitmap32 Atlas = BuildGlyphAtlas(TwoPixelSheet(), Same, Same);
  EXPECT_EQ(Atlas.Pixel(65, 25), platform::RGBPixel(120, 200, 40));
  for (int Band = 1; Band < ATLAS_BAND_COUNT; ++Band)
    EXPECT_EQ(Atlas.Pixel(65, Band * ATLAS_BAND_HEIGHT + 25), platform::RGBPixel(119, 199, 39))
        << "band " << Band;
}

TEST(GlyphSheet, TheCommittedSheetHasTheCellLayoutTheRainDrawsFrom) {
  TBitmap32 Sheet;
  ASSERT_TRUE(platform::LoadBitmap(std::string(THEZELMOR_ASSETS) + "/glyphsheet.bmp", Sheet));
  ASSERT_EQ(Sheet.Width(), GLYPH_SHEET_SIZE);
  ASSERT_EQ(Sheet.Height(), GLYPH_SHEET_SIZE);
  for (int Cell = 0; Cell < 100; ++Cell) {
    int Max = 0;
    int OutsideDrawingArea = 0;
    for (int Y = 0; Y < ATLAS_CELL_SIZE; ++Y)
      for (int X = 0; X < ATLAS_CELL_SIZE; ++X) {
        const uint32_t P = Sheet.Pixel((Cell % 10) * 20 + X, (Cell / 10) * 20 + Y);
        const int R = int(P >> 16) & 0xFF, G = int(P >> 8) & 0xFF, B = int(P) & 0xFF;
        ASSERT_TRUE(R == G && G == B) << "cell " << Cell << " is not grey";
        Max = std::max(Max, R);
        OutsideDrawingArea += X >= 16 && R != 0;
      }
    EXPECT_EQ(OutsideDrawingArea, 0) << "cell " << Cell;
    if (Cell < RAIN_GLYPH_COUNT) {
      EXPECT_GE(Max, 115) << "cell " << Cell;
      EXPECT_LE(Max, 235) << "cell " << Cell;
    } else if (Cell >= FIRST_TITLE_GLYPH && Cell < FIRST_TITLE_GLYPH + 10 && Cell != 63) {
      EXPECT_EQ(Max, 255) << "cell " << Cell;
    } else {
      EXPECT_EQ(Max, 0) << "cell " << Cell;
    }
  }
}

}  // namespace
}  // namespace thezelmor
