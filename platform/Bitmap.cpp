/*
 * Clears, fills, copies and blends 32-bit pixels, and can record which parts of the bitmap each
 * call touched. A copy is clipped first, then reported to Drawn with a signature of the call, and
 * only then written. The record is a grid of tiles, each with the rectangle that may hold
 * non-black pixels and a running signature; FillBlack relies on it to clear no more than was drawn
 * on. Without tracking both lists are empty and Drawn returns at once.
 */
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/ChangedArea.h"

namespace platform {

void TBitmap32::SetSize(int Width, int Height) {
  FWidth = std::max(0, Width);
  FHeight = std::max(0, Height);
  // Every pixel is set to black even when the size stays the same, and pointers taken earlier from
  // Bits or ScanLine may no longer be valid.
  FPixels.assign(size_t(FWidth) * FHeight, 0);
  // The number of tiles follows from the size, so tracking is ended and begun again. Area holds
  // the pointer meanwhile, because the first call clears FTracking.Area.
  if (TChangedArea* Area = FTracking.Area) {
    TrackChanges(nullptr);
    TrackChanges(Area);
  }
}

namespace {

// The result depends on order, so the same calls made in another order give another signature.
// Each step can be undone for a given Value, so two different hashes mixed with the same Value
// stay different.
uint64_t Mix(uint64_t Hash, uint64_t Value) {
  Hash = (Hash ^ Value) * 0x9E3779B97F4A7C15ull;
  return Hash ^ (Hash >> 29);
}

// A signature no drawing call gives, for pixels nothing is known of.
uint64_t Unknown() {
  static uint64_t Count = 0;
  // Setting the lowest bit keeps the result from being 0, which is the signature of an all-black
  // tile.
  return Mix(0x5EED, ++Count) | 1;
}

// Mixes the values from left to right. Callers pass a number for the kind of call first (1 Fill, 2
// FillRect, 3 to 5 the copies), so that different calls with the same rectangle differ.
template <typename... T>
uint64_t Signature(T... Values) {
  uint64_t Hash = 0;
  ((Hash = Mix(Hash, uint64_t(Values))), ...);
  return Hash;
}

// Source enters by its address and size, not by its pixels.
uint64_t CopySignature(int Kind, int X, int Y, const TBitmap32& Source, const TRect& SrcRect,
                       int Opacity = 0) {
  return Signature(Kind, X, Y, reinterpret_cast<uintptr_t>(&Source), Source.Width(),
                   Source.Height(), SrcRect.Left, SrcRect.Top, SrcRect.Right, SrcRect.Bottom,
                   Opacity);
}

constexpr int TILE = TChangedArea::TILE;

// With a Width of 2 * TILE + 5 there are 3 columns: index 4 is column 1 of row 1, and index 2 is
// the right-hand tile, cut to 5 pixels. Width must not be 0, as Columns would then be a zero
// divisor; such a bitmap has no tiles to ask for.
TRect TileRect(size_t Index, int Width, int Height) {
  const int Columns = (Width + TILE - 1) / TILE;
  const int L = int(Index % Columns) * TILE, T = int(Index / Columns) * TILE;
  return {L, T, std::min(L + TILE, Width), std::min(T + TILE, Height)};
}

}  // namespace

void TBitmap32::TrackChanges(TChangedArea* Area) {
  FTracking.Area = Area;
  FTracking.Ink.clear();
  FTracking.Signature.clear();
  if (!Area) return;
  Area->SetSize(FWidth, FHeight);
  Area->AddAll();
  const size_t Tiles = size_t((FWidth + TILE - 1) / TILE) * ((FHeight + TILE - 1) / TILE);
  for (size_t I = 0; I < Tiles; ++I) {
    // The pixels present now may be anything, so each whole tile counts as ink and the next black
    // fill clears it fully.
    FTracking.Ink.push_back(TileRect(I, FWidth, FHeight));
    FTracking.Signature.push_back(Unknown());
  }
}

void TBitmap32::Changed(const TRect& Area) {
  if (!FTracking.Area) return;
  // Drawn expects a clipped area, so the clipping is done here. The fresh signature makes the
  // touched tiles differ from whatever they were before.
  Drawn(Area.Intersected(ClientRect()), Unknown());
}

void TBitmap32::Drawn(const TRect& Area, uint64_t Signature) {
  if (!FTracking.Area || Area.Empty()) return;
  FTracking.Area->Add(Area);
  const int Columns = (FWidth + TILE - 1) / TILE;
  // Bottom and Right are excluded, hence the - 1: an area ending at TILE touches only tile 0.
  // Without it, an area reaching the bitmap's edge could index past the last tile.
  for (int Row = Area.Top / TILE; Row <= (Area.Bottom - 1) / TILE; ++Row)
    for (int Column = Area.Left / TILE; Column <= (Area.Right - 1) / TILE; ++Column) {
      const size_t I = size_t(Row) * Columns + Column;
      // Ink is one bounding rectangle per tile, so two small marks in opposite corners make the
      // whole tile count. That costs some extra clearing but misses nothing.
      FTracking.Ink[I] = FTracking.Ink[I].United(Area.Intersected(TileRect(I, FWidth, FHeight)));
      // The call is mixed in rather than put in place of the old signature, because earlier pixels
      // of the tile may still show.
      FTracking.Signature[I] = Mix(FTracking.Signature[I], Signature);
    }
}

// Relies on every pixel outside a tile's Ink being black already. A write through ScanLine that is
// not reported with Changed breaks that, and its pixels could outlast the fill.
void TBitmap32::FillBlack() {
  for (size_t I = 0; I < FTracking.Ink.size(); ++I) {
    const TRect R = FTracking.Ink[I];
    if (R.Empty()) continue;
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      std::fill(ScanLine(Y) + R.Left, ScanLine(Y) + R.Right, 0u);
    FTracking.Area->Add(R);
    FTracking.Ink[I] = {};
    // Starting again from 0 lets a frame drawn with the same calls reach the same signatures as
    // the one before.
    FTracking.Signature[I] = 0;
  }
}

void TBitmap32::Prefetch(TRect Rect) const {
  // Clipped before any row is asked for, since ScanLine accepts only rows inside the bitmap.
  Rect = {std::max(Rect.Left, 0), std::max(Rect.Top, 0), std::min(Rect.Right, FWidth),
          std::min(Rect.Bottom, FHeight)};
  if (Rect.Empty()) return;
  // Columns start at a multiple of 16: for 20 to 40 the loop asks at 16 and 32, which covers both
  // groups of 16 pixels.
  for (int Y = Rect.Top; Y < Rect.Bottom; ++Y) {
    const uint32_t* Row = ScanLine(Y);
    // A line of the cache holds 16 pixels.
    for (int X = Rect.Left & ~15; X < Rect.Right; X += 16) __builtin_prefetch(Row + X, 1);
  }
}

void TBitmap32::Fill(uint32_t Colour) {
  if (FPixels.empty()) return;
  if (FTracking.Area && Colour == 0) return FillBlack();
  if (FTracking.Area) {
    FTracking.Area->AddAll();
    for (size_t I = 0; I < FTracking.Ink.size(); ++I) {
      FTracking.Ink[I] = TileRect(I, FWidth, FHeight);
      // The fill covers all earlier pixels, so the signature is replaced and not mixed with the
      // old one.
      FTracking.Signature[I] = Signature(1, Colour);
    }
  }
  if (Colour == 0)
    std::memset(FPixels.data(), 0, FPixels.size() * sizeof(uint32_t));
  else
    std::fill(FPixels.begin(), FPixels.end(), Colour);
}

void TBitmap32::FillRect(TRect Rect, uint32_t Colour) {
  Rect.Left = std::max(Rect.Left, 0);
  Rect.Top = std::max(Rect.Top, 0);
  Rect.Right = std::min(Rect.Right, FWidth);
  Rect.Bottom = std::min(Rect.Bottom, FHeight);
  // The signature takes the clipped sides, so calls that differ only beyond the bitmap's edge
  // count as the same drawing.
  if (!Rect.Empty())
    Drawn(Rect, Signature(2, Rect.Left, Rect.Top, Rect.Right, Rect.Bottom, Colour));
  for (int Y = Rect.Top; Y < Rect.Bottom; ++Y)
    std::fill(ScanLine(Y) + Rect.Left, ScanLine(Y) + Rect.Right, Colour);
}

// Changes X, Y and SrcRect in place, moving both sides together so that each source pixel keeps
// its destination. They may be altered even when the result is false.
bool TBitmap32::Clip(int& X, int& Y, const TBitmap32& Source, TRect& SrcRect) const {
  // Against the source.
  if (SrcRect.Left < 0) {
    // Left is negative here, so X grows: a Left of -5 moves X from 20 to 25.
    X -= SrcRect.Left;
    SrcRect.Left = 0;
  }
  if (SrcRect.Top < 0) {
    Y -= SrcRect.Top;
    SrcRect.Top = 0;
  }
  SrcRect.Right = std::min(SrcRect.Right, Source.FWidth);
  SrcRect.Bottom = std::min(SrcRect.Bottom, Source.FHeight);
  // Against the destination.
  if (X < 0) {
    // An X of -10 moves Left from 0 to 10, dropping the 10 columns that would fall outside.
    SrcRect.Left -= X;
    X = 0;
  }
  if (Y < 0) {
    SrcRect.Top -= Y;
    Y = 0;
  }
  // Comes last because it needs the final Left and X. With a width of 100, X at 80 and Left at 0,
  // Right is at most 20.
  SrcRect.Right = std::min(SrcRect.Right, SrcRect.Left + (FWidth - X));
  SrcRect.Bottom = std::min(SrcRect.Bottom, SrcRect.Top + (FHeight - Y));
  return !SrcRect.Empty();
}

void TBitmap32::Draw(int X, int Y, const TBitmap32& Source, TRect SrcRect) {
  if (!Clip(X, Y, Source, SrcRect)) return;
  Drawn({X, Y, X + SrcRect.Width(), Y + SrcRect.Height()}, CopySignature(3, X, Y, Source, SrcRect));
  const size_t Bytes = size_t(SrcRect.Width()) * sizeof(uint32_t);
  // Goes row by row, as the two bitmaps may differ in width.
  for (int Row = 0; Row < SrcRect.Height(); ++Row)
    std::memmove(ScanLine(Y + Row) + X, Source.ScanLine(SrcRect.Top + Row) + SrcRect.Left, Bytes);
}

// The key test masks off the top byte, so 0xFF000000 is left out like 0. The whole clipped
// rectangle is still recorded as drawn, skipped pixels included.
void TBitmap32::DrawKeyed(int X, int Y, const TBitmap32& Source, TRect SrcRect) {
  if (!Clip(X, Y, Source, SrcRect)) return;
  Drawn({X, Y, X + SrcRect.Width(), Y + SrcRect.Height()}, CopySignature(4, X, Y, Source, SrcRect));
  const int W = SrcRect.Width();
  for (int Row = 0; Row < SrcRect.Height(); ++Row) {
    const uint32_t* S = Source.ScanLine(SrcRect.Top + Row) + SrcRect.Left;
    uint32_t* D = ScanLine(Y + Row) + X;
    // A select rather than a conditional store, so the loop vectorises.
    for (int I = 0; I < W; ++I) D[I] = (S[I] & 0xFFFFFF) ? S[I] : D[I];
  }
}

void TBitmap32::DrawBlendKeyed(int X, int Y, const TBitmap32& Source, TRect SrcRect,
                               uint8_t Opacity) {
  if (!Clip(X, Y, Source, SrcRect)) return;
  Drawn({X, Y, X + SrcRect.Width(), Y + SrcRect.Height()},
        CopySignature(5, X, Y, Source, SrcRect, Opacity));
  // The two weights add up to 255, so V is at most 255 * 255 and the division below stays within
  // its range.
  const uint32_t A = Opacity, NA = 255 - Opacity;
  const int W = SrcRect.Width();
  for (int Row = 0; Row < SrcRect.Height(); ++Row) {
    const uint32_t* S = Source.ScanLine(SrcRect.Top + Row) + SrcRect.Left;
    uint32_t* D = ScanLine(Y + Row) + X;
    for (int I = 0; I < W; ++I) {
      const uint32_t Src = S[I];
      if (!(Src & 0xFFFFFF)) continue;
      const uint32_t Dst = D[I];
      uint32_t Out = 0;
      // Blue, green and red are blended in turn; the top byte of the result stays 0.
      for (int Shift = 0; Shift <= 16; Shift += 8) {
        const uint32_t V = ((Src >> Shift) & 0xFF) * A + ((Dst >> Shift) & 0xFF) * NA;
        // For a source of 200, a destination of 100 and an opacity of 128, V is 38300, and (38300
        // + 1 + 149) >> 8 is 150. A plain V >> 8 would give 149.
        Out |= ((V + 1 + (V >> 8)) >> 8) << Shift;  // V / 255 for V <= 255 * 255
      }
      D[I] = Out;
    }
  }
}

}  // namespace platform
