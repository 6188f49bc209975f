#include <gtest/gtest.h>

#include "thezelmor/core/GlyphAtlas.h"

namespace thezelmor {
namespace {

// The program carries the sheet it builds its atlas from.
TEST(GlyphSheetResource, IsEmbeddedInTheProgram) {
  platform::TBitmap32 Sheet;
  ASSERT_TRUE(LoadGlyphSheet(Sheet));
  EXPECT_EQ(Sheet.Width(), GLYPH_SHEET_SIZE);
  EXPECT_EQ(Sheet.Height(), GLYPH_SHEET_SIZE);
  // The top left of the first title letter, "T", is white.
  int White = 0;
  for (int Y = 120; Y < 140; ++Y)
    for (int X = 0; X < 16; ++X) White += Sheet.Pixel(X, Y) == platform::RGBPixel(255, 255, 255);
  EXPECT_GT(White, 10);
}

}  // namespace
}  // namespace thezelmor
