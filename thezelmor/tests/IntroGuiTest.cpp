#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "platform/testing/PixelCompare.h"
#include "thezelmor/core/Intro.h"
#include "thezelmor/core/TraceGrid.h"

namespace thezelmor {
namespace {

using platform::TBitmap32;

using platform::testkit::SavePicture;

int CountPixels(const TBitmap32& B, platform::TColorRef Colour) {
  const uint32_t P = platform::ColorRefToPixel(Colour);
  return int(std::count(B.Bits(), B.Bits() + B.Width() * B.Height(), P));
}

// A bitmap's surface that reports a screen of 256 colours.
class TLowColourSurface final : public platform::TDrawSurface {
 public:
  explicit TLowColourSurface(TBitmap32& Bitmap) : FBitmap(Bitmap) {}
  TBitmap32* Bitmap() override { return &FBitmap; }
  int BitsPerPixel() const override { return 8; }

 private:
  TBitmap32& FBitmap;
};

// A script on a simulated clock drawing into a bitmap with the scene font;
// its message pump records when it ran.
class IntroScene : public ::testing::Test {
 protected:
  platform::TSimClock Clock;
  platform::TRandom Generator;
  TBitmap32 Screen{640, 480};
  platform::TDeviceContext DC{Screen};
  std::unique_ptr<TFakeThread> Script;
  std::vector<uint32_t> Pumps;
  std::function<void()> OnPump;

