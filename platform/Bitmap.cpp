#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/ChangedArea.h"

namespace platform {

void TBitmap32::SetSize(int Width, int Height) {
  FWidth = std::max(0, Width);
  FHeight = std::max(0, Height);
  FPixels.assign(size_t(FWidth) * FHeight, 0);
  if (TChangedArea* Area = FTracking.Area) {
    TrackChanges(nullptr);
    TrackChanges(Area);
  }
}

void TBitmap32::TrackChanges(TChangedArea* Area) {
  FTracking.Area = Area;
  FTracking.Ink.clear();
  if (!Area) return;
  Area->SetSize(FWidth, FHeight);
  Area->AddAll();
  const int Tile = TChangedArea::TILE;
  FTracking.Ink.assign(size_t((FWidth + Tile - 1) / Tile) * ((FHeight + Tile - 1) / Tile), 1);
}

void TBitmap32::Changed(const TRect& Area) {
  if (!FTracking.Area) return;
  Drawn({std::max(Area.Left, 0), std::max(Area.Top, 0), std::min(Area.Right, FWidth),
         std::min(Area.Bottom, FHeight)});
}

void TBitmap32::Drawn(const TRect& Area) {
  if (!FTracking.Area || Area.Empty()) return;
  FTracking.Area->Add(Area);
  const int Tile = TChangedArea::TILE, Columns = (FWidth + Tile - 1) / Tile;
  for (int Row = Area.Top / Tile; Row <= (Area.Bottom - 1) / Tile; ++Row)
    for (int Column = Area.Left / Tile; Column <= (Area.Right - 1) / Tile; ++Column)
      FTracking.Ink[size_t(Row) * Columns + Column] = 1;
}

void TBitmap32::FillBlack() {
  const int Tile = TChangedArea::TILE, Columns = (FWidth + Tile - 1) / Tile;
  for (size_t I = 0; I < FTracking.Ink.size(); ++I) {
    if (!FTracking.Ink[I]) continue;
    FTracking.Ink[I] = 0;
    const int L = int(I % Columns) * Tile, T = int(I / Columns) * Tile;
    const TRect R{L, T, std::min(L + Tile, FWidth), std::min(T + Tile, FHeight)};
    for (int Y = R.Top; Y < R.Bottom; ++Y) std::fill(ScanLine(Y) + L, ScanLine(Y) + R.Right, 0u);
    FTracking.Area->Add(R);
  }
}

void TBitmap32::Fill(uint32_t Colour) {
  if (FPixels.empty()) return;
  if (FTracking.Area && Colour == 0) return FillBlack();
  Drawn(ClientRect());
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
  Drawn(Rect);
  for (int Y = Rect.Top; Y < Rect.Bottom; ++Y)
    std::fill(ScanLine(Y) + Rect.Left, ScanLine(Y) + Rect.Right, Colour);
}

bool TBitmap32::Clip(int& X, int& Y, const TBitmap32& Source, TRect& SrcRect) const {
  // Against the source.
  if (SrcRect.Left < 0) {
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
    SrcRect.Left -= X;
    X = 0;
  }
  if (Y < 0) {
    SrcRect.Top -= Y;
    Y = 0;
  }
  SrcRect.Right = std::min(SrcRect.Right, SrcRect.Left + (FWidth - X));
  SrcRect.Bottom = std::min(SrcRect.Bottom, SrcRect.Top + (FHeight - Y));
  return !SrcRect.Empty();
}

void TBitmap32::Draw(int X, int Y, const TBitmap32& Source, TRect SrcRect) {
  if (!Clip(X, Y, Source, SrcRect)) return;
  Drawn({X, Y, X + SrcRect.Width(), Y + SrcRect.Height()});
  const size_t Bytes = size_t(SrcRect.Width()) * sizeof(uint32_t);
  for (int Row = 0; Row < SrcRect.Height(); ++Row)
    std::memmove(ScanLine(Y + Row) + X, Source.ScanLine(SrcRect.Top + Row) + SrcRect.Left, Bytes);
}

void TBitmap32::DrawKeyed(int X, int Y, const TBitmap32& Source, TRect SrcRect) {
  if (!Clip(X, Y, Source, SrcRect)) return;
  Drawn({X, Y, X + SrcRect.Width(), Y + SrcRect.Height()});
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
  Drawn({X, Y, X + SrcRect.Width(), Y + SrcRect.Height()});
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
      for (int Shift = 0; Shift <= 16; Shift += 8) {
        const uint32_t V = ((Src >> Shift) & 0xFF) * A + ((Dst >> Shift) & 0xFF) * NA;
        Out |= ((V + 1 + (V >> 8)) >> 8) << Shift;  // V / 255 for V <= 255 * 255
      }
      D[I] = Out;
    }
  }
}

}  // namespace platform
