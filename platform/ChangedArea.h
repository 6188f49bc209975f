#pragma once
// The changed part of a surface, kept on a grid of square tiles, each with
// the bounding box of the changes inside it. Any number of changes costs a
// bounded amount to keep, and the area comes back as a bounded number of
// rectangles that cover every change.
#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

namespace platform {

class TChangedArea {
 public:
  static constexpr int TILE = 32;
  // The most rectangles Rects gives; past it, rectangles of a band are
  // joined across their narrowest gaps, and as a last resort neighbouring
  // bands are joined.
  static constexpr int MAX_RECTS = 256;
  // The tallest band tried, in rows of tiles.
  static constexpr int MAX_BAND_ROWS = 4;

  // A surface of Width x Height with nothing changed.
  void SetSize(int Width, int Height);
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }

  // Adds Area, clipped to the surface.
  void Add(const TRect& Area);
  void AddAll() { Add({0, 0, FWidth, FHeight}); }
  void Clear();
  bool Empty() const { return FChanged.empty(); }

  // The box of the changes in each changed tile, row by row.
  std::vector<TRect> Tiles() const;
  // Rectangles that cover every change, in bands: each row of tiles with
  // changes (or, when that takes too many rectangles and saves area, each
  // group of a few rows) gives rectangles as high as its changes, left to
  // right, that neither overlap nor meet. Neighbouring tiles of a band are
  // joined only where their boxes meet, so changes far apart stay apart.
  std::vector<TRect> Rects() const;

 private:
  static std::vector<TRect> Banded(const std::vector<TRect>& Boxes, int TileRows);
  static std::vector<TRect> JoinCheapestGaps(const std::vector<TRect>& Rects);
  std::vector<TRect> Bands(const std::vector<TRect>& Rects, int TileRows) const;

  int FWidth = 0, FHeight = 0, FColumns = 0, FRows = 0;
  std::vector<TRect> FBoxes;
  std::vector<int> FChanged;
};

// The frame last presented from a surface that tracks its changes into
// Changes. Take compares the signatures of the changed tiles with it, brings
// it up to date, clears the changes and gives what differs as rectangles of
// a window of the given size that the surface is stretched to. The first
// Take, and any after the surface's size changed, gives the whole window.
class TPresentedFrame {
 public:
  std::vector<TRect> Take(const TBitmap32& Surface, TChangedArea& Changes, int WindowWidth,
                          int WindowHeight);

 private:
  int FWidth = -1, FHeight = -1;
  std::vector<TRect> FInk;
  std::vector<uint64_t> FSignature;
  TChangedArea FDiffers;
};

// Rect of a surface of SurfaceWidth x SurfaceHeight, stretched to a window of
// WindowWidth x WindowHeight: every window pixel that shows part of it.
TRect StretchRect(const TRect& Rect, int SurfaceWidth, int SurfaceHeight, int WindowWidth,
                  int WindowHeight);

}  // namespace platform