  void SetUp() override { MakeScript(TSettingsValues{}); }
  // A low-colour script has a primary context on the screen that reports
  // 256 colours.
  void MakeScript(const TSettingsValues& Settings, bool LowColour = false) {
    std::unique_ptr<platform::TDeviceContext> Primary;
    if (LowColour)
      Primary =
          std::make_unique<platform::TDeviceContext>(std::make_shared<TLowColourSurface>(Screen));
    Script = std::make_unique<TFakeThread>(Settings, Clock, Generator, TWindowList{},
                                           std::move(Primary), nullptr, [this] {
                                             Pumps.push_back(Clock.TickCount());
                                             if (OnPump) OnPump();
                                           });
    ASSERT_EQ(Script->Context.LowColour, LowColour);
    SelectSceneFont(Script->Context.Slots, DC, SCENE_FONT_SIZE);
    Generator.Seed(77);
  }
};

// The pause after each character, from the pump each wait begins with.
std::vector<uint32_t> Pauses(const std::vector<uint32_t>& Pumps, uint32_t End) {
  std::vector<uint32_t> Result;
  for (size_t I = 0; I < Pumps.size(); ++I)
    Result.push_back((I + 1 < Pumps.size() ? Pumps[I + 1] : End) - Pumps[I]);
  return Result;
}

TEST_F(IntroScene, ADoubledCharacterIsFollowedByExactlyTheBaseDelay) {
  struct {
    const char* Text;
    std::set<size_t> Doubled;
  } Cases[] = {{"Follow", {2}}, {"Neo...", {3, 4}}, {"Knock", {}}, {"Wake up, Neo...", {12, 13}}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Text);
    const size_t N = std::string(C.Text).size();
    std::vector<bool> RandomSeen(N, false);
    for (uint32_t Seed = 1; Seed <= 6; ++Seed) {
      Generator.Seed(Seed);
      Pumps.clear();
      EXPECT_FALSE(TypeText(*Script, DC, Seed % 2 == 0, 40, 40, 50, 250, C.Text));
      const std::vector<uint32_t> P = Pauses(Pumps, Clock.TickCount());
      ASSERT_EQ(P.size(), N);
      for (size_t I = 0; I < N; ++I) {
        if (C.Doubled.count(I)) {
          EXPECT_EQ(P[I], 50u) << I;
        } else {
          EXPECT_GE(P[I], 50u) << I;
          EXPECT_LE(P[I], 299u) << I;
          RandomSeen[I] = RandomSeen[I] || P[I] > 50;
        }
      }
    }
    // Every other character, the last included, took the random form.
    for (size_t I = 0; I < N; ++I) {
      if (!C.Doubled.count(I)) {
        EXPECT_TRUE(RandomSeen[I]) << I;
      }
    }
  }
}

TEST_F(IntroScene, TypingAnEmptyTextDrawsNothingAndTakesNoTime) {
  Screen.Fill(0);
  const uint32_t Start = Clock.TickCount();
  EXPECT_FALSE(TypeText(*Script, DC, true, 40, 40, 50, 250, ""));
  EXPECT_EQ(Clock.TickCount(), Start);
  EXPECT_EQ(CountPixels(Screen, 0), 640 * 480);
}

TEST_F(IntroScene, TheSecondMessageFollowsItsDelayTable) {
  Pumps.clear();
  const std::string Text = "The Zelmor has you...";
  EXPECT_FALSE(TypeTextTimed(*Script, DC, false, 40, 40, MESSAGE_2_DELAYS, Text));
  const std::vector<uint32_t> P = Pauses(Pumps, Clock.TickCount());
  EXPECT_EQ(P, std::vector<uint32_t>(MESSAGE_2_DELAYS.begin(), MESSAGE_2_DELAYS.end()));
}

TEST_F(IntroScene, TypedMessageWithItsCursor) {
  Screen.Fill(0);
  DC.SetTextColor(Script->Context.BrightTextColour);
  const std::string Text = "Wake up, Neo...";
  const int X = 4 * TextWidth(DC, "W"), Y = 2 * TextHeight(DC, "W");
  ASSERT_FALSE(TypeText(*Script, DC, true, X, Y, 50, 250, Text));
  SavePicture(Screen, "thezelmor-typed.png");
  // The cursor stands right after the text, and the text is in the colour.
  const int CursorX = X + TextWidth(DC, Text) + 5;
  EXPECT_EQ(DC.GetPixel(CursorX, Y + 10), Script->Context.BrightTextColour);
  EXPECT_EQ(DC.GetPixel(CursorX + TextWidth(DC, "W") + 6, Y + 10), 0u);
  EXPECT_GT(CountPixels(Screen, Script->Context.BrightTextColour), 200);
}

// A name from a file written on Windows (Windows-1252) is addressed by its
// letters, cut and typed letter by letter.
TEST_F(IntroScene, ANameInTheWindowsCodePageTypesAsWholeLetters) {
  TSettingsValues Settings;
  Settings.UserMode = 2;
  Settings.UserName = "zo\xEB" + std::string(30, '\xE9');
  const std::string Name = "Zo\u00eb" + [] {
    std::string Letters;
    for (int I = 0; I < 22; ++I) Letters += "\u00e9";
    return Letters;
  }();
  const auto Messages = MessageTexts(Settings, "");
  EXPECT_EQ(Messages[0], "Wake up, " + Name + "...");
  EXPECT_EQ(Messages[3], "Knock, Knock, " + Name + ".");

  Screen.Fill(0);
  Pumps.clear();
  ASSERT_FALSE(TypeText(*Script, DC, false, 4, 4, 10, 0, Messages[0]));
  // One pause for each of the 37 letters.
  EXPECT_EQ(Pumps.size(), 37u);
  TBitmap32 Whole(640, 480);
  Whole.Fill(0);
  platform::TDeviceContext Expected(Whole);
  Expected.SelectObject(DC.Font());
  Expected.SetTextColor(DC.TextColor());
  Expected.SetBkColor(DC.BkColor());
  Expected.SetBkMode(DC.BkMode());
  Expected.TextOut(4, 4, "Wake up, " + Name + "...");
  EXPECT_TRUE(platform::testkit::SamePixels(Screen, Whole, "thezelmor-typed-name"));
}

// In the 280 x 200 preview of Windows' settings (or a daemon's small
// window) the intro's lines fit: the scenes draw on the left 280 pixels of
// a wider bitmap, and nothing may spill over into the rest, which they
// never clear.
TEST_F(IntroScene, TheIntroFitsASmallWindow) {
  constexpr int W = 280, H = 200;
  const TDateTime Now = {2024, 12, 30, 23, 59, 58};
  for (const int DateTimeMode : {0, 1}) {
    SCOPED_TRACE(DateTimeMode);
    TSettingsValues Settings;
    Settings.DateTimeMode = DateTimeMode;
    Settings.UserMode = 2;
    Settings.UserName = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    MakeScript(Settings);
    TBitmap32 Wide(600, H);
    Wide.Fill(0);
    platform::TDeviceContext Preview(Wide);
    SelectSceneFont(Script->Context.Slots, Preview, SCENE_FONT_SIZE);
    int MostLit = 0;
    OnPump = [&] { MostLit = std::max(MostLit, Wide.Width() * H - CountPixels(Wide, 0)); };
    ASSERT_FALSE(RunTraceProgram(*Script, Preview, W, H, [&] { return Now; }));
    ASSERT_FALSE(RunMessages(*Script, Preview, W, H));
    SavePicture(Wide, "thezelmor-small-intro.png");
    for (int Y = 0; Y < H; ++Y)
      for (int X = W; X < Wide.Width(); ++X)
        ASSERT_EQ(Wide.Pixel(X, Y), 0u) << "spilt at " << X << "," << Y;
    // The lines were there, in a font still big enough to read.
    EXPECT_GT(MostLit, 300);
    EXPECT_GE(TextHeight(Preview, "W"), 7);
  }
}

// A full screen keeps the scene font.
TEST_F(IntroScene, AFullScreenTypesInTheSceneFont) {
  TBitmap32 Reference(8, 8);
  platform::TDeviceContext ReferenceDC(Reference);
  TSceneSlots Slots{};
  SelectSceneFont(Slots, ReferenceDC, SCENE_FONT_SIZE);
  TSettingsValues Settings;
  Settings.DateTimeMode = 1;
  Settings.UserMode = 2;
  Settings.UserName = std::string(25, 'W');
  MakeScript(Settings);
  ASSERT_FALSE(RunTraceProgram(*Script, DC, 640, 480, [] { return TDateTime{}; }));
  EXPECT_EQ(TextExtent(DC, "W"), TextExtent(ReferenceDC, "W"));
  ASSERT_FALSE(RunMessages(*Script, DC, 640, 480));
  EXPECT_EQ(TextExtent(DC, "W"), TextExtent(ReferenceDC, "W"));
}

TEST_F(IntroScene, StoppedTypingReturnsAtTheNextPause) {
  OnPump = [this] {
    if (Pumps.size() == 3) Script->Context.Stopped = true;
  };
  const uint32_t Start = Clock.TickCount();
  EXPECT_TRUE(TypeText(*Script, DC, true, 40, 40, 100, 0, "Trace program: running"));
  EXPECT_EQ(Clock.TickCount() - Start, 200u);
}

TEST_F(IntroScene, TheCursorBlinksAndIsLeftOn) {
  Screen.Fill(0);
  const uint32_t Start = Clock.TickCount();
  EXPECT_FALSE(BlinkCursor(*Script, DC, 680, 3, 30, 30));
  EXPECT_EQ(Clock.TickCount() - Start, 3u * 680);
  EXPECT_EQ(DC.GetPixel(31, 30), Script->Context.TextColour);
  EXPECT_FALSE(BlinkCursor(*Script, DC, 680, 0, 30, 30));
  EXPECT_EQ(Clock.TickCount() - Start, 3u * 680);
}

// A grid on a 600-pixel-wide area has 25 columns with the scene font.
class TraceGridScene : public IntroScene {
 protected:
  // Passes a millisecond apart until the next reveal; returns its time.
  uint32_t PassToNextStep(TTraceGrid& Grid) {
    const int Step = Grid.Step;
    while (Grid.Step == Step) {
      Clock.Advance(1);
      Grid.Pass();
    }
    return Clock.TickCount();
  }
};

TEST_F(TraceGridScene, RevealsTheNumberInItsOrderAndTime) {
  TSettingsValues Settings;
  Settings.PhoneNumber = "01234567890123";
  MakeScript(Settings);
  TTraceGrid Grid(Script->Context, DC, 640, 480);
  Grid.Setup();
  uint32_t Last = Grid.Start;
  for (int Step = 1; Step <= 10; ++Step) {
    const uint32_t At = PassToNextStep(Grid);
    EXPECT_GE(At - Last, TRACE_REVEAL_WAITS[size_t(Step - 1)]) << Step;
    EXPECT_LE(At - Last, TRACE_REVEAL_WAITS[size_t(Step - 1)] + 1) << Step;
    Last = At;
  }
  EXPECT_EQ(Grid.Revealed,
            (std::vector<std::string>{"7", "2", "9", "0", "1", "4", "8", "6", "5", "3"}));
  EXPECT_LE(Last - Grid.Start, 23700u);
}

TEST_F(TraceGridScene, AShortNumberRevealsBlanks) {
  TTraceGrid Grid(Script->Context, DC, 640, 480);
  ASSERT_EQ(Script->Context.Settings.PhoneNumber, "5550690");
  Grid.Setup();
  for (int Step = 1; Step <= 10; ++Step) PassToNextStep(Grid);
  EXPECT_EQ(Grid.Revealed,
            (std::vector<std::string>{" ", "5", " ", "5", "5", "6", " ", "0", "9", "0"}));
  // The blank header cells stay black.
  const int Y = Grid.Geometry.OriginY + 10;
  for (int Position : {8, 9, 10})
    for (int X = 0; X < Grid.Geometry.ColumnPitch; ++X)
      EXPECT_EQ(Screen.Pixel(Grid.Geometry.CellX(Position - 1) + X, Y), 0u) << Position;
}

TEST_F(TraceGridScene, EachStepLocksEveryTenthColumnFromItsPosition) {
  TTraceGrid Grid(Script->Context, DC, 600, 480);
  ASSERT_EQ(Grid.Geometry.Cols, 25);
  Grid.Setup();
  const std::vector<std::vector<int>> Locks = {{7, 17},     {2, 12, 22}, {9, 19}, {0, 10, 20},
                                               {1, 11, 21}, {4, 14, 24}, {8, 18}, {6, 16},
                                               {5, 15},     {3, 13, 23}};
  std::set<int> Locked;
  for (size_t Step = 0; Step < Locks.size(); ++Step) {
    PassToNextStep(Grid);
    Locked.insert(Locks[Step].begin(), Locks[Step].end());
    for (int C = 0; C < 25; ++C)
      EXPECT_EQ(Grid.Active[size_t(C)], !Locked.count(C)) << "step " << Step + 1 << " col " << C;
  }
}

TEST_F(TraceGridScene, NothingMovesAfterTheTenthStep) {
  TTraceGrid Grid(Script->Context, DC, 640, 480);
  Grid.Setup();
  const std::vector<char> First = Grid.Grid;
  PassToNextStep(Grid);
  EXPECT_NE(Grid.Grid, First) << "the digits scroll and change before";
  while (Grid.Step <= 10) PassToNextStep(Grid);
  for (int I = 0; I < 150; ++I) {
    Clock.Advance(1);
    Grid.Pass();
  }
  EXPECT_FALSE(Grid.Running());
  const std::vector<char> Digits = Grid.Grid;
  const TBitmap32 Picture = Screen;
  for (int I = 0; I < 3000; ++I) {
    Clock.Advance(1);
    Grid.Pass();
  }
  EXPECT_EQ(Grid.Grid, Digits);
  EXPECT_TRUE(Grid.Pending.empty());
  EXPECT_TRUE(platform::testkit::SamePixels(Screen, Picture, "grid-redrawn"));
  // Only the number is left, in the bright colour.
  EXPECT_GT(CountPixels(Screen, Script->Context.BrightTextColour), 50);
  EXPECT_EQ(CountPixels(Screen, Script->Context.DimTextColour), 0);
}

TEST_F(TraceGridScene, PictureHalfWayAndInLowColour) {
  for (const bool Low : {false, true}) {
    SCOPED_TRACE(Low);
    MakeScript(TSettingsValues{}, Low);
    TTraceGrid Grid(Script->Context, DC, 640, 480);
    Grid.Setup();
    for (int Step = 1; Step <= 5; ++Step) PassToNextStep(Grid);
    for (int I = 0; I < 20; ++I) {
      Clock.Advance(1);
      Grid.Pass();
    }
    SavePicture(Screen, Low ? "thezelmor-grid-low.png" : "thezelmor-grid.png");
    const TScriptContext& C = Script->Context;
    const int Dark = CountPixels(Screen, platform::RGB(0, 128, 0));
    const int Dim = CountPixels(Screen, C.DimTextColour);
    EXPECT_GT(Low ? Dark : Dim, 1000);
    EXPECT_EQ(Low ? Dim : Dark, 0);
    // The revealed number is in the bright text colour in both.
    EXPECT_GT(CountPixels(Screen, C.BrightTextColour), 20);
  }
}

TEST_F(TraceGridScene, RunsToTheEndHoldsTheNumberThenClears) {
  const uint32_t Start = Clock.TickCount();
  EXPECT_FALSE(RunTraceGrid(*Script, DC, 640, 480));
  const uint32_t Took = Clock.TickCount() - Start;
  EXPECT_GE(Took, 23600u + 2000u);
  EXPECT_LE(Took, 23800u + 2000u);
  EXPECT_EQ(CountPixels(Screen, 0), 640 * 480);
}

// The glyph rows of each digit cell that no neighbouring row's text covers,
// compared with the digit drawn alone: after the column moves and redraws,
// the screen shows the grid's digits, dim once their redraws are done.
class TCellPicture {
 public:
  TCellPicture(const TTraceGrid& Grid) : FG(Grid.Geometry) {
    SelectSceneFont(FSlots, FDC, SCENE_FONT_SIZE);
    FDC.SetBkMode(platform::bkOpaque);
    FDC.SetBkColor(0);
  }
  bool Shows(const TBitmap32& Screen, int C, int R, char Digit, platform::TColorRef Colour) {
    FDigit.Fill(0);
    FDC.SetTextColor(Colour);
    FDC.TextOut(0, 0, std::string(1, Digit));
    for (int Y = TOP_OVERLAP; Y < FG.RowPitch; ++Y)
      for (int X = 0; X < FG.CharWidth; ++X)
        if (Screen.Pixel(FG.CellX(C) + X, FG.CellY(R) + Y) != FDigit.Pixel(X, Y)) return false;
    return true;
  }

