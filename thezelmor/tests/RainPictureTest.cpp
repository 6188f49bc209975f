// Renders a few seconds of rain with the real sheet and the default colours
// and saves it as a picture to look at.
#include <gtest/gtest.h>

#include <string>

#include "platform/Random.h"
#include "platform/testing/PixelCompare.h"
#include "thezelmor/core/Rain.h"

namespace thezelmor {
namespace {

TEST(RainPicture, HeadsInHighlightOverTrailsInCodeColour) {
  platform::TBitmap32 Sheet;
  ASSERT_TRUE(platform::LoadBitmap(std::string(THEZELMOR_ASSETS) + "/glyphsheet.bmp", Sheet));
  const platform::TBitmap32 Atlas = BuildGlyphAtlas(Sheet, {80, 248, 7}, {230, 253, 157});
  constexpr int W = 640, H = 400;
  platform::TBitmap32 Screen(W, H);
  platform::TDeviceContext DC(Screen);
  platform::TSimClock Clock;
  platform::TRandom Generator(3);
  TMainRainState Rain(DC, W, H, Atlas, {2400, 130, 0.6}, Clock, Generator);
  Rain.Start();
  for (int I = 0; I < 12000 / 40; ++I) {
    Clock.Advance(40);
    Rain.Step();
  }
  int Highlight = 0, Code = 0;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const uint32_t P = Screen.Pixel(X, Y);
      Highlight += P == platform::RGBPixel(230, 253, 157);
      const int R = int(P >> 16) & 0xFF, G = int(P >> 8) & 0xFF;
      Code += G > 100 && R < G / 2;
    }
  platform::testkit::SavePicture(Screen, "thezelmor-rain.png");
  EXPECT_GT(Highlight, 0);
  EXPECT_GT(Code, 10 * Highlight);
}

}  // namespace
}  // namespace thezelmor
