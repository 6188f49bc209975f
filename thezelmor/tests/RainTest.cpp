/*
 * Drives the rain on clocks the tests control, with a fixed seed and bitmaps for the screen and
 * the glyphs, and checks its columns, events and pixels. Most tests build a TRainWindow, call
 * Start to create the columns, overwrite fields of some runs to force one situation, and then
 * advance the clock and step. Start has to come before such changes, since the runs do not exist
 * until then. Cells are faded and drawn in the back buffer and then copied to the screen, so some
 * tests look at both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/testing/PixelCompare.h"
#include "thezelmor/core/Rain.h"

namespace thezelmor {
namespace {

using platform::TBitmap32;
using platform::TDeviceContext;

// With the same draws in every run, checks that depend on chance, such as how many columns start
// active, cannot pass one time and fail the next.
constexpr uint32_t SEED = 20240611;
constexpr uint32_t FRAME_MS = 40;

// An atlas whose every pixel is lit, so each drawn glyph shows on the screen.
TBitmap32 LitAtlas() {
  TBitmap32 Atlas(GLYPH_SHEET_SIZE, ATLAS_BAND_COUNT * ATLAS_BAND_HEIGHT);
  Atlas.Fill(platform::RGBPixel(90, 200, 30));
  return Atlas;
}

// A window of the given size drawn into a bitmap, on a simulated clock.
struct TRainWindow {
  // Members are built in the order they are declared. Rain is given the device context, atlas,
  // clock and generator, and so must stay last; DC likewise needs Screen before it.
  TBitmap32 Screen;
  TDeviceContext DC{Screen};
  TBitmap32 Atlas = LitAtlas();
  platform::TSimClock Clock;
  platform::TRandom Generator{SEED};
  TMainRainState Rain;

  TRainWindow(int Width, int Height, TRainSettings Settings = {})
      : Screen(Width, Height), Rain(DC, Width, Height, Atlas, Settings, Clock, Generator) {}
  void Step(uint32_t Ms = FRAME_MS) {
    // Time moves first, because a step at an unchanged time does nothing to the columns.
    Clock.Advance(Ms);
    Rain.Step();
  }
};

TEST(Rain, ColumnsCoverTheWindowAndAboutDensityTenthsStartActive) {
  // 992 / 16 gives 62 columns, and 62 * 0.4 = 24.8 is cut to 24 for the minimum.
  TRainWindow W(992, 540, {2400, 130, 0.4});
  W.Rain.Start();
  ASSERT_EQ(W.Rain.Runs().size(), 62u);
  EXPECT_EQ(W.Rain.MinActive(), 24);
  int Active = 0;
  for (size_t I = 0; I < W.Rain.Runs().size(); ++I) {
    const TZelmorRun& Run = W.Rain.Runs()[I];
    EXPECT_EQ(Run.X, int(I) * 16);
    // The subtraction is unsigned, so a start time in the past would wrap to a huge number and
    // fail too.
    EXPECT_LT(Run.StartTime - W.Clock.TickCount(), 10000u);
    Active += Run.Active;
  }
  EXPECT_EQ(W.Rain.ActiveCount(), Active);
  EXPECT_GT(Active, 10);
  EXPECT_LT(Active, 40);
}

TEST(Rain, TakesSpeedVarianceAndDensityFromTheSettingsValue) {
  const TRainSettings Default = RainSettings(TSettingsValues{});
  EXPECT_EQ(Default.OverallSpeed, 2400);
  EXPECT_EQ(Default.Variance, 130);
  EXPECT_DOUBLE_EQ(Default.DensityFraction, 0.4);

  TSettingsValues Settings;
  Settings.OverallSpeed = 400;
  Settings.Variance = 0;
  Settings.Density = 10;
  Settings.DensityFraction = 1.0;
  // 320 / 16 gives 20 columns and 200 / 20 gives 10 rows.
  TRainWindow W(320, 200, RainSettings(Settings));
  W.Rain.Start();
  // Every column is active, and without variance each falls a row every
  // 400 / 10 rows = 40 ms.
  EXPECT_EQ(W.Rain.MinActive(), 20);
  EXPECT_EQ(W.Rain.ActiveCount(), 20);
  for (const TZelmorRun& Run : W.Rain.Runs()) EXPECT_EQ(Run.Interval, 40);
}

TEST(Rain, WindowsTooSmallForAColumnOrARowGetNoRain) {
  // 15 is one pixel short of a column and 19 one short of a row. The steps below show that a rain
  // without columns can still be stepped.
  for (const auto& [Width, Height] : {std::pair{15, 100}, std::pair{100, 19}, std::pair{0, 0}}) {
    TRainWindow W(Width, Height);
    W.Rain.Start();
    EXPECT_TRUE(W.Rain.Runs().empty());
    for (int I = 0; I < 50; ++I) W.Step();
    EXPECT_TRUE(W.Rain.Events().empty());
  }
}

TEST(Rain, ASecondStepInTheSameMillisecondChangesNothing) {
  TRainWindow W(320, 200, {2400, 130, 1.0});
  W.Rain.Start();
  // Start times lie within ten seconds of Start, so after this every column is due and the steps
  // leave events to compare.
  W.Clock.Advance(10000);
  for (int I = 0; I < 20; ++I) W.Step();
  ASSERT_FALSE(W.Rain.Events().empty());
  const TBitmap32 Screen = W.Screen;
  const size_t Events = W.Rain.Events().size();
  // An unchanged seed shows that the idle step drew no random number.
  const uint32_t Seed = W.Generator.GetSeed();
  std::vector<int32_t> Ys;
  for (const TZelmorRun& Run : W.Rain.Runs()) Ys.push_back(Run.Y);

  W.Rain.Step();

  EXPECT_EQ(W.Generator.GetSeed(), Seed);
  EXPECT_EQ(W.Rain.Events().size(), Events);
  for (size_t I = 0; I < Ys.size(); ++I) EXPECT_EQ(W.Rain.Runs()[I].Y, Ys[I]);
  EXPECT_TRUE(platform::testkit::SamePixels(W.Screen, Screen, "rain-step-without-time"));
}

TEST(Rain, NothingIsRefilledBeforeTheFirstColumnLeaves) {
  TRainWindow W(640, 200, {400, 0, 0.3});
  W.Rain.Start();
  std::vector<bool> StartedActive;
  for (const TZelmorRun& Run : W.Rain.Runs()) StartedActive.push_back(Run.Active);
  int Steps = 0;
  // Before holds the count ahead of each step, and the loop ends at the first step that lowers it.
  // That step is not checked for refills, as they may begin there; the limit on Steps ends the
  // loop if no column ever leaves.
  for (int Before = W.Rain.ActiveCount();; Before = W.Rain.ActiveCount()) {
    W.Step();
    ++Steps;
    if (W.Rain.ActiveCount() < Before) break;
    ASSERT_EQ(W.Rain.TargetActive(), 0);
    for (size_t I = 0; I < StartedActive.size(); ++I)
      ASSERT_TRUE(StartedActive[I] || !W.Rain.Runs()[I].Active) << "column " << I << " refilled";
    ASSERT_LT(Steps, 2000);
  }
}

// (62 div 3) x 2 is 40, while 62 x 2 div 3 would be 41. With a density of
// 1 the target is every column once they leave, and all leave at once.
TEST(Rain, RefillStopsAtTwoThirdsOfTheColumnsCountedInWholeThirds) {
  TRainWindow W(62 * 16, 400, {2400, 130, 1.0});
  W.Rain.Start();
  // Puts every column far below the 400 pixel window with a trail of one row, so that a single
  // step takes them all out and the refill starts from none.
  for (TZelmorRun& Run : W.Rain.Runs()) {
    Run.StartTime = W.Clock.TickCount();
    Run.Length = 1;
    Run.Y = 1000;
  }
  W.Step(5000);
  EXPECT_GE(W.Rain.TargetActive(), 62);
  EXPECT_EQ(W.Rain.ActiveCount(), 40);
  // Counting the flags again shows that the rain's own counter agrees with them.
  int Active = 0;
  for (const TZelmorRun& Run : W.Rain.Runs()) Active += Run.Active;
  EXPECT_EQ(Active, 40);
}

// Change cells lie from six rows above the next head position to four rows
// below the fading front, which leaves no room in a trail of 8.
class ChangeEventsByLength : public testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(ChangeEventsByLength, OnlyTrailsLongerThanEightChange) {
  const auto [Length, ExpectChanges] = GetParam();
  TRainWindow W(640, 600, {2400, 0, 1.0});
  W.Rain.Start();
  // Makes all columns due at once with the same length, so that length alone decides the outcome.
  for (TZelmorRun& Run : W.Rain.Runs()) {
    Run.Length = Length;
    Run.StartTime = W.Clock.TickCount();
    Run.Active = true;
  }
  int Changes = 0;
  for (int I = 0; I < 30; ++I) {
    W.Step();
    // Change events name their column and tail fades leave it null. A pending event is counted
    // again at each step, so only zero or more than zero has a meaning.
    for (const TInterchange& E : W.Rain.Events()) Changes += E.Column != nullptr;
  }
  EXPECT_EQ(Changes > 0, ExpectChanges) << Changes << " change events";
}

// 8 and 9 stand on either side of the limit.
INSTANTIATE_TEST_SUITE_P(Rain, ChangeEventsByLength,
                         testing::Values(std::pair{4, false}, std::pair{8, false},
                                         std::pair{9, true}, std::pair{20, true}));

// Heads are drawn while they lie less than three rows below the window.
class HeadWindow : public testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(HeadWindow, HeadsAreDrawnUpToThreeRowsBelowTheWindow) {
  const auto [RowsBelowTop, ExpectDrawn] = GetParam();
  TRainWindow W(16, 100, {2400, 0, 1.0});
  W.Rain.Start();
  TZelmorRun& Run = W.Rain.Runs()[0];
  Run.StartTime = W.Clock.TickCount();
  // So long a trail keeps the column from leaving, whatever row its head is on.
  Run.Length = 1000;
  Run.Y = RowsBelowTop * ROW_HEIGHT;
  // Drawing a head moves the glyph in the first slot on to the second, so 54 turning up there
  // shows that the head was drawn.
  Run.Glyphs = {54, 0, 0, 0, 0};
  W.Step(5000);
  EXPECT_EQ(Run.Glyphs[1] == 54, ExpectDrawn);
  // The head moves on whether it is drawn or not, and by one row only, although 5000 ms have
  // passed.
  EXPECT_EQ(Run.Y, (RowsBelowTop + 1) * ROW_HEIGHT);
}

// A height of 100 holds rows 0 to 4, so row 7 is the last one drawn and row 8 the first one
// skipped.
INSTANTIATE_TEST_SUITE_P(Rain, HeadWindow,
                         testing::Values(std::pair{4, true}, std::pair{5, true}, std::pair{7, true},
                                         std::pair{8, false}, std::pair{9, false}));

TEST(Rain, AColumnLeavesWhenItsTailPassesTheBottom) {
  TRainWindow W(16, 100, {2400, 0, 1.0});
  W.Rain.Start();
  TZelmorRun& Run = W.Rain.Runs()[0];
  Run.StartTime = W.Clock.TickCount();
  // The first step moves the head from 120 to 140, where two rows of trail reach up to 140 - 40 =
  // 100, the bottom edge. The second takes the tail past it. With one column the refill limit is
  // (1 div 3) x 2 = 0, so the count stays at 0.
  Run.Length = 2;
  Run.Y = 120;
  W.Step(5000);
  EXPECT_TRUE(Run.Active);
  W.Step(5000);
  EXPECT_FALSE(Run.Active);
  EXPECT_EQ(W.Rain.ActiveCount(), 0);
  EXPECT_GE(W.Rain.TargetActive(), W.Rain.MinActive());
}

// A clock on which every reading takes Cost milliseconds, so a step's length
// follows from how often it looks at the time.
class TSlowClock final : public platform::TClock {
 public:
  // Two readings in a row differ by Cost. At a cost of 0 time stands still except in Sleep.
  uint32_t TickCount() override { return FNow += Cost; }
  void Sleep(uint32_t Ms) override { FNow += Ms; }
  uint32_t Cost = 0;

 private:
  uint32_t FNow = 1000;
};

TEST(Rain, SlowStepsFadeTailsFasterAndFastStepsRelaxToSix) {
  TBitmap32 Screen(320, 200);
  TDeviceContext DC(Screen);
  const TBitmap32 Atlas = LitAtlas();
  TSlowClock Clock;
  platform::TRandom Generator(SEED);
  TMainRainState Rain(DC, 320, 200, Atlas, {}, Clock, Generator);
  Rain.Start();
  // Set after Start, so that only the steps are slow. Each slow step then raises the fade amount
  // by one.
  Clock.Cost = 20;
  for (int Expected : {7, 8, 9}) {
    Rain.Step();
    EXPECT_EQ(Rain.FadeAmount(), Expected);
  }
  Clock.Cost = 0;
  // Readings are free now, so time has to be moved by hand or the step would have nothing to do.
  Clock.Sleep(FRAME_MS);
  Rain.Step();
  // The number of fades still follows the 9 in force when the step began, 264 / 9 = 29 in whole
  // numbers, although the step leaves the amount at 8.
  EXPECT_EQ(Rain.MaxFadeSteps(), (9 + 255) / 9);
  EXPECT_EQ(Rain.FadeAmount(), 8);
  for (int Expected : {7, 6, 6, 6}) {
    Clock.Sleep(FRAME_MS);
    Rain.Step();
    EXPECT_EQ(Rain.FadeAmount(), Expected);
  }
}

// A column that waits far in the future, so that events run alone.
TZelmorRun& ParkedColumn(TRainWindow& W) {
  // Only column 0 is parked, so a wider window must park its others itself. The reference is of no
  // use after Stop, which empties the runs.
  W.Rain.Start();
  TZelmorRun& Run = W.Rain.Runs()[0];
  Run.StartTime = W.Clock.TickCount() + 1000000;
  return Run;
}

// A tail-fade event darkens its cell once per pass until it is black, then
// goes.
TEST(Rain, TailFadeEventsClearTheirCellInFortyThreeStepsOfSixThenLeave) {
  TRainWindow W(16, 40, {2400, 0, 1.0});
  ParkedColumn(W);
  W.Rain.BackBuffer().FillRect({0, 0, 16, 20}, platform::RGBPixel(255, 255, 255));
  W.Rain.AddEvent({0, 0, TAIL_FADE_INTERVAL, W.Clock.TickCount()});
  // The clock has not moved since the event was added, and it fades its cell in this step all the
  // same: 255 - 6 = 249.
  W.Rain.Step();
  EXPECT_EQ(W.Rain.BackBuffer().Pixel(15, 19), platform::RGBPixel(249, 249, 249));
  // These 41 steps bring the fades to 42, and 255 - 42 * 6 = 3. The next one stops at 0 instead of
  // going below it.
  for (int I = 2; I <= 42; ++I) W.Step();
  EXPECT_EQ(W.Rain.BackBuffer().Pixel(15, 19), platform::RGBPixel(3, 3, 3));
  W.Step();
  EXPECT_EQ(W.Rain.BackBuffer().Pixel(15, 19), 0u);
  EXPECT_EQ(W.Screen.Pixel(15, 19), 0u);
  // The event is still listed after its last fade and goes in the following step.
  ASSERT_EQ(W.Rain.Events().size(), 1u);
  W.Step();
  EXPECT_TRUE(W.Rain.Events().empty());
}

// A tail fade skips its cell once it is black, until a glyph is drawn into
// it again: over it, or by the two columns a left neighbour's glyph spills.
TEST(Rain, ACellDrawnIntoAfterItsTailFadeWentBlackFadesOnTheScreenAgain) {
  // At 16 the glyph covers the cell itself. At 0 it is 18 pixels wide and reaches columns 16 and
  // 17, the first two of the cell.
  for (const int GlyphX : {16, 0}) {
    TRainWindow W(32, 40, {2400, 0, 1.0});
    ParkedColumn(W);
    W.Rain.Runs()[1].StartTime = W.Clock.TickCount() + 1000000;
    W.Rain.DrawGlyph(16, 0, COLUMN_WIDTH, ROW_HEIGHT, 1, 0);
    W.Rain.AddEvent({16, 0, TAIL_FADE_INTERVAL, W.Clock.TickCount()});
    // The atlas's brightest channel, 200, is gone after 34 fades of 6.
    for (int I = 0; I < 35; ++I) W.Step();
    ASSERT_EQ(W.Screen.Pixel(16, 5), 0u);
    // The event stays for its full number of passes, not just until the cell is black, so it is
    // there to fade the new glyph.
    ASSERT_EQ(W.Rain.Events().size(), 1u);
    W.Rain.DrawGlyph(GlyphX, 0, GLYPH_DRAW_WIDTH, ROW_HEIGHT, 1, 0);
    W.Step();
    EXPECT_EQ(W.Rain.BackBuffer().Pixel(16, 5), platform::RGBPixel(84, 194, 24)) << GlyphX;
    EXPECT_EQ(W.Screen.Pixel(16, 5), platform::RGBPixel(84, 194, 24)) << GlyphX;
  }
}

// Name becomes part of the test's name, so it may hold only letters and digits. Faded excludes its
// right and bottom edges: top 5, left 8 and a size of 16 by 20 give {8, 5, 24, 25}. When Faded is
// empty, FadedTo is not used.
struct TFadeCase {
  const char* Name;
  int Top, Left, Width, Height, Amount;
  platform::TRect Faded;
  uint32_t FadedTo;
};

class FadeCell : public testing::TestWithParam<TFadeCase> {};

TEST_P(FadeCell, DarkensOnlyTheClippedRectangle) {
  const TFadeCase& C = GetParam();
  // The three channels differ so that one can run out before the others: taking off 50 leaves 150,
  // 50 and 0.
  constexpr uint32_t START = platform::RGBPixel(200, 100, 10);
  TRainWindow W(40, 30);
  W.Rain.Start();
  W.Rain.BackBuffer().Fill(START);
  W.Rain.FadeCell(C.Top, C.Left, C.Width, C.Height, C.Amount);
  for (int Y = 0; Y < 30; ++Y)
    for (int X = 0; X < 40; ++X) {
      const bool Inside =
          X >= C.Faded.Left && X < C.Faded.Right && Y >= C.Faded.Top && Y < C.Faded.Bottom;
      // Stops at the first wrong pixel, where an expectation could report all 1200.
      ASSERT_EQ(W.Rain.BackBuffer().Pixel(X, Y), Inside ? C.FadedTo : START)
          << "at " << X << ", " << Y;
    }
}

// Follows from START in the test above, less 6 a channel, and has to change with it.
constexpr uint32_t FADED_BY_6 = platform::RGBPixel(194, 94, 4);

// The buffer is 40 by 30, so a top of 29 leaves one row. A top of -19 leaves row 0 and -20 leaves
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Rain, FadeCell,
    testing::Values(
        TFadeCase{"Inside", 5, 8, 16, 20, 6, {8, 5, 24, 25}, FADED_BY_6},
        TFadeCase{"ByMoreThanAChannelHolds",
                  5,
                  8,
                  16,
                  20,
                  50,
                  {8, 5, 24, 25},
                  platform::RGBPixel(150, 50, 0)},
        TFadeCase{"Amount255ClearsInOneCall", 5, 8, 16, 20, 255, {8, 5, 24, 25}, 0},
        TFadeCase{"AmountAbove255Clears", 5, 8, 16, 20, 400, {8, 5, 24, 25}, 0},
        TFadeCase{"LowerPartBelowTheBuffer", 20, 0, 16, 20, 6, {0, 20, 16, 30}, FADED_BY_6},
        TFadeCase{"ClippedToTheLastRow", 29, 0, 16, 20, 6, {0, 29, 16, 30}, FADED_BY_6},
        TFadeCase{"ClippedToTheFirstRow", -19, 0, 16, 20, 6, {0, 0, 16, 1}, FADED_BY_6},
        TFadeCase{"UpperPartAboveTheTop", -10, 4, 16, 20, 6, {4, 0, 20, 10}, FADED_BY_6},
        TFadeCase{"RightPartOutside", 0, 32, 16, 20, 6, {32, 0, 40, 20}, FADED_BY_6},
        TFadeCase{"LeftPartOutside", 0, -10, 16, 20, 6, {0, 0, 6, 20}, FADED_BY_6},
        TFadeCase{"WhollyAbove", -20, 0, 16, 20, 255, {}, 0},
        TFadeCase{"WhollyBelow", 30, 0, 16, 20, 255, {}, 0},
        TFadeCase{"WhollyLeft", 0, -16, 16, 20, 255, {}, 0},
        TFadeCase{"WhollyRight", 0, 40, 16, 20, 255, {}, 0},
        TFadeCase{"Empty", 0, 0, 0, 20, 255, {}, 0}),
    [](const testing::TestParamInfo<TFadeCase>& Info) { return std::string(Info.param.Name); });

TEST(Rain, DrawGlyphCopiesTheBandsCellAndShowCellCopiesSixteenColumns) {
  TRainWindow W(64, 40);
  W.Atlas.Fill(0);
  // Glyph 23 of band 2 lies at (60, 440) of the atlas.
  W.Atlas.FillRect({60, 440, 80, 460}, platform::RGBPixel(1, 2, 3));
  W.Rain.Start();
  // The glyph is drawn 18 pixels wide, from column 16 to 33, so column 34 stays black.
  W.Rain.DrawGlyph(16, 20, GLYPH_DRAW_WIDTH, 20, 2, 23);
  EXPECT_EQ(W.Rain.BackBuffer().Pixel(16, 20), platform::RGBPixel(1, 2, 3));
  EXPECT_EQ(W.Rain.BackBuffer().Pixel(33, 39), platform::RGBPixel(1, 2, 3));
  EXPECT_EQ(W.Rain.BackBuffer().Pixel(34, 20), 0u);
  // Only columns 16 to 31 reach the screen; the glyph's last two, 32 and 33, stay in the back
  // buffer.
  W.Rain.ShowCell(16, 20);
  EXPECT_EQ(W.Screen.Pixel(31, 39), platform::RGBPixel(1, 2, 3));
  EXPECT_EQ(W.Screen.Pixel(32, 20), 0u);
}

TEST(Rain, DimAndRedrawEventsDimFifteenTimesThenRedrawThenLeave) {
  TRainWindow W(16, 200, {2400, 0, 1.0});
  TZelmorRun& Run = ParkedColumn(W);
  // The head stands at 180 with a trail of eight rows, so the cell at 100, four rows up, lies
  // inside the trail.
  Run.Y = 180;
  Run.Length = 8;
  W.Rain.BackBuffer().FillRect({0, 100, 16, 120}, platform::RGBPixel(200, 200, 200));
  TInterchange E;
  E.Y = 100;
  E.LastTime = W.Clock.TickCount();
  E.Interval = CHANGE_INTERVAL;
  E.Kind = 5;
  // The event points at the run itself, which must stay where it is while the event is pending.
  E.Column = &Run;
  W.Rain.AddEvent(E);
  // One dimming per step takes 6 off each channel, which leaves 200 - 15 * 6 = 110 before the
  // redraw brings the atlas colour.
  for (int I = 1; I <= 15; ++I) {
    W.Step(101);
    ASSERT_EQ(W.Rain.BackBuffer().Pixel(3, 105),
              platform::RGBPixel(200 - 6 * I, 200 - 6 * I, 200 - 6 * I));
  }
  W.Step(101);
  EXPECT_EQ(W.Rain.BackBuffer().Pixel(3, 105), platform::RGBPixel(90, 200, 30));
  EXPECT_EQ(W.Screen.Pixel(3, 105), platform::RGBPixel(90, 200, 30));
  ASSERT_EQ(W.Rain.Events().size(), 1u);
  W.Step(101);
  EXPECT_TRUE(W.Rain.Events().empty());
}

TEST(Rain, StopRainFreesEverything) {
  TRainWindow W(320, 200);
  W.Rain.Start();
  // Brings all columns past their start times, so that Stop has a running rain to clear.
  W.Clock.Advance(10000);
  for (int I = 0; I < 20; ++I) W.Step();
  W.Rain.Stop();
  EXPECT_TRUE(W.Rain.Runs().empty());
  EXPECT_TRUE(W.Rain.Events().empty());
  EXPECT_TRUE(W.Rain.BackBuffer().Empty());
}

}  // namespace
}  // namespace thezelmor
