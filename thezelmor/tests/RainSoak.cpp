// An hour of simulated rain, kept apart from the unit tests for its length.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Random.h"
#include "thezelmor/core/Rain.h"

namespace thezelmor {
namespace {

constexpr uint32_t FRAME_MS = 40;

// An hour of rain: the pending events and the lists stay within what a
// screenful of trails needs, and the second half hour needs no more than the
// first.
TEST(RainSoak, AnHourOnAFullHdWindowStaysBounded) {
  platform::TBitmap32 Screen(1920, 1080);
  platform::TDeviceContext DC(Screen);
  platform::TBitmap32 Atlas(GLYPH_SHEET_SIZE, ATLAS_BAND_COUNT * ATLAS_BAND_HEIGHT);
  Atlas.Fill(platform::RGBPixel(90, 200, 30));
  platform::TSimClock Clock;
  platform::TRandom Generator(7);
  TMainRainState Rain(DC, 1920, 1080, Atlas, {}, Clock, Generator);
  Rain.Start();
  constexpr int STEPS_PER_HALF_HOUR = 30 * 60 * 1000 / FRAME_MS;
  size_t MaxEvents[2] = {0, 0};
  size_t MaxCapacity[2] = {0, 0};
  for (int Half = 0; Half < 2; ++Half)
    for (int I = 0; I < STEPS_PER_HALF_HOUR; ++I) {
      Clock.Advance(FRAME_MS);
      Rain.Step();
      MaxEvents[Half] = std::max(MaxEvents[Half], Rain.Events().size());
      MaxCapacity[Half] = std::max(MaxCapacity[Half], Rain.Events().capacity());
      ASSERT_EQ(Rain.Runs().size(), 120u);
      ASSERT_LE(Rain.ActiveCount(), 120);
    }
  // Every cell of the window holds at most a tail fade and a few changes.
  EXPECT_LT(MaxEvents[1], size_t(120 * 54 * 2));
  EXPECT_LE(MaxEvents[1], MaxEvents[0] * 3 / 2);
  EXPECT_LE(MaxCapacity[1], MaxCapacity[0] * 2);
  EXPECT_GT(MaxEvents[0], 100u);
}

}  // namespace
}  // namespace thezelmor