 private:
  // The row above's text reaches this far into a cell.
  static constexpr int TOP_OVERLAP = 4;
  const TTraceGeometry& FG;
  TBitmap32 FDigit{64, 64};
  platform::TDeviceContext FDC{FDigit};
  TSceneSlots FSlots;
};

TEST_F(TraceGridScene, TheScreenShowsTheGridAsColumnsMoveAndRedraw) {
  // Longer passes move a column several rows at once.
  for (const uint32_t PassMs : {1u, TRACE_FRAME_MS, 90u}) {
    SCOPED_TRACE(PassMs);
    TTraceGrid Grid(Script->Context, DC, 640, 480);
    Grid.Setup();
    while (Clock.TickCount() - Grid.Start < 2000) {
      Clock.Advance(PassMs);
      Grid.Pass();
    }
    ASSERT_EQ(Grid.Step, 1);
    // Cells still waiting for a redraw may be bright, or show the old digit
    // under the new one.
    std::set<std::pair<int, int>> Bright, Overdrawn;
    for (const tracegrid::TInterchange& P : Grid.Pending)
      (P.Kind == tracegrid::rkBright ? Overdrawn : Bright).insert({P.Column, Grid.RowOf(P)});
    TCellPicture Cells(Grid);
    const TScriptContext& C = Script->Context;
    int Checked = 0;
    for (int Col = 0; Col < Grid.Geometry.Cols; ++Col)
      for (int Row = 1; Row < Grid.Geometry.Rows; ++Row) {
        if (Overdrawn.count({Col, Row})) continue;
        const char Digit = Grid.Cell(Col, Row);
        const bool Dim = Cells.Shows(Screen, Col, Row, Digit, C.DimTextColour);
        const bool MayBeBright = Bright.count({Col, Row}) > 0;
        EXPECT_TRUE(Dim ||
                    (MayBeBright && Cells.Shows(Screen, Col, Row, Digit, C.BrightTextColour)))
            << "column " << Col << " row " << Row;
        ++Checked;
      }
    EXPECT_GT(Checked, Grid.Geometry.Cols * (Grid.Geometry.Rows - 1) / 2);
  }
}

// A pass after the machine stalled makes up for a bounded time only; what
// was due beyond it is dropped, and the next pass is an ordinary one.
TEST_F(TraceGridScene, APassAfterAStallDoesABoundedAmountOfWork) {
  TTraceGrid Grid(Script->Context, DC, 640, 480);
  Grid.Setup();
  const TTraceGeometry& G = Grid.Geometry;
  const size_t Budget =
      size_t((G.ScrollRate + G.ChangeRate) * int64_t(TRACE_PASS_BUDGET_MS) / 1000);
  Clock.Advance(2000);
  Grid.Pass();
  EXPECT_LE(Grid.Pending.size(), Budget);
  EXPECT_GT(Grid.Pending.size(), Budget / 2);
  EXPECT_EQ(Grid.ScrollsDone, 2 * int64_t(G.ScrollRate));
  Grid.Pending.clear();
  Clock.Advance(TRACE_FRAME_MS);
  Grid.Pass();
  EXPECT_LE(Grid.Pending.size(), size_t(G.ScrollRate + G.ChangeRate) * TRACE_FRAME_MS / 1000 + 2);
}

// Input is taken between passes, never more than the poll interval apart.
TEST_F(TraceGridScene, MessagesArePumpedAtLeastEveryPollInterval) {
  Pumps.clear();
  EXPECT_FALSE(RunTraceGrid(*Script, DC, 640, 480));
  ASSERT_GT(Pumps.size(), 2u);
  uint32_t Longest = 0;
  for (size_t I = 1; I < Pumps.size(); ++I) Longest = std::max(Longest, Pumps[I] - Pumps[I - 1]);
  EXPECT_LE(Longest, POLL_INTERVAL);
}

TEST_F(TraceGridScene, AnAreaTooSmallForTheGridIsSkipped) {
  for (const auto& [W, H] : {std::pair{80, 480}, std::pair{640, 100}, std::pair{0, 0}}) {
    const uint32_t Start = Clock.TickCount();
    EXPECT_FALSE(RunTraceGrid(*Script, DC, W, H));
    EXPECT_EQ(Clock.TickCount(), Start);
  }
}

TEST_F(IntroScene, MessagesEndClearedAfterTheirHolds) {
  TSettingsValues Settings;
  Settings.UserMode = 2;
  Settings.UserName = "trinity";
  MakeScript(Settings);
  const uint32_t Start = Clock.TickCount();
  EXPECT_FALSE(RunMessages(*Script, DC, 640, 480));
  // Four holds, the fixed typing of messages 2 and 3, and the random pauses
  // of message 1.
  const uint32_t Fixed = 2000 + 4000 + 3000 + 2000 + 5840 + 24 * 150 + 19 * 50;
  EXPECT_GE(Clock.TickCount() - Start, Fixed);
  EXPECT_LE(Clock.TickCount() - Start, Fixed + 17 * 249);
  EXPECT_EQ(CountPixels(Screen, 0), 640 * 480);
}

}  // namespace
}  // namespace thezelmor
