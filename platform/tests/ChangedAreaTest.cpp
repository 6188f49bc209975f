/*
 * Checks the path from drawing to the window: a tracked bitmap reports its drawing calls to a
 * TChangedArea, and TPresentedFrame::Take turns what was reported into the window rectangles that
 * must be sent. A first Take yields the whole window, so the tests take that one before they look
 * at single changes. The later tests feed TChangedArea directly and check that its rectangles stay
 * few, cover what was added and keep a banded order.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/ChangedArea.h"

namespace platform {
namespace {

constexpr uint32_t GREEN = 0x0000FF00;

// Right and bottom are exclusive, so rectangles that only touch do not both cover the pixels along
// their shared edge.
bool Covers(const std::vector<TRect>& Rects, int X, int Y) {
  for (const TRect& R : Rects)
    if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) return true;
  return false;
}

// A tracked surface with its first, whole presentation already taken.
struct TTrackedSurface {
  TBitmap32 Surface{200, 120};
  TChangedArea Changes;
  TPresentedFrame Presented;
  TTrackedSurface() {
    // The surface reports to this struct's own Changes. Copies of a bitmap lose the tracking, so a
    // copied TTrackedSurface would no longer notice its drawing.
    Surface.TrackChanges(&Changes);
    Presented.Take(Surface, Changes, 200, 120);
  }
  std::vector<TRect> Flip(int WindowWidth = 200, int WindowHeight = 120) {
    return Presented.Take(Surface, Changes, WindowWidth, WindowHeight);
  }
};

TEST(PresentedFrame, TheFirstTakeIsTheWholeWindowAndAnUnchangedOneIsNothing) {
  TBitmap32 Surface(100, 50);
  TChangedArea Changes;
  Surface.TrackChanges(&Changes);
  TPresentedFrame Presented;
  EXPECT_EQ(Presented.Take(Surface, Changes, 300, 150), (std::vector<TRect>{{0, 0, 300, 150}}));
  EXPECT_TRUE(Presented.Take(Surface, Changes, 300, 150).empty());
}

TEST(PresentedFrame, AChangeIsPresentedExactlyStretchedByTheWholeFactor) {
  struct TCase {
    const char* Name;
    int WindowWidth, WindowHeight;
    TRect Expected;
  };
  // At one and a half the right edge 15 * 1.5 = 22.5 goes up to 23, while 10, 40 and 44 give the
  // whole numbers 15, 60 and 66.
  const TCase Cases[] = {{"one to one", 200, 120, {10, 40, 15, 44}},
                         {"doubled", 400, 240, {20, 80, 30, 88}},
                         {"tripled", 600, 360, {30, 120, 45, 132}},
                         // Every window pixel that shows part of it.
                         {"one and a half", 300, 180, {15, 60, 23, 66}}};
  for (const TCase& C : Cases) {
    TTrackedSurface T;
    T.Surface.FillRect({10, 40, 15, 44}, GREEN);
    // The window differs in size from the one the constructor presented to, yet only the changed
    // part is expected: a new window size alone does not make the whole frame due again.
    EXPECT_EQ(T.Flip(C.WindowWidth, C.WindowHeight), (std::vector<TRect>{C.Expected})) << C.Name;
  }
}

// The rain clears the frame and draws it again: only what differs from the
// frame on the screen goes there.
TEST(PresentedFrame, AFrameClearedAndDrawnAgainPresentsOnlyWhatDiffers) {
  TTrackedSurface T;
  auto Draw = [&T](int MovingY) {
    T.Surface.Fill(0);
    T.Surface.FillRect({0, 0, 12, 16}, GREEN);
    T.Surface.FillRect({150, MovingY, 162, MovingY + 16}, GREEN);
  };
  Draw(40);
  T.Flip();
  // The same frame is cleared and drawn a second time, so pixels were written but the result
  // equals what was presented.
  Draw(40);
  EXPECT_TRUE(T.Flip().empty());
  // The block moves from rows 40 to 55 down to rows 56 to 71. Its old place has to be sent as
  // well, or the green would stay on the screen there.
  Draw(56);
  const std::vector<TRect> Sent = T.Flip();
  EXPECT_FALSE(Covers(Sent, 5, 5));
  EXPECT_TRUE(Covers(Sent, 155, 45));
  EXPECT_TRUE(Covers(Sent, 155, 70));
  for (const TRect& R : Sent) EXPECT_GE(R.Left, 150);
}

// Keyed and blended copies depend on what lies beneath them, so the same
// calls in another order, or over other pixels, make another frame.
TEST(PresentedFrame, TheSameCallsInAnotherOrderArePresented) {
  TBitmap32 Cell(4, 4), Halo(6, 6);
  Cell.Fill(GREEN);
  Halo.Fill(0xFFFFFF);
  TTrackedSurface T;
  auto Draw = [&](bool HaloFirst) {
    T.Surface.Fill(0);
    if (HaloFirst) T.Surface.DrawBlendKeyed(9, 9, Halo, Halo.ClientRect(), 128);
    T.Surface.DrawKeyed(10, 10, Cell, Cell.ClientRect());
    if (!HaloFirst) T.Surface.DrawBlendKeyed(9, 9, Halo, Halo.ClientRect(), 128);
  };
  Draw(true);
  T.Flip();
  Draw(true);
  EXPECT_TRUE(T.Flip().empty());
  Draw(false);
  // The halo spans 9 to 14 and the cell 10 to 13. The ring around the cell is 0x808080 in either
  // order, so only the inner pixels differ, yet the halo's full rectangle is expected.
  EXPECT_EQ(T.Flip(), (std::vector<TRect>{{9, 9, 15, 15}}));
}

TEST(PresentedFrame, ChangesFarApartAreNotJoinedIntoOneRectangle) {
  TTrackedSurface T;
  T.Surface.FillRect({2, 2, 4, 4}, GREEN);
  T.Surface.FillRect({190, 110, 192, 112}, GREEN);
  EXPECT_EQ(T.Flip(), (std::vector<TRect>{{2, 2, 4, 4}, {190, 110, 192, 112}}));
}

TEST(PresentedFrame, WritesOutsideTheDrawingCallsArePresentedOnceMarked) {
  TTrackedSurface T;
  // SetPixel reports nothing to the tracker, so whoever writes pixels this way must call Changed
  // with the area before the next Take.
  T.Surface.SetPixel(70, 70, GREEN);
  EXPECT_TRUE(T.Flip().empty());
  T.Surface.Changed({70, 70, 71, 71});
  EXPECT_EQ(T.Flip(), (std::vector<TRect>{{70, 70, 71, 71}}));
}

TEST(PresentedFrame, ANewSurfaceSizeIsPresentedWhole) {
  TTrackedSurface T;
  // Nothing is drawn after the resize; the new size alone makes the whole window due.
  T.Surface.SetSize(100, 60);
  EXPECT_EQ(T.Flip(400, 240), (std::vector<TRect>{{0, 0, 400, 240}}));
}

TEST(TrackedBitmap, FillingWithBlackClearsWhatWasDrawnAndOnlyThat) {
  TBitmap32 Surface(100, 100);
  TChangedArea Changes;
  Surface.TrackChanges(&Changes);
  Surface.Fill(0);
  // Drops whatever the first fill reported, so that the rectangle checked below comes from the
  // later calls alone.
  Changes.Clear();
  Surface.FillRect({40, 40, 45, 45}, GREEN);
  Surface.Fill(0);
  EXPECT_EQ(Surface.Pixel(42, 42), 0u);
  EXPECT_EQ(Changes.Rects(), (std::vector<TRect>{{40, 40, 45, 45}}));
  // Copies keep the pixels, not the tracking.
  TBitmap32 Copy = Surface;
  Changes.Clear();
  Copy.FillRect({0, 0, 5, 5}, GREEN);
  EXPECT_TRUE(Changes.Empty());
}

// The rectangles can be handed to a window system as a banded region: sorted
// top to bottom, then left to right, one top and bottom per band, and none
// overlapping or meeting another of its band.
void ExpectBanded(const std::vector<TRect>& Rects) {
  // Comparing neighbours is enough because the order is part of the rule. An empty list or a
  // single rectangle passes without a comparison.
  for (size_t I = 1; I < Rects.size(); ++I) {
    const TRect &A = Rects[I - 1], &B = Rects[I];
    if (A.Top == B.Top) {
      EXPECT_EQ(A.Bottom, B.Bottom) << I;
      // Strictly less: two rectangles of a band that touch should have been joined into one.
      EXPECT_LT(A.Right, B.Left) << I;
    } else {
      EXPECT_GE(B.Top, A.Bottom) << I;
    }
  }
}

// Overlapping rectangles would be counted twice here; ExpectBanded rules them out for the lists
// measured.
int64_t AreaOf(const std::vector<TRect>& Rects) {
  int64_t Sum = 0;
  for (const TRect& R : Rects) Sum += int64_t(R.Width()) * R.Height();
  return Sum;
}

TEST(ChangedArea, ManySmallChangesStayFewRectanglesThatCoverThemAll) {
  TChangedArea Area;
  Area.SetSize(1920, 1080);
  // The fixed seed and the plain remainder repeat the same changes on each run, where a library's
  // distribution could differ between platforms.
  std::mt19937 Generator(7);
  auto Random = [&Generator](int Below) { return int(Generator() % uint32_t(Below)); };
  std::vector<TRect> Added;
  for (int I = 0; I < 5000; ++I) {
    // X runs from -2 to 1922 and Y from -2 to 1082, so some changes lie partly or wholly outside
    // the area and must be clipped.
    const int X = Random(1925) - 2, Y = Random(1085) - 2;
    Added.push_back({X, Y, X + 1 + Random(3), Y + 1 + Random(3)});
    Area.Add(Added.back());
  }
  const std::vector<TRect> Rects = Area.Rects();
  EXPECT_LE(int(Rects.size()), TChangedArea::MAX_RECTS);
  ExpectBanded(Rects);
  for (const TRect& R : Rects) {
    EXPECT_GE(R.Left, 0);
    EXPECT_GE(R.Top, 0);
    EXPECT_LE(R.Right, 1920);
    EXPECT_LE(R.Bottom, 1080);
  }
  // Only the part of a change inside the area has to be covered, so the loops clip it the same
  // way.
  for (const TRect& A : Added)
    for (int Y = std::max(A.Top, 0); Y < std::min(A.Bottom, 1080); ++Y)
      for (int X = std::max(A.Left, 0); X < std::min(A.Right, 1920); ++X)
        ASSERT_TRUE(Covers(Rects, X, Y)) << X << "," << Y;
}

// Rain changes the cells of fading trails all over the screen at each step:
// the rectangles sent stay close to the cells' own area.
TEST(ChangedArea, RainTrailsAreCoveredWithLittleMoreThanTheirArea) {
  constexpr int W = 1920, H = 1080, CELL_W = 16, CELL_H = 20, COLUMNS = W / CELL_W,
                ROWS = H / CELL_H;
  for (const int Trails : {20, 80, 200}) {
    TChangedArea Area;
    Area.SetSize(W, H);
    std::mt19937 Generator{uint32_t(Trails)};
    std::vector<std::vector<bool>> Grid(COLUMNS, std::vector<bool>(ROWS));
    int64_t Changed = 0;
    for (int I = 0; I < Trails; ++I) {
      const int X = int(Generator() % COLUMNS), Top = int(Generator() % ROWS);
      // A trail is 3 to 20 cells long and ends at the last row: from row 50 a length of 20 is cut
      // to 4, since there are 1080 / 20 = 54 rows.
      const int Bottom = std::min(ROWS, Top + 3 + int(Generator() % 18));
      for (int Y = Top; Y < Bottom; ++Y) {
        Area.Add({X * CELL_W, Y * CELL_H, X * CELL_W + CELL_W, Y * CELL_H + CELL_H});
        // Trails may cross the same cell, so the grid lets its 16 * 20 = 320 pixels count only
        // once.
        if (!Grid[X][Y]) Changed += CELL_W * CELL_H;
        Grid[X][Y] = true;
      }
    }
    const std::vector<TRect> Rects = Area.Rects();
    EXPECT_LE(int(Rects.size()), TChangedArea::MAX_RECTS) << Trails;
    EXPECT_LE(AreaOf(Rects), 3 * Changed) << Trails << ": " << AreaOf(Rects) << " for " << Changed;
    ExpectBanded(Rects);
    for (int X = 0; X < COLUMNS; ++X)
      for (int Y = 0; Y < ROWS; ++Y)
        EXPECT_TRUE(!Grid[X][Y] || Covers(Rects, X * CELL_W + 8, Y * CELL_H + 10)) << X << "," << Y;
  }
}

// Long fading trails in many columns, as a rain step changes them, cut every
// row of tiles into many pieces; taller bands hold them without joining
// them across the gaps between the columns.
TEST(ChangedArea, LongTrailsInManyColumnsAreCoveredCloseToTheirArea) {
  constexpr int W = 1920, H = 1080, CELL_W = 16, CELL_H = 20;
  TChangedArea Area;
  Area.SetSize(W, H);
  std::mt19937 Generator(11);
  std::vector<TRect> Trails;
  int64_t Changed = 0;
  // The next trail starts one or two columns on, so trails either touch or leave a gap 16 pixels
  // wide.
  for (int Column = 0; Column < W / CELL_W; Column += 1 + int(Generator() % 2)) {
    const int Top = int(Generator() % 40), Length = 10 + int(Generator() % 30);
    const TRect Trail{Column * CELL_W, Top * CELL_H, Column * CELL_W + CELL_W,
                      std::min(H, (Top + Length) * CELL_H)};
    for (int Y = Trail.Top; Y < Trail.Bottom; Y += CELL_H)
      Area.Add({Trail.Left, Y, Trail.Right, Y + CELL_H});
    // Each trail has a column to itself, so the plain sum counts no pixel twice.
    Changed += int64_t(Trail.Width()) * Trail.Height();
    Trails.push_back(Trail);
  }
  const std::vector<TRect> Rects = Area.Rects();
  EXPECT_LE(int(Rects.size()), TChangedArea::MAX_RECTS);
  EXPECT_LE(AreaOf(Rects), Changed * 3 / 2) << AreaOf(Rects) << " for " << Changed;
  ExpectBanded(Rects);
  for (const TRect& T : Trails)
    for (int Y = T.Top; Y < T.Bottom; ++Y) {
      ASSERT_TRUE(Covers(Rects, T.Left, Y)) << T.Left << "," << Y;
      ASSERT_TRUE(Covers(Rects, T.Right - 1, Y)) << T.Right - 1 << "," << Y;
    }
}

TEST(ChangedArea, NeighbouringTilesThatMeetMakeOneRectangle) {
  TChangedArea Area;
  Area.SetSize(200, 100);
  Area.Add({10, 10, 150, 20});
  Area.Add({10, 50, 20, 90});
  // The wide change comes back in one piece, but the tall one is cut at row 64 into two bands,
  // because rectangles are joined sideways and not downwards here.
  EXPECT_EQ(Area.Rects(),
            (std::vector<TRect>{{10, 10, 150, 20}, {10, 50, 20, 64}, {10, 64, 20, 90}}));
  Area.Clear();
  EXPECT_TRUE(Area.Empty());
  EXPECT_TRUE(Area.Rects().empty());
}

}  // namespace
}  // namespace platform
