#include "platform/ChangedArea.h"

#include <algorithm>
#include <cstdint>

namespace platform {

namespace {

int64_t AreaOf(const std::vector<TRect>& Rects) {
  int64_t Area = 0;
  for (const TRect& R : Rects) Area += int64_t(R.Width()) * R.Height();
  return Area;
}

}  // namespace

void TChangedArea::SetSize(int Width, int Height) {
  FWidth = std::max(0, Width);
  FHeight = std::max(0, Height);
  FColumns = (FWidth + TILE - 1) / TILE;
  FRows = (FHeight + TILE - 1) / TILE;
  FBoxes.assign(size_t(FColumns) * FRows, TRect{});
  FChanged.clear();
}

void TChangedArea::Add(const TRect& Area) {
  const TRect R = Area.Intersected({0, 0, FWidth, FHeight});
  if (R.Empty()) return;
  for (int Row = R.Top / TILE; Row <= (R.Bottom - 1) / TILE; ++Row)
    for (int Column = R.Left / TILE; Column <= (R.Right - 1) / TILE; ++Column) {
      const int L = Column * TILE, T = Row * TILE;
      const TRect Part = R.Intersected({L, T, L + TILE, T + TILE});
      TRect& Box = FBoxes[size_t(Row) * FColumns + Column];
      if (Box.Empty()) FChanged.push_back(Row * FColumns + Column);
      Box = Box.United(Part);
    }
}

void TChangedArea::Clear() {
  for (int I : FChanged) FBoxes[I] = {};
  FChanged.clear();
}

std::vector<TRect> TChangedArea::Tiles() const {
  std::vector<int> Order = FChanged;
  std::sort(Order.begin(), Order.end());
  std::vector<TRect> Result;
  Result.reserve(Order.size());
  for (int I : Order) Result.push_back(FBoxes[I]);
  return Result;
}

std::vector<TRect> TChangedArea::Rects() const {
  const std::vector<TRect> Boxes = Tiles();
  // Changes that run down the surface in long strips, as rain does, cut
  // every row of tiles into as many pieces as there are strips. Bands a few
  // rows of tiles high hold the same strips in fewer rectangles, at the cost
  // of the strips' ends that they stretch, while scattered changes cost
  // less joined across their gaps: of the band heights that need more than
  // MAX_RECTS, the one that sends the least area wins.
  std::vector<TRect> Best;
  int64_t BestArea = 0;
  for (int TileRows = 1; TileRows <= MAX_BAND_ROWS; ++TileRows) {
    std::vector<TRect> Candidate = Banded(Boxes, TileRows);
    const bool Fits = int(Candidate.size()) <= MAX_RECTS;
    if (!Fits) Candidate = JoinCheapestGaps(Candidate);
    const int64_t Area = AreaOf(Candidate);
    if (Best.empty() || Area < BestArea) {
      Best = std::move(Candidate);
      BestArea = Area;
    }
    if (Fits) break;
  }
  for (int TileRows = 1; int(Best.size()) > MAX_RECTS; TileRows *= 2) Best = Bands(Best, TileRows);
  return Best;
}

// One band per TileRows rows of tiles, as high as the changes in it; in a
// band, boxes that overlap or meet make one rectangle.
std::vector<TRect> TChangedArea::Banded(const std::vector<TRect>& Boxes, int TileRows) {
  std::vector<TRect> Result;
  std::vector<TRect> Band;
  for (size_t First = 0; First < Boxes.size();) {
    const int Index = Boxes[First].Top / (TILE * TileRows);
    int Top = Boxes[First].Top, Bottom = Boxes[First].Bottom;
    Band.clear();
    size_t End = First;
    for (; End < Boxes.size() && Boxes[End].Top / (TILE * TileRows) == Index; ++End) {
      Top = std::min(Top, Boxes[End].Top);
      Bottom = std::max(Bottom, Boxes[End].Bottom);
      Band.push_back(Boxes[End]);
    }
    // Tiles come row by row; a band of several rows needs them left to right.
    if (TileRows > 1)
      std::sort(Band.begin(), Band.end(),
                [](const TRect& A, const TRect& B) { return A.Left < B.Left; });
    const size_t BandStart = Result.size();
    for (const TRect& Box : Band) {
      if (Result.size() > BandStart && Box.Left <= Result.back().Right)
        Result.back().Right = std::max(Result.back().Right, Box.Right);
      else
        Result.push_back({Box.Left, Top, Box.Right, Bottom});
    }
    First = End;
  }
  return Result;
}

// Joins neighbours within a band across the gaps that add the least area,
// until no more than MAX_RECTS are left or no band has a gap.
std::vector<TRect> TChangedArea::JoinCheapestGaps(const std::vector<TRect>& Rects) {
  std::vector<std::pair<int64_t, size_t>> Gaps;
  for (size_t I = 0; I + 1 < Rects.size(); ++I)
    if (Rects[I].Top == Rects[I + 1].Top)
      Gaps.push_back({int64_t(Rects[I + 1].Left - Rects[I].Right) * Rects[I].Height(), I});
  const size_t Joins = std::min(Gaps.size(), Rects.size() - MAX_RECTS);
  std::nth_element(Gaps.begin(), Gaps.begin() + Joins, Gaps.end());
  std::vector<bool> JoinsNext(Rects.size(), false);
  for (size_t I = 0; I < Joins; ++I) JoinsNext[Gaps[I].second] = true;
  std::vector<TRect> Result;
  for (size_t I = 0; I < Rects.size(); ++I) {
    if (I > 0 && JoinsNext[I - 1])
      Result.back().Right = Rects[I].Right;
    else
      Result.push_back(Rects[I]);
  }
  return Result;
}

// One rectangle per band of TileRows rows of tiles, around what lies in it.
std::vector<TRect> TChangedArea::Bands(const std::vector<TRect>& Rects, int TileRows) const {
  std::vector<TRect> Result;
  for (const TRect& R : Rects) {
    const int Band = R.Top / (TILE * TileRows);
    if (!Result.empty() && Result.back().Top / (TILE * TileRows) == Band)
      Result.back() = Result.back().United(R);
    else
      Result.push_back(R);
  }
  return Result;
}

namespace {

int ScaleDown(int64_t V, int From, int To) {
  return From > 0 ? int(V * To / From) : 0;
}
int ScaleUp(int64_t V, int From, int To) {
  return From > 0 ? int((V * To + From - 1) / From) : 0;
}

}  // namespace

TRect StretchRect(const TRect& Rect, int SurfaceWidth, int SurfaceHeight, int WindowWidth,
                  int WindowHeight) {
  return {ScaleDown(Rect.Left, SurfaceWidth, WindowWidth),
          ScaleDown(Rect.Top, SurfaceHeight, WindowHeight),
          ScaleUp(Rect.Right, SurfaceWidth, WindowWidth),
          ScaleUp(Rect.Bottom, SurfaceHeight, WindowHeight)};
}

std::vector<TRect> TPresentedFrame::Take(const TBitmap32& Surface, TChangedArea& Changes,
                                         int WindowWidth, int WindowHeight) {
  constexpr int TILE = TChangedArea::TILE;
  const int W = Surface.Width(), H = Surface.Height(), Columns = (W + TILE - 1) / TILE;
  const auto& Tracking = Surface.FTracking;
  if (FWidth != W || FHeight != H || Tracking.Signature.size() != FSignature.size()) {
    FWidth = W;
    FHeight = H;
    FInk = Tracking.Ink;
    FSignature = Tracking.Signature;
    FDiffers.SetSize(W, H);
    Changes.Clear();
    return {{0, 0, WindowWidth, WindowHeight}};
  }
  FDiffers.Clear();
  for (const TRect& Box : Changes.Tiles()) {
    const size_t I = size_t(Box.Top / TILE) * Columns + Box.Left / TILE;
    if (Tracking.Signature[I] == FSignature[I]) continue;
    // Beyond what was drawn on the tile, now and in the frame shown, both
    // frames are black.
    const TRect Ink = Tracking.Ink[I].United(FInk[I]);
    FDiffers.Add(Box.Intersected(Ink));
    FInk[I] = Tracking.Ink[I];
    FSignature[I] = Tracking.Signature[I];
  }
  Changes.Clear();
  std::vector<TRect> Result = FDiffers.Rects();
  for (TRect& R : Result) R = StretchRect(R, W, H, WindowWidth, WindowHeight);
  return Result;
}

}  // namespace platform
