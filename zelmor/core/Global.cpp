#include "zelmor/core/Global.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace zelmor {

TSSMode DecideMode(const std::string& FirstArgument) {
  std::string Arg = FirstArgument;
  for (char& C : Arg) C = char(std::toupper(static_cast<unsigned char>(C)));
  auto Matches = [&Arg](char Letter) {
    const std::string Slash{'/', Letter}, Dash{'-', Letter};
    return Arg.compare(0, 2, Slash) == 0 || Arg.compare(0, 2, Dash) == 0 ||
           (!Arg.empty() && Arg[0] == Letter);
  };
  if (Matches('A')) return ssSetPwd;
  if (Matches('P')) return ssPreview;
  if (Matches('S')) return ssRun;
  if (Arg.empty() || Matches('C')) return ssConfig;
  return ssNone;
}

namespace {

using platform::TRect;

// The brightest heads carry a halo that also lightens their neighbours: the
// white circle blended at half opacity over 23 x 23 pixels centred on the cell.
constexpr int HALO_STYLE = 5;
constexpr int HALO_LEFT = -6, HALO_TOP = -4, HALO_SIZE = 23;
constexpr uint8_t HALO_OPACITY = 128;

TRect GlyphSource(int CharNum, int Style) {
  const int L = GLYPH_WIDTH * CharNum, T = GLYPH_HEIGHT * Style;
  return {L, T, L + GLYPH_WIDTH, T + GLYPH_HEIGHT};
}

bool HasHalo(const TCellLook& Look) {
  return Look.Style == HALO_STYLE;
}

// Narrows a copy of Src to (X, Y) to the part that falls inside Clip; false
// when nothing is left. Every copy works pixel by pixel, so drawing a copy
// in parts gives the pixels of drawing it whole.
bool ClipTo(const TRect& Clip, int& X, int& Y, TRect& Src) {
  const int Left = std::max(X, Clip.Left), Top = std::max(Y, Clip.Top);
  const int Right = std::min(X + Src.Width(), Clip.Right);
  const int Bottom = std::min(Y + Src.Height(), Clip.Bottom);
  if (Right <= Left || Bottom <= Top) return false;
  Src = {Src.Left + Left - X, Src.Top + Top - Y, Src.Left + Right - X, Src.Top + Bottom - Y};
  X = Left;
  Y = Top;
  return true;
}

// A glyph and its halo, drawn only where they fall inside Clip.
void DrawGlyphIn(TSceneHost& Host, const TRect& Clip, int CharNum, int X, int Y, int Style) {
  int DX = X, DY = Y;
  TRect Src = GlyphSource(CharNum, Style);
  if (ClipTo(Clip, DX, DY, Src)) Host.Surface.DrawKeyed(DX, DY, Host.GlyphSurface, Src);
  if (Style != HALO_STYLE) return;
  DX = X + HALO_LEFT;
  DY = Y + HALO_TOP;
  Src = {0, 0, HALO_SIZE, HALO_SIZE};
  if (ClipTo(Clip, DX, DY, Src))
    Host.Surface.DrawBlendKeyed(DX, DY, Host.WhiteCircleSurface, Src, HALO_OPACITY);
}

}  // namespace

void TSceneHost::ClearScreen() {
  FCellsKept = false;
  Surface.Fill(0);
}

void TSceneHost::DrawGlyph(int CharNum, int X, int Y, int Style) {
  FCellsKept = false;
  DrawGlyphIn(*this, Surface.ClientRect(), CharNum, X, Y, Style);
}

void TSceneHost::DrawAlpha(char Ch, int X, int Y) {
  FCellsKept = false;
  const int C = static_cast<unsigned char>(Ch);
  Surface.Draw(X, Y, AlphaSurface,
               {ALPHA_WIDTH * (C - 32), 0, ALPHA_WIDTH * (C - 31), ALPHA_HEIGHT});
}

void TSceneHost::DrawNum(char Ch, int X, int Y, bool HighLight) {
  FCellsKept = false;
  const int D = static_cast<unsigned char>(Ch) - '0';
  const platform::TRect Src = HighLight ? platform::TRect{20 * D, 21, 20 * D + 19, 39}
                                        : platform::TRect{20 * D, 0, 20 * D + 19, 19};
  Surface.Draw(X, Y, NumSurface, Src);
}

void TSceneHost::DrawSysFail(int X, int Y) {
  FCellsKept = false;
  Surface.Draw(X, Y, SysFailSurface, {0, 0, 239, 39});
}

void TSceneHost::DrawCells(const TCellLooks& Looks, int Width, int Height) {
  const int W = std::clamp(Width, 0, ZELMOR_WIDTH_MAX);
  const int H = std::clamp(Height, 0, ZELMOR_HEIGHT_MAX);
  if (!CellsKept(W, H)) {
    DrawCellsWhole(Looks, W, H);
    KeepCells(Looks, W, H);
    return;
  }
  MarkDirtyCells(Looks);
  for (int X = 0; X < W; ++X)
    for (int Y = 0; Y < H; ++Y) {
      if (!FDirty[CellIndex(X, Y)]) continue;
      // A run of dirty cells down the column is drawn in one go.
      int Last = Y;
      while (Last + 1 < H && FDirty[CellIndex(X, Last + 1)]) ++Last;
      RedrawCells(Looks, X, Y, Last);
      std::fill_n(FDirty.begin() + CellIndex(X, Y), Last - Y + 1, 0);
      Y = Last;
    }
}

