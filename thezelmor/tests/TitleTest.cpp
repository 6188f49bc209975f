/*
 * Drives the title rain on a simulated clock, then checks it through its pixels, runs, events and
 * counters. The first group of tests builds a window around one title and steps it a millisecond
 * at a time, with a marked atlas that makes each glyph's origin readable from its colour. The
 * second group hands titles to RunTitle, where a callback in the fake thread notes the time or
 * asks for a stop. Clock, generator, atlas and device context are shared by reference, so they
 * have to outlive the title that uses them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "thezelmor/core/Rain.h"
#include "thezelmor/core/Script.h"

namespace thezelmor {
namespace {

using platform::TBitmap32;
using platform::TDeviceContext;

constexpr uint32_t SEED = 1999;
constexpr uint32_t BLANK_POSITION = 3;

// Each title letter its own colour (the blank stays black); the rain glyphs
// lit in their left 16 pixel columns, as the sheet draws them.
uint32_t LetterColour(int J) {
  // Red 200 sets a letter apart from the rain's red 40, and green tells the letters from each
  // other: 5 for J 0, 65 for J 3, 185 for J 9. From J 13 on the green would wrap past 255.
  return platform::RGBPixel(200, uint8_t(20 * J + 5), 100);
}

TBitmap32 MarkedAtlas() {
  TBitmap32 Atlas(GLYPH_SHEET_SIZE, ATLAS_BAND_COUNT * ATLAS_BAND_HEIGHT);
  for (int Band = 0; Band < ATLAS_BAND_COUNT; ++Band)
    for (int G = 0; G < RAIN_GLYPH_COUNT; ++G) {
      // Glyphs lie ten to a row in cells of 20 by 20, so a G of 23 sits at X 60, 40 pixels below
      // the top of its band. Only 16 of the 20 columns are lit.
      const int X = (G % 10) * 20, Y = Band * ATLAS_BAND_HEIGHT + (G / 10) * 20;
      Atlas.FillRect({X, Y, X + 16, Y + 20}, platform::RGBPixel(40, uint8_t(150 + 20 * Band), 20));
    }
  // The letters are painted after the rain glyphs and into the first band only, so a letter drawn
  // from another band would not show its own colour.
  for (int J = 0; J < TITLE_LENGTH; ++J) {
    if (J == int(BLANK_POSITION)) continue;
    const int G = FIRST_TITLE_GLYPH + J;
    const int X = (G % 10) * 20, Y = (G / 10) * 20;
    Atlas.FillRect({X, Y, X + 16, Y + 20}, LetterColour(J));
  }
  return Atlas;
}

// Members are built in the order they are declared. Rain comes last because its constructor takes
// the context, atlas, clock and generator, and it is destroyed before them.
struct TTitleWindow {
  TBitmap32 Screen;
  TDeviceContext DC{Screen};
  TBitmap32 Atlas = MarkedAtlas();
  platform::TSimClock Clock;
  platform::TRandom Generator;
  TTitleState Rain;

  TTitleWindow(int Width, int Height, uint32_t Seed = SEED)
      : Screen(Width, Height),
        Generator(Seed),
        Rain(DC, Width, Height, Atlas, {}, Clock, Generator) {
    // The grey has to go on before Start, so that a black window afterwards proves that Start
    // cleared it.
    Screen.Fill(platform::RGBPixel(90, 90, 90));
    Rain.Start();
  }
  // Steps every millisecond until Until holds or the title is done; false
  // when a minute passed first.
  bool StepUntil(const std::function<bool()>& Until) {
    for (int I = 0; I < 60000; ++I) {
      // Until is asked before the first step, so a condition that already holds costs no time. The
      // result is also true when the title ended without Until holding, so a test that needs the
      // difference checks Done itself. An Until that returns false runs the title to its end.
      if (Until() || Rain.Done()) return true;
      Clock.Advance(1);
      Rain.Step();
    }
    return false;
  }
  // The pixels of a letter cell that no neighbouring glyph reaches.
  bool CellIs(int Column, uint32_t Colour) const {
    // Pixels beyond the right edge are passed over, so a cell wholly outside the window counts as
    // matching. Callers with narrow windows check the column first.
    const int Y0 = Rain.Row() * ROW_HEIGHT;
    for (int Y = Y0; Y < Y0 + ROW_HEIGHT; ++Y)
      for (int X = Column * 16 + 2; X < Column * 16 + 16; ++X)
        if (X < Screen.Width() && Screen.Pixel(X, Y) != Colour) return false;
    return true;
  }
  // The pointer leads into the rain's own list and is null for a column without a run. Tests keep
  // it across steps, which works only while the list is not rebuilt, and Stop empties that list.
  const TZelmorRun* RunAt(int Column) const {
    for (const TZelmorRun& Run : Rain.Runs())
      if (Run.X == Column * 16) return &Run;
    return nullptr;
  }
};

// An empty bitmap counts as black, which the test with window height 0 relies on.
bool AllBlack(const TBitmap32& B) {
  return std::all_of(B.Bits(), B.Bits() + B.Width() * B.Height(),
                     [](uint32_t P) { return P == 0; });
}

TEST(TitleRain, LandsAllTenLettersThenClearsTheWindow) {
  TTitleWindow W(640, 400);
  EXPECT_TRUE(AllBlack(W.Screen));
  // 640 pixels make 40 columns, and (40 - 10) / 2 puts the first letter in column 15. 400 pixels
  // make 20 rows, with row 10 in the middle.
  EXPECT_EQ(W.Rain.FirstColumn(), 15);
  EXPECT_EQ(W.Rain.Row(), 10);
  // The middle half of the window rains: columns 10 to 30.
  ASSERT_EQ(W.Rain.Runs().size(), 21u);
  EXPECT_EQ(W.Rain.Runs().front().X, 10 * 16);
  ASSERT_TRUE(W.StepUntil([&] { return W.Rain.Formed(); }));
  // StepUntil also succeeds on a title that is done, so this rules out that it ended without
  // showing the letters.
  ASSERT_FALSE(W.Rain.Done());
  EXPECT_EQ(W.Rain.LettersPlaced(), 10);
  for (int J = 0; J < TITLE_LENGTH; ++J) {
    SCOPED_TRACE(J);
    const uint32_t Expected = J == int(BLANK_POSITION) ? 0 : LetterColour(J);
    EXPECT_TRUE(W.CellIs(W.Rain.FirstColumn() + J, Expected));
  }
  ASSERT_TRUE(W.StepUntil([] { return false; }));
  EXPECT_TRUE(W.Rain.Done());
  EXPECT_TRUE(AllBlack(W.Screen));
  // Shortly before the last letter has had all its steps.
  EXPECT_GT(W.Rain.DissolveTotal(), 430);
  EXPECT_LT(W.Rain.DissolveTotal(), 440);
  // Stop gives up the runs and the back buffer, so whatever a test wants from them must be read
  // earlier.
  W.Rain.Stop();
  EXPECT_TRUE(W.Rain.Runs().empty());
  EXPECT_EQ(W.Rain.BackBuffer().Width(), 0);
}

TEST(TitleRain, TheBlankBetweenTheWordsLandsAnEmptyLetter) {
  TTitleWindow W(640, 400);
  const int Column = W.Rain.FirstColumn() + int(BLANK_POSITION);
  const TZelmorRun* Blank = W.RunAt(Column);
  ASSERT_NE(Blank, nullptr);
  ASSERT_TRUE(W.StepUntil([&] { return Blank->Locked; }));
  EXPECT_EQ(Blank->Glyphs[0], FIRST_TITLE_GLYPH + int(BLANK_POSITION));
  // The blank counts as a placed letter like the others, while a locked run outside the title's
  // columns does not count.
  EXPECT_EQ(W.Rain.LettersPlaced(),
            std::count_if(W.Rain.Runs().begin(), W.Rain.Runs().end(), [&](const TZelmorRun& R) {
              return R.Locked && R.X / 16 >= W.Rain.FirstColumn() &&
                     R.X / 16 <= W.Rain.LastColumn();
            }));
  ASSERT_TRUE(W.StepUntil([&] { return W.Rain.Formed(); }));
  EXPECT_TRUE(W.CellIs(Column, 0));
  // Nothing of the column was ever drawn below the letter row.
  for (int Y = (W.Rain.Row() + 1) * 20; Y < 400; ++Y)
    for (int X = Column * 16 + 2; X < Column * 16 + 16; ++X) ASSERT_EQ(W.Screen.Pixel(X, Y), 0u);
}

TEST(TitleRain, NoChangeOrFadeEverActsOnALetterCell) {
  for (uint32_t Seed : {1u, 2u, 3u, 4u, 5u}) {
    SCOPED_TRACE(Seed);
    TTitleWindow W(480, 300, Seed);
    int Changes = 0;
    ASSERT_TRUE(W.StepUntil([&] {
      for (const TInterchange& E : W.Rain.Events()) {
        // Letter events are meant to act on letter cells, so only the other kinds are checked.
        if (E.Kind == TITLE_LETTER_KIND) continue;
        // An event still queued a millisecond later is counted again, so the sum only shows that
        // changes happened, not how many.
        Changes += E.Column != nullptr;
        const int Column = E.X / 16;
        const bool OnLetter = Column >= W.Rain.FirstColumn() && Column <= W.Rain.LastColumn() &&
                              E.Y == W.Rain.Row() * 20;
        EXPECT_FALSE(OnLetter) << "kind " << E.Kind << " at column " << Column;
        // Ends the wait at the first hit, which would otherwise be reported again every
        // millisecond.
        if (OnLetter) return true;
      }
      return W.Rain.Formed();
    }));
    EXPECT_GT(Changes, 0);
    for (int J = 0; J < TITLE_LENGTH; ++J)
      EXPECT_TRUE(W.CellIs(W.Rain.FirstColumn() + J, J == 3 ? 0 : LetterColour(J))) << J;
  }
}

TEST(TitleRain, DissolvesTheBlankFirstAndTheFifthLetterLast) {
  TTitleWindow W(640, 400);
  ASSERT_TRUE(W.StepUntil([&] { return W.Rain.Formed(); }));
  // The tick at which each letter was first seen dissolving, with the letter's index, in the order
  // seen.
  std::vector<std::pair<uint32_t, int>> Starts;
  std::vector<bool> Seen(TITLE_LENGTH, false);
  ASSERT_TRUE(W.StepUntil([&] {
    for (int J = 0; J < TITLE_LENGTH; ++J)
      if (!Seen[size_t(J)] && W.Rain.DissolveSteps(J) > 0) {
        Seen[size_t(J)] = true;
        Starts.push_back({W.Clock.TickCount(), J});
      }
    return false;
  }));
  ASSERT_EQ(Starts.size(), 10u);
  // Indexes into the title, counted from 0: 3 is the blank and 4 the fifth letter. With 250 ms
  // between starts, the last begins 2250 ms after the first.
  const std::vector<int> Order = {3, 5, 8, 0, 9, 2, 7, 1, 6, 4};
  for (size_t I = 0; I < Order.size(); ++I) {
    EXPECT_EQ(Starts[I].second, Order[I]) << I;
    if (I > 0) {
      EXPECT_EQ(Starts[I].first - Starts[I - 1].first, 250u) << I;
    }
  }
}

// Narrow windows put the title from column 0; those wider than 11 columns
// centre it.
TEST(TitleRain, NarrowWindowsCarryTheLettersInColumnsZeroToNine) {
  // The spare columns are halved and rounded down: 11 columns give 1 / 2 = 0, and 13 give 3 / 2 =
  // 1. With 5 columns, letters 5 to 9 lie past the right edge.
  struct {
    int Columns;
    int First;
  } Cases[] = {{5, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 1}, {13, 1}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Columns);
    TTitleWindow W(C.Columns * 16, 200);
    EXPECT_EQ(W.Rain.FirstColumn(), C.First);
    ASSERT_TRUE(W.StepUntil([&] { return W.Rain.Formed(); }));
    for (int J = 0; J < TITLE_LENGTH; ++J) {
      const TZelmorRun* Run = W.RunAt(C.First + J);
      // Letters outside the window still need a run that lands, and only their pixels go
      // unchecked.
      ASSERT_NE(Run, nullptr) << J;
      EXPECT_EQ(Run->Glyphs[0], FIRST_TITLE_GLYPH + J);
      if (C.First + J < C.Columns) {
        EXPECT_TRUE(W.CellIs(C.First + J, J == 3 ? 0 : LetterColour(J))) << J;
      }
    }
    ASSERT_TRUE(W.StepUntil([] { return false; }));
    EXPECT_TRUE(AllBlack(W.Screen));
  }
}

// A letter needs a row below the top one with room under it.
TEST(TitleRain, AWindowTooLowForALetterIsDoneAtOnce) {
  // The second row covers pixels 20 to 39, so a height of 40 leaves nothing under it, while 41
  // leaves one pixel row.
  for (const int Height : {0, 19, 20, 39, 40}) {
    SCOPED_TRACE(Height);
    TTitleWindow W(320, Height);
    EXPECT_TRUE(W.Rain.Done());
    EXPECT_TRUE(AllBlack(W.Screen));
    W.Rain.Stop();
  }
  TTitleWindow W(320, 41);
  EXPECT_FALSE(W.Rain.Done());
  ASSERT_TRUE(W.StepUntil([] { return false; }));
  EXPECT_EQ(W.Rain.LettersPlaced(), 10);
}

// Script and titles share this clock, so the time the script spends waiting is the time the rain
// sees pass.
class TitleScript : public ::testing::Test {
 protected:
  platform::TSimClock Clock;
  platform::TRandom Generator{SEED};
};

TEST_F(TitleScript, WaitsForEveryWindowThenAnswersMessagesFor300Ms) {
  std::vector<uint32_t> Pumps;
  TFakeThread Script{TSettingsValues{}, Clock, Generator, TWindowList{}, nullptr, nullptr, [&] {
                       Pumps.push_back(Clock.TickCount());
                     }};
  TBitmap32 Atlas = MarkedAtlas();
  TBitmap32 Wide(640, 400), Narrow(160, 60);
  TDeviceContext WideDC(Wide), NarrowDC(Narrow);
  TTitleState A(WideDC, 640, 400, Atlas, {}, Clock, Generator),
      B(NarrowDC, 160, 60, Atlas, {}, Clock, Generator);
  TTitleState* Windows[] = {&A, &B};
  const uint32_t Start = Clock.TickCount();
  // The titles were not started here: RunTitle starts them, steps them until both are done and
  // stops them. False means that no stop was asked for.
  EXPECT_FALSE(RunTitle(Script, Windows));
  EXPECT_TRUE(A.Done());
  EXPECT_TRUE(B.Done());
  EXPECT_TRUE(AllBlack(Wide));
  EXPECT_TRUE(AllBlack(Narrow));
  EXPECT_TRUE(A.Runs().empty());
  EXPECT_TRUE(B.Runs().empty());
  EXPECT_GT(Clock.TickCount() - Start, 5000u);
  // Messages kept flowing all along, at most about 50 ms apart.
  ASSERT_GT(Pumps.size(), 2u);
  for (size_t I = 1; I < Pumps.size(); ++I) EXPECT_LE(Pumps[I] - Pumps[I - 1], 51u);
}

TEST_F(TitleScript, StopsAtTheNextPollAfterInput) {
  const uint32_t StopAt = Clock.TickCount() + 1000;
  // The callback needs the script's context before the script exists, so it goes through this
  // pointer, which is set before RunTitle can reach StopAt.
  TScriptContext* Running = nullptr;
  TFakeThread Script{TSettingsValues{}, Clock, Generator, TWindowList{}, nullptr, nullptr, [&] {
                       if (Clock.TickCount() >= StopAt) Running->Stopped = true;
                     }};
  Running = &Script.Context;
  TBitmap32 Atlas = MarkedAtlas();
  TBitmap32 Screen(320, 200);
  TDeviceContext DC(Screen);
  TTitleState Rain(DC, 320, 200, Atlas, {}, Clock, Generator);
  TTitleState* Windows[] = {&Rain};
  EXPECT_TRUE(RunTitle(Script, Windows));
  EXPECT_FALSE(Rain.Done());
  // An interrupted title is still stopped, so its runs are gone although it never got done.
  EXPECT_TRUE(Rain.Runs().empty());
  EXPECT_LE(Clock.TickCount() - StopAt, 60u);
}

}  // namespace
}  // namespace thezelmor
