// Renders the title with the real sheet and the default colours, once with
// the letters standing and once half dissolved, as pictures to look at.
#include <gtest/gtest.h>

#include <string>

#include "platform/Random.h"
#include "platform/testing/PixelCompare.h"
#include "thezelmor/core/Rain.h"

namespace thezelmor {
namespace {

using platform::testkit::SavePicture;

TEST(TitlePicture, LettersInHighlightAcrossTheMiddle) {
  platform::TBitmap32 Sheet;
  ASSERT_TRUE(platform::LoadBitmap(std::string(THEZELMOR_ASSETS) + "/glyphsheet.bmp", Sheet));
  const platform::TBitmap32 Atlas = BuildGlyphAtlas(Sheet, {80, 248, 7}, {230, 253, 157});
  constexpr int W = 640, H = 400;
  platform::TBitmap32 Screen(W, H);
  platform::TDeviceContext DC(Screen);
  platform::TSimClock Clock;
  platform::TRandom Generator(5);
  TTitleState Rain(DC, W, H, Atlas, {}, Clock, Generator);
  Rain.Start();
  // Until the last letter has landed, while trails still fall around it.
  while (Rain.LettersPlaced() < 10) {
    Clock.Advance(1);
    Rain.Step();
  }
  for (int I = 0; I < 100; ++I) {
    Clock.Advance(1);
    Rain.Step();
  }
  SavePicture(Screen, "thezelmor-title.png");
  const int Row = Rain.Row() * ROW_HEIGHT;
  int Highlight = 0;
  for (int Y = Row; Y < Row + ROW_HEIGHT; ++Y)
    for (int X = Rain.FirstColumn() * 16; X < (Rain.LastColumn() + 1) * 16; ++X)
      Highlight += Screen.Pixel(X, Y) == platform::RGBPixel(230, 253, 157);
  EXPECT_GT(Highlight, 100);
  while (!Rain.Formed() || Rain.DissolveTotal() < 200) {
    Clock.Advance(1);
    Rain.Step();
  }
  SavePicture(Screen, "thezelmor-title-dissolving.png");
}

}  // namespace
}  // namespace thezelmor