void TSceneHost::DrawCellsWhole(const TCellLooks& Looks, int Width, int Height) {
  ClearScreen();
  for (int X = 0; X < Width; ++X)
    for (int Y = 0; Y < Height; ++Y) {
      const TCellLook& Look = Looks[X][Y];
      if (Look.Style != TCellLook::NO_STYLE)
        DrawGlyph(Look.CharNum, GLYPH_WIDTH * X, GLYPH_HEIGHT * Y, Look.Style);
    }
}

void TSceneHost::InvalidateCells(const TRect& Area) {
  if (!FCellsKept) return;
  // Without cells the whole surface is drawn again.
  if (FKeptWidth == 0 || FKeptHeight == 0) return InvalidateCells();
  const TRect Surf = Surface.ClientRect();
  const TRect A = Area.Intersected(Surf);
  if (A.Empty()) return;
  // Pixels beyond the grid belong to its last column or row.
  const int Left = std::min(A.Left / GLYPH_WIDTH, FKeptWidth - 1);
  const int Right = std::min((A.Right - 1) / GLYPH_WIDTH, FKeptWidth - 1);
  const int Top = std::min(A.Top / GLYPH_HEIGHT, FKeptHeight - 1);
  const int Bottom = std::min((A.Bottom - 1) / GLYPH_HEIGHT, FKeptHeight - 1);
  for (int X = Left; X <= Right; ++X)
    for (int Y = Top; Y <= Bottom; ++Y) FDirty[CellIndex(X, Y)] = 1;
}

bool TSceneHost::CellsKept(int Width, int Height) const {
  return FCellsKept && Width == FKeptWidth && Height == FKeptHeight &&
         Surface.Width() == FKeptSurfaceWidth && Surface.Height() == FKeptSurfaceHeight;
}

void TSceneHost::KeepCells(const TCellLooks& Looks, int Width, int Height) {
  FKeptWidth = Width;
  FKeptHeight = Height;
  FKeptSurfaceWidth = Surface.Width();
  FKeptSurfaceHeight = Surface.Height();
  FKept.resize(size_t(Width) * Height);
  FDirty.assign(FKept.size(), 0);
  for (int X = 0; X < Width; ++X)
    std::copy_n(Looks[X].begin(), Height, FKept.begin() + CellIndex(X, 0));
  FCellsKept = true;
}

// A cell is drawn again when its look changed, or when a neighbour changed
// whose halo, old or new, reaches into it.
void TSceneHost::MarkDirtyCells(const TCellLooks& Looks) {
  for (int X = 0; X < FKeptWidth; ++X)
    for (int Y = 0; Y < FKeptHeight; ++Y) {
      TCellLook& Kept = FKept[CellIndex(X, Y)];
      const TCellLook& Look = Looks[X][Y];
      if (Look == Kept) continue;
      const bool Halo = HasHalo(Look) || HasHalo(Kept);
      Kept = Look;
      if (!Halo) {
        FDirty[CellIndex(X, Y)] = 1;
        continue;
      }
      for (int NX = std::max(X - 1, 0); NX <= std::min(X + 1, FKeptWidth - 1); ++NX)
        for (int NY = std::max(Y - 1, 0); NY <= std::min(Y + 1, FKeptHeight - 1); ++NY)
          FDirty[CellIndex(NX, NY)] = 1;
    }
}

// The cells' area is cleared and given what the whole grid drawn in order
// puts there: a halo reaches no further than the next cell, so only the
// glyphs and halos of the cells and their neighbours, in grid order.
void TSceneHost::RedrawCells(const TCellLooks& Looks, int X, int Top, int Bottom) {
  const TRect Area = CellsArea(X, Top, Bottom);
  if (Area.Empty()) return;
  Surface.FillRect(Area, 0);
  for (int NX = std::max(X - 1, 0); NX <= std::min(X + 1, FKeptWidth - 1); ++NX)
    for (int NY = std::max(Top - 1, 0); NY <= std::min(Bottom + 1, FKeptHeight - 1); ++NY) {
      const TCellLook& Look = Looks[NX][NY];
      if (Look.Style != TCellLook::NO_STYLE)
        DrawGlyphIn(*this, Area, Look.CharNum, GLYPH_WIDTH * NX, GLYPH_HEIGHT * NY, Look.Style);
    }
}

// The pixels of cells Top to Bottom of column X; the last column and row
// also take the strip of the surface beyond the grid, where only their halos
// reach.
TRect TSceneHost::CellsArea(int X, int Top, int Bottom) const {
  TRect R{GLYPH_WIDTH * X, GLYPH_HEIGHT * Top, GLYPH_WIDTH * (X + 1), GLYPH_HEIGHT * (Bottom + 1)};
  if (X == FKeptWidth - 1) R.Right = std::max(R.Right, Surface.Width());
  if (Bottom == FKeptHeight - 1) R.Bottom = std::max(R.Bottom, Surface.Height());
  R.Right = std::min(R.Right, Surface.Width());
  R.Bottom = std::min(R.Bottom, Surface.Height());
  return R;
}

TFilterAction DeactivateAction(const platform::TMessage& Msg, platform::TPoint Crs) {
  using namespace platform;
  if (Msg.Kind == mkKeyDown && !Msg.SysKey) {
    if (Msg.Key == VK_INSERT) return faTogglePause;
    if (Msg.Key == VK_DELETE) return faOpenWindow;
    if (Msg.Key == VK_END) return faEndScene;
    return faClose;
  }
  if (Msg.Kind == mkMouseMove)
    return std::abs(Msg.X - Crs.X) > 200 || std::abs(Msg.Y - Crs.Y) > 200 ? faClose : faNone;
  if (Msg.Kind == mkActivate) return faClose;
  return faNone;
}

}  // namespace zelmor
