#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/FrameTimer.h"
#include "platform/Random.h"
#include "zelmor/core/Code.h"
#include "zelmor/core/Global.h"

namespace zelmor {
namespace {

using platform::TBitmap32;
using platform::TRect;

// Atlases in which every style has its own colour and every glyph its own
// shape with transparent holes, so that a glyph drawn in the wrong order,
// place or style shows; the circle is a disc that fades to black at its rim.
void PaintAtlases(TSceneHost& Host) {
  Host.GlyphSurface.SetSize(576, 128);
  for (int Y = 0; Y < 128; ++Y)
    for (int X = 0; X < 576; ++X) {
      const int Glyph = X / 12, Style = Y / 16, LX = X % 12, LY = Y % 16;
      const bool Hole = (LX * 3 + LY * 5 + Glyph) % 4 == 0;
      Host.GlyphSurface.SetPixel(
          X, Y, Hole ? 0 : platform::RGBPixel(30 * Style + 20, 5 * Glyph, 16 * LX + LY));
    }
  Host.WhiteCircleSurface.SetSize(24, 24);
  for (int Y = 0; Y < 24; ++Y)
    for (int X = 0; X < 24; ++X) {
      const int D2 = (2 * X - 23) * (2 * X - 23) + (2 * Y - 23) * (2 * Y - 23);
      const int V = std::max(0, 255 - D2 / 2);
      Host.WhiteCircleSurface.SetPixel(X, Y, platform::RGBPixel(V, V, V));
    }
  Host.AlphaSurface.SetSize(1920, 20);
  Host.AlphaSurface.Fill(0x00C000);
  Host.NumSurface.SetSize(200, 40);
  Host.NumSurface.Fill(0x00A000);
  Host.SysFailSurface.SetSize(240, 40);
  Host.SysFailSurface.Fill(0xC00000);
}

// Empty when both surfaces hold the same pixels, otherwise where they first
// differ.
std::string Difference(const TBitmap32& A, const TBitmap32& B) {
  if (A.Width() != B.Width() || A.Height() != B.Height()) return "the sizes differ";
  for (int Y = 0; Y < A.Height(); ++Y)
    for (int X = 0; X < A.Width(); ++X)
      if (A.Pixel(X, Y) != B.Pixel(X, Y))
        return "pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") differs";
  return "";
}

// The same grid drawn whole on a host of its own with the same atlases.
class TWholeHost : public TSceneHost {
 public:
  explicit TWholeHost(int Width, int Height) {
    PaintAtlases(*this);
    Surface.SetSize(Width, Height);
  }
  const TBitmap32& Draw(const TCellLooks& Looks, int W, int H) {
    if (Surface.Width() != Width || Surface.Height() != Height) Surface.SetSize(Width, Height);
    DrawCellsWhole(Looks, W, H);
    return Surface;
  }
  int Width = 0, Height = 0;
};

// ---------------------------------------------------------------------------
// Small grids: a grid of 4 x 3 cells on a surface with a strip beyond the
// grid on the right and at the bottom, where the last column's and row's
// halos reach.

constexpr int SW = 4 * 12 + 7, SH = 3 * 16 + 5;

struct TLookAt {
  int X, Y;
  TCellLook Look;
};

TCellLooks Looks(const std::vector<TLookAt>& Cells) {
  TCellLooks L{};
  for (const TLookAt& C : Cells) L[C.X][C.Y] = C.Look;
  return L;
}

// Every cell lit in a dim style, and the given ones changed.
TCellLooks Lit(const std::vector<TLookAt>& Cells) {
  TCellLooks L{};
  for (int X = 0; X < 4; ++X)
    for (int Y = 0; Y < 3; ++Y) L[X][Y] = {X * 3 + Y, (X + Y) % 3};
  for (const TLookAt& C : Cells) L[C.X][C.Y] = C.Look;
  return L;
}

class DrawCells : public ::testing::Test {
 protected:
  void SetUp() override {
    PaintAtlases(Host);
    Host.Surface.SetSize(SW, SH);
  }

  std::string AgainstWhole(const TCellLooks& L) {
    Whole.Width = Host.Surface.Width();
    Whole.Height = Host.Surface.Height();
    return Difference(Host.Surface, Whole.Draw(L, 4, 3));
  }

