#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "thezelmor/core/Wipe.h"

namespace thezelmor {
namespace {

using platform::TBitmap32;
using platform::TDeviceContext;

constexpr uint32_t WHITE = platform::RGBPixel(255, 255, 255);

// A window showing a white desktop.
struct TWipeWindow {
  TBitmap32 Screen;
  TDeviceContext DC{Screen};
  TWipeState Wipe;

  TWipeWindow(int Width, int Height) : Screen(Width, Height), Wipe(DC, Width, Height) {
    Screen.Fill(WHITE);
  }
  // Steps until Done; the number of calls.
  int RunToEnd() {
    int Calls = 0;
    while (!Wipe.Done() && Calls < 100000) {
      Wipe.Step();
      ++Calls;
    }
    return Calls;
  }
};

struct TRingCase {
  const char* Name;
  int Width, Height, MaxRadius, Rings;
};

class WipeRings : public testing::TestWithParam<TRingCase> {};

TEST_P(WipeRings, OneRingPerStepUntilTheCornersThenDone) {
  const TRingCase& C = GetParam();
  TWipeWindow W(C.Width, C.Height);
  W.Wipe.Start();
  EXPECT_FALSE(W.Wipe.Done());
  EXPECT_EQ(W.Wipe.MaxRadius(), C.MaxRadius);
  EXPECT_EQ(W.RunToEnd(), C.Rings + 1);
  EXPECT_EQ(W.Wipe.Rings(), C.Rings);
  EXPECT_EQ(WipeRingCount(C.Width, C.Height), C.Rings);
  W.Wipe.Step();
  EXPECT_TRUE(W.Wipe.Done());
  EXPECT_EQ(W.Wipe.Rings(), C.Rings);
}

INSTANTIATE_TEST_SUITE_P(Wipe, WipeRings,
                         testing::Values(TRingCase{"FullHd", 1920, 1080, 1101, 368},
                                         TRingCase{"Small", 64, 48, 40, 14},
                                         TRingCase{"Empty", 0, 0, 0, 1}),
                         [](const testing::TestParamInfo<TRingCase>& Info) {
                           return std::string(Info.param.Name);
                         });

// The rings overlap into one solid disc that covers the window.
TEST(Wipe, LeavesTheWholeWindowBlack) {
  for (const auto& [Width, Height] : {std::pair{64, 48}, std::pair{101, 37}, std::pair{200, 120}}) {
    TWipeWindow W(Width, Height);
    W.Wipe.Start();
    W.RunToEnd();
    int White = 0;
    for (int Y = 0; Y < Height; ++Y)
      for (int X = 0; X < Width; ++X) White += W.Screen.Pixel(X, Y) != 0;
    EXPECT_EQ(White, 0) << Width << " x " << Height;
  }
}

// A wipe cut short is a solid disc around the centre with the desktop
// untouched beyond the last ring.
TEST(Wipe, AWipeCutShortIsASolidDiscAroundTheCentre) {
  TWipeWindow W(120, 100);
  W.Wipe.Start();
  for (int I = 0; I < 10; ++I) W.Wipe.Step();
  // The tenth ring has radius 28 and a pen 4 wide.
  int HolesInside = 0, InkOutside = 0;
  for (int Y = 0; Y < 100; ++Y)
    for (int X = 0; X < 120; ++X) {
      const double D = std::hypot(X + 0.5 - 60, Y + 0.5 - 50);
      if (D < 27 && W.Screen.Pixel(X, Y) != 0) ++HolesInside;
      if (D > 32 && W.Screen.Pixel(X, Y) != WHITE) ++InkOutside;
    }
  EXPECT_EQ(HolesInside, 0);
  EXPECT_EQ(InkOutside, 0);
}

enum TWipeStage { wsNotStarted, wsStarted, wsMidway, wsDone, wsEndedTwice };

class EndWipeIn : public testing::TestWithParam<TWipeStage> {};

// Whatever the state, EndWipe leaves a solid black brush and a 1-pixel black
// pen, and what the context held before the wipe is what the state restores
// next.
TEST_P(EndWipeIn, LeavesASolidBlackBrushAndAThinBlackPen) {
  TWipeWindow W(64, 48);
  const platform::HBRUSH OriginalBrush = W.DC.Brush();
  const platform::HPEN OriginalPen = W.DC.Pen();
  const TWipeStage Stage = GetParam();
  if (Stage != wsNotStarted) W.Wipe.Start();
  if (Stage == wsMidway) W.Wipe.Step();
  if (Stage >= wsDone) W.RunToEnd();
  W.Wipe.End();
  if (Stage == wsEndedTwice) W.Wipe.End();
  // The next selection gives the context back what the wipe replaced.
  const platform::HBRUSH WipeBrush = W.DC.Brush();
  const platform::HPEN WipePen = W.DC.Pen();
  EXPECT_NE(WipeBrush, OriginalBrush);
  EXPECT_NE(WipePen, OriginalPen);
  W.Screen.Fill(WHITE);
  W.DC.Rectangle(10, 10, 20, 20);
  EXPECT_EQ(W.Screen.Pixel(15, 15), 0u) << "brush";
  EXPECT_EQ(W.Screen.Pixel(10, 15), 0u) << "pen";
  EXPECT_EQ(W.Screen.Pixel(9, 15), WHITE) << "pen wider than 1";
}

INSTANTIATE_TEST_SUITE_P(Wipe, EndWipeIn,
                         testing::Values(wsNotStarted, wsStarted, wsMidway, wsDone, wsEndedTwice));

}  // namespace
}  // namespace thezelmor