  TSceneHost Host;
  TWholeHost Whole{SW, SH};
};

struct TFramePair {
  const char* Name;
  TCellLooks Before, After;
};

void PrintTo(const TFramePair& P, std::ostream* Os) {
  *Os << P.Name;
}

class DrawCellsChange : public DrawCells, public ::testing::WithParamInterface<TFramePair> {};

TEST_P(DrawCellsChange, GivesThePixelsOfTheWholeGrid) {
  Host.DrawCells(GetParam().Before, 4, 3);
  ASSERT_EQ(AgainstWhole(GetParam().Before), "");
  Host.DrawCells(GetParam().After, 4, 3);
  EXPECT_EQ(AgainstWhole(GetParam().After), "");
}

constexpr TCellLook HEAD{7, 5}, HEAD2{9, 5}, STEADY{7, 2}, BRIGHT{8, 4}, NONE{};

const TFramePair FRAME_PAIRS[] = {
    {"HaloAppearsAmidUnchangedCells", Lit({}), Lit({{1, 1, HEAD}})},
    {"HaloDisappearsAmidUnchangedCells", Lit({{1, 1, HEAD}}), Lit({})},
    {"HaloGoesDarkAmidUnchangedCells", Lit({{2, 1, HEAD}}), Lit({{2, 1, NONE}})},
    {"HaloAppearsOverDarkCells", Looks({}), Looks({{2, 1, HEAD}})},
    {"HaloLeavesDarkCells", Looks({{2, 1, HEAD}}), Looks({})},
    {"HeadMovesDown", Lit({{1, 0, HEAD}}), Lit({{1, 0, BRIGHT}, {1, 1, HEAD2}})},
    {"HeadChangesItsGlyph", Lit({{1, 1, HEAD}}), Lit({{1, 1, HEAD2}})},
    // The neighbour above is drawn before the halo, the one below after it.
    {"GlyphsChangeAroundAHalo", Lit({{1, 1, HEAD}}),
     Lit({{1, 1, HEAD}, {1, 0, {40, 3}}, {1, 2, {41, 3}}, {0, 1, {42, 1}}, {2, 1, {43, 0}}})},
    {"CellsGoDarkAroundAHalo", Lit({{1, 1, HEAD}}),
     Lit({{1, 1, HEAD}, {0, 0, NONE}, {2, 2, NONE}, {1, 2, NONE}})},
    {"OneOfTwoOverlappingHalosGoes", Lit({{1, 1, HEAD}, {2, 1, HEAD2}}), Lit({{1, 1, HEAD}})},
    {"HalosInTheCornersSpillOverTheEdges", Looks({}),
     Looks({{0, 0, HEAD}, {3, 0, HEAD}, {0, 2, HEAD}, {3, 2, HEAD}})},
    {"HalosLeaveTheStripBeyondTheGrid", Lit({{3, 0, HEAD}, {3, 2, HEAD}, {1, 2, HEAD}}), Lit({})},
    // A character outside the atlas's rows draws nothing, in or out.
    {"LettersInAndOutOfTheAtlas", Lit({{1, 1, {5, 6}}, {2, 1, {-20, 6}}}),
     Lit({{1, 1, {31, 10}}, {2, 1, {33, 6}}, {0, 0, {2, 7}}})},
    {"EverythingChanges", Lit({{0, 1, HEAD}, {3, 1, HEAD}}),
     Looks({{0, 0, STEADY}, {1, 1, HEAD}, {2, 2, HEAD2}, {3, 0, {47, 4}}})},
};

INSTANTIATE_TEST_SUITE_P(Cells, DrawCellsChange, ::testing::ValuesIn(FRAME_PAIRS),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// A mark that only drawing the cell again would remove.
void Mark(TSceneHost& Host, int X, int Y) {
  Host.Surface.SetPixel(12 * X + 1, 16 * Y + 1, 0xABCDEF);
}
bool Marked(const TSceneHost& Host, int X, int Y) {
  return Host.Surface.Pixel(12 * X + 1, 16 * Y + 1) == 0xABCDEF;
}

TEST_F(DrawCells, OnlyTheChangedCellsAndTheReachOfChangedHalosAreDrawnAgain) {
  struct TCase {
    const char* Name;
    TCellLooks Before, After;
    std::set<std::pair<int, int>> Drawn;
  };
  const TCase CASES[] = {
      {"NothingChanges", Lit({{1, 1, HEAD}}), Lit({{1, 1, HEAD}}), {}},
      {"OneGlyphNextToAHalo", Lit({{1, 1, HEAD}}), Lit({{1, 1, HEAD}, {2, 1, {0, 3}}}), {{2, 1}}},
      {"AHaloAppears",
       Lit({}),
       Lit({{1, 1, HEAD}}),
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
      {"AHaloGoesInACorner", Lit({{3, 2, HEAD}}), Lit({}), {{2, 1}, {2, 2}, {3, 1}, {3, 2}}},
  };
  for (const TCase& C : CASES) {
    SCOPED_TRACE(C.Name);
    Host.InvalidateCells();
    Host.DrawCells(C.Before, 4, 3);
    for (int X = 0; X < 4; ++X)
      for (int Y = 0; Y < 3; ++Y) Mark(Host, X, Y);
    Host.DrawCells(C.After, 4, 3);
    for (int X = 0; X < 4; ++X)
      for (int Y = 0; Y < 3; ++Y)
        EXPECT_EQ(Marked(Host, X, Y), !C.Drawn.count({X, Y})) << "cell " << X << ", " << Y;
    // The same grid once more draws nothing.
    for (int X = 0; X < 4; ++X)
      for (int Y = 0; Y < 3; ++Y) Mark(Host, X, Y);
    Host.DrawCells(C.After, 4, 3);
    for (int X = 0; X < 4; ++X)
      for (int Y = 0; Y < 3; ++Y) EXPECT_TRUE(Marked(Host, X, Y)) << "cell " << X << ", " << Y;
  }
}

// Whatever else writes the surface, the next grid is right, though its looks
// are the same as before.
TEST_F(DrawCells, AnyOtherDrawingMakesTheNextGridWhole) {
  struct TCase {
    const char* Name;
    std::function<void(TSceneHost&)> Write;
  };
  const TCase CASES[] = {
      {"ClearScreen", [](TSceneHost& H) { H.ClearScreen(); }},
      {"DrawGlyph", [](TSceneHost& H) { H.DrawGlyph(3, 14, 18, 5); }},
      {"DrawAlpha", [](TSceneHost& H) { H.DrawAlpha('A', 3, 3); }},
      {"DrawNum", [](TSceneHost& H) { H.DrawNum('4', 20, 10, true); }},
      {"DrawSysFail", [](TSceneHost& H) { H.DrawSysFail(0, 0); }},
      {"Resize", [](TSceneHost& H) { H.Surface.SetSize(SW + 1, SH); }},
      {"InvalidateAll",
       [](TSceneHost& H) {
         H.Surface.Fill(0x3030FF);
         H.InvalidateCells();
       }},
      // A line written over the grid and its margin, as the frame-rate line is.
      {"InvalidateTheAreaWrittenOn",
       [](TSceneHost& H) {
         H.Surface.FillRect({5, 3, SW, 20}, 0xFFFFFF);
         H.InvalidateCells({5, 3, SW, 20});
       }},
      {"InvalidateTheStripBeyondTheGrid",
       [](TSceneHost& H) {
         H.Surface.FillRect({4 * 12 + 2, 40, SW, SH}, 0xFFFFFF);
         H.InvalidateCells({4 * 12 + 2, 40, SW, SH});
       }},
  };
  const TCellLooks L = Lit({{1, 1, HEAD}, {3, 2, HEAD2}});
  for (const TCase& C : CASES) {
    SCOPED_TRACE(C.Name);
    Host.Surface.SetSize(SW, SH);
    Host.InvalidateCells();
    Host.DrawCells(L, 4, 3);
    ASSERT_EQ(AgainstWhole(L), "");
    C.Write(Host);
    Host.DrawCells(L, 4, 3);
    EXPECT_EQ(AgainstWhole(L), "");
  }
}

TEST_F(DrawCells, ANewGridSizeIsDrawnWhole) {
  const TCellLooks L = Lit({{1, 1, HEAD}});
  Host.DrawCells(L, 4, 3);
  Host.DrawCells(L, 3, 3);
  Whole.Width = SW;
  Whole.Height = SH;
  EXPECT_EQ(Difference(Host.Surface, Whole.Draw(L, 3, 3)), "");
}

// A surface narrower than a cell has no grid; a line written over it still
// goes with the next frame.
TEST_F(DrawCells, ALineOverASurfaceWithoutCellsGoesWithTheNextFrame) {
  Host.Surface.SetSize(11, SH);
  const TCellLooks L = Lit({});
  Host.DrawCells(L, 0, 3);
  Host.Surface.FillRect({0, 0, 8, 9}, 0xFFFFFF);
  Host.InvalidateCells({0, 0, 8, 9});
  Host.DrawCells(L, 0, 3);
  Whole.Width = 11;
  Whole.Height = SH;
  EXPECT_EQ(Difference(Host.Surface, Whole.Draw(L, 0, 3)), "");
}

// ---------------------------------------------------------------------------
// The real scene, frame by frame against the whole grid

// Draws each grid as the scene hands it over and compares the result with
// the same grid drawn whole. Between rains it draws as another scene would,
// and now and then it writes a line over the grid as the frame-rate line does.
class TCheckedHost : public TSceneHost {
 public:
  TCheckedHost(int Width, int Height) : Whole(Width, Height) {
    PaintAtlases(*this);
    Surface.SetSize(Width, Height);
    Whole.Width = Width;
    Whole.Height = Height;
  }

  void DrawCells(const TCellLooks& Looks, int W, int H) override {
    TSceneHost::DrawCells(Looks, W, H);
    ++Frames;
    if (FirstDifference.empty()) {
      const std::string D = Difference(Surface, Whole.Draw(Looks, W, H));
      if (!D.empty()) FirstDifference = "frame " + std::to_string(Frames) + ": " + D;
    }
  }

  void UpdateDisplay() override {
    const int N = int(Lines());
    if (N % 5 != 0) return;
    const TRect Line{0, 0, 8 + N % 40, 9 + N % 13};
    Surface.FillRect(Line, 0xFFFFFF);
    InvalidateCells(Line);
  }

  void NewSequence() override {
    ++Switches;
    ClearScreen();
    DrawAlpha('Z', 30, 20);
    DrawSysFail(10, 40);
  }

  TWholeHost Whole;
  std::minstd_rand Lines{7};
  int Frames = 0;
  int Switches = 0;
  std::string FirstDifference;
};

struct TRunCase {
  const char* Name;
  int SW, SH;
  int MaxLag;
  int KeyPercent;  // chance per tick of Delete or End between ticks
  uint32_t Seed;
  int Rains;
  bool EveryDrawingState;
};

void PrintTo(const TRunCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class DrawCellsRun : public ::testing::TestWithParam<TRunCase> {};

TEST_P(DrawCellsRun, EveryFrameIsTheWholeGridPixelForPixel) {
  const TRunCase& C = GetParam();
  TZelmorSettings S;
  S.FallingCodeDuration = 4;
  S.ChangingWindowFrequency = 58;
  const TDerivedParameters Params = DeriveParameters(S, C.SW, C.SH);
  platform::TSimClock Clock;
  platform::TDXTimer Timer{Clock};
  TCheckedHost Host(C.SW, C.SH);
  platform::RandSeed(C.Seed);
  auto E = std::make_unique<TCodeEmulator>(Params, Host, Timer);
  std::minstd_rand Driver(C.Seed);  // lags and keys, apart from the scene's generator
  std::set<TZelmorState> Drawn;
  for (int Rain = 0; Rain < C.Rains; ++Rain) {
    E->NewSequence();
    for (int T = 0; Host.Switches == Rain; ++T) {
      ASSERT_LT(T, 100000) << "no end";
      if (int(Driver() % 100) < C.KeyPercent) Driver() % 2 ? E->EndIt() : E->OpenWindow();
      const TZelmorState From = E->ZelmorState();
      const int Frames = Host.Frames;
      E->StepIt(Timer, 1 + int(Driver() % C.MaxLag));
      if (Host.Frames > Frames) Drawn.insert(From);
      ASSERT_EQ(Host.FirstDifference, "") << "rain " << Rain << ", tick " << T;
    }
  }
  if (C.EveryDrawingState) {
    EXPECT_EQ(Drawn, (std::set<TZelmorState>{msFalling, msFallEnding, msOpeningNewWindow,
                                             msOpeningNewWindow2, msStopped}));
  }
}

const TRunCase RUN_CASES[] = {
    {"StripsBeyondTheGrid", 12 * 21 + 7, 16 * 12 + 9, 1, 0, 1, 3, true},
    {"ExactFitLateTicks", 12 * 24, 16 * 14, 3, 0, 99, 3, true},
    {"KeysAtAnyMoment", 12 * 20 + 11, 16 * 12 + 15, 2, 2, 4242, 3, false},
    {"OneColumn", 12 + 5, 16 * 20 + 3, 2, 1, 5, 3, false},
    {"OneRow", 12 * 30 + 1, 16 + 6, 2, 1, 6, 3, false},
    {"Screen1024", 1024, 768, 1, 0, 8, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Cells, DrawCellsRun, ::testing::ValuesIn(RUN_CASES),
                         [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace zelmor
