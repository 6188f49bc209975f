#include "platform/DeviceContext.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/Text.h"

namespace platform {

// A character drawn alone at a cell's top left corner: its advance and the
// coverage of its ink, 0 to 255 per pixel.
struct TGlyph {
  int Advance = 0;
  TRect Ink;  // relative to the cell's top left corner
  std::vector<uint8_t> Coverage;
  // False when the painter does something a coverage blend cannot copy
  // (colour fringes, gamma); strings with such a character take the
  // painter's path.
  bool Fit = false;
  bool Made = false;
};

namespace {

// Each channel of X times A / 255, rounded as the painter rounds it.
inline uint32_t ByteMul(uint32_t X, uint32_t A) {
  uint32_t T = (X & 0xFF00FF) * A;
  T = ((T + ((T >> 8) & 0xFF00FF) + 0x800080) >> 8) & 0xFF00FF;
  X = ((X >> 8) & 0xFF00FF) * A;
  X = (X + ((X >> 8) & 0xFF00FF) + 0x800080) & 0xFF00FF00;
  return X | T;
}

// The painter's blend of an opaque colour at a coverage value over a pixel:
// the colour and the pixel scaled apart, then added.
inline uint32_t Blend(uint32_t Colour, uint32_t Coverage, uint32_t Pixel) {
  return (ByteMul(Colour, Coverage) + ByteMul(Pixel, 255 - Coverage)) & 0xFFFFFF;
}

}  // namespace

class TGdiFont {
 public:
  explicit TGdiFont(const TLogFont& LogFont) : FLogFont(LogFont) {}

  // The system's face is made on first use: it may need the application
  // object, which plain bitmap work does not.
  const backend::TFontFace& Face() const {
    if (!FFace) {
      FFace = backend::CreateFontFace(FLogFont);
      FCacheable = FFace->LettersSideBySide();
    }
    return *FFace;
  }
  int Ascent() const { return Face().Ascent(); }
  int Height() const { return Face().Height(); }

  // The glyph of a printable Latin-1 character, made on first use; null for
  // every other character and for fonts whose strings are more than their
  // letters side by side: those take the painter's path.
  const TGlyph* Glyph(char32_t C) const {
    if (C < 0x20 || (C >= 0x7F && C < 0xA0) || C == 0xAD || C > 0xFF) return nullptr;
    Face();
    if (!FCacheable) return nullptr;
    TGlyph& G = FGlyphs[C];
    if (!G.Made) G = MakeGlyph(C);
    return &G;
  }

 private:
  // C drawn on Background in Colour, with its cell's top left corner at
  // (Pad, Pad).
  TBitmap32 Render(char32_t C, int Advance, int Pad, uint32_t Background, uint32_t Colour) const {
    TBitmap32 Image(Advance + 2 * Pad, Height() + 2 * Pad);
    Face().RenderLetter(C, Image, Pad, Background, Colour);
    return Image;
  }

  TGlyph MakeGlyph(char32_t C) const {
    TGlyph G;
    G.Made = true;
    G.Advance = Face().Advance(C);
    const int Pad = Height() + 2;
    const TBitmap32 White = Render(C, G.Advance, Pad, 0, 0xFFFFFF);
    int L = White.Width(), T = White.Height(), R = 0, B = 0;
    for (int Y = 0; Y < White.Height(); ++Y) {
      const uint32_t* Row = White.ScanLine(Y);
      for (int X = 0; X < White.Width(); ++X)
        if (Row[X] & 0xFFFFFF) {
          L = std::min(L, X), T = std::min(T, Y), R = std::max(R, X + 1), B = std::max(B, Y + 1);
        }
    }
    if (L >= R) {
      G.Fit = true;
      return G;
    }
    G.Ink = {L - Pad, T - Pad, R - Pad, B - Pad};
    G.Coverage.reserve(size_t(R - L) * (B - T));
    bool Grey = true;
    for (int Y = T; Y < B; ++Y) {
      const uint32_t* Row = White.ScanLine(Y);
      for (int X = L; X < R; ++X) {
        const uint32_t Red = (Row[X] >> 16) & 0xFF, Green = (Row[X] >> 8) & 0xFF,
                       Blue = Row[X] & 0xFF;
        Grey = Grey && Red == Green && Green == Blue;
        G.Coverage.push_back(uint8_t(Green));
      }
    }
    G.Fit = Grey && BlendsLikeThePainter(C, G, Pad);
    return G;
  }

  // Whether blending the coverage gives the painter's own pixels for an
  // uneven colour over an uneven background.
  bool BlendsLikeThePainter(char32_t C, const TGlyph& G, int Pad) const {
    const uint32_t Background = RGBPixel(40, 90, 200), Colour = RGBPixel(230, 20, 120);
    const TBitmap32 Painted = Render(C, G.Advance, Pad, Background, Colour);
    const int W = G.Ink.Width();
    for (int Y = 0; Y < Painted.Height(); ++Y) {
      const uint32_t* Row = Painted.ScanLine(Y);
      for (int X = 0; X < Painted.Width(); ++X) {
        const int IX = X - Pad - G.Ink.Left, IY = Y - Pad - G.Ink.Top;
        const bool Inside = IX >= 0 && IY >= 0 && IX < W && IY < G.Ink.Height();
        const uint32_t A = Inside ? G.Coverage[size_t(IY) * W + IX] : 0;
        if ((Row[X] & 0xFFFFFF) != Blend(Colour, A, Background)) return false;
      }
    }
    return true;
  }

  TLogFont FLogFont;
  mutable std::unique_ptr<backend::TFontFace> FFace;
  mutable bool FCacheable = false;
  mutable std::array<TGlyph, 256> FGlyphs;
};

class TGdiBrush {
 public:
  TGdiBrush(TBrushStyle Style, TColorRef Colour) : Style(Style), Colour(Colour) {}
  TBrushStyle Style;
  TColorRef Colour;
};

class TGdiPen {
 public:
  TGdiPen(TPenStyle Style, int Width, TColorRef Colour)
      : Style(Style), Width(Width), Colour(Colour) {}
  TPenStyle Style;
  int Width;
  TColorRef Colour;
};

HFONT CreateFontIndirect(const TLogFont& LogFont) {
  return std::make_shared<TGdiFont>(LogFont);
}
HBRUSH CreateSolidBrush(TColorRef Colour) {
  return std::make_shared<TGdiBrush>(bsSolid, Colour);
}
HBRUSH CreateHollowBrush() {
  return std::make_shared<TGdiBrush>(bsClear, 0);
}
HPEN CreatePen(TPenStyle Style, int Width, TColorRef Colour) {
  return std::make_shared<TGdiPen>(Style, Width, Colour);
}

int TDrawSurface::LogPixelsY() const {
  return backend::ScreenLogPixelsY();
}

namespace {

class TBitmapSurface final : public TDrawSurface {
 public:
  explicit TBitmapSurface(TBitmap32& Bitmap) : FBitmap(Bitmap) {}
  TBitmap32* Bitmap() override { return &FBitmap; }

 private:
  TBitmap32& FBitmap;
};

// Appends the parts of A outside B.
void Subtract(const TRect& A, const TRect& B, std::vector<TRect>& Out) {
  const TRect I = A.Intersected(B);
  if (I.Empty()) {
    Out.push_back(A);
    return;
  }
  if (A.Top < I.Top) Out.push_back({A.Left, A.Top, A.Right, I.Top});
  if (I.Bottom < A.Bottom) Out.push_back({A.Left, I.Bottom, A.Right, A.Bottom});
  if (A.Left < I.Left) Out.push_back({A.Left, I.Top, I.Left, I.Bottom});
  if (I.Right < A.Right) Out.push_back({I.Right, I.Top, A.Right, I.Bottom});
}

TRect Normalised(int Left, int Top, int Right, int Bottom) {
  return {std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right),
          std::max(Top, Bottom)};
}

// Columns Left to Right, Right excluded.
struct TSpan {
  int Left = 0, Right = 0;
  bool Empty() const { return Right <= Left; }
};

// The pixels of one row whose centres lie in an axis-aligned ellipse, on its
// edge included or not. Lengths are counted in half pixels, so that centres
// and semi-axes are whole numbers and every test is exact: pixel X has its
// centre at 2X + 1, the ellipse its centre at (SX, SY) and the semi-axes A
// and B. Rows are asked for in order; the half width of each row is found
// from the last one's, so a whole ellipse costs time in proportion to its
// outline.
class TEllipseSpans {
 public:
  TEllipseSpans(int SX, int SY, int A, int B, bool Edge)
      : FSX(SX), FSY(SY), FA(A), FB(B), FEdge(Edge), FAB(TWide(A) * A * B * B) {}

  // The rows any of its pixels can lie in.
  int FirstRow() const { return CeilHalf(FSY - FB - 1); }
  int EndRow() const { return FloorHalf(FSY + FB - 1) + 1; }
  TRect Box() const {
    return {CeilHalf(FSX - FA - 1), FirstRow(), FloorHalf(FSX + FA - 1) + 1, EndRow()};
  }

  TSpan Row(int Y) {
    if (FA <= 0 || FB <= 0) return {};
    const int64_t DY = int64_t(2) * Y + 1 - FSY;
    if (FH < 0) FH = int64_t(double(FA) * std::sqrt(std::max(0.0, 1 - double(DY * DY) / FB / FB)));
    while (Fits(FH + 1, DY)) ++FH;
    while (FH >= 0 && !Fits(FH, DY)) --FH;
    if (FH < 0) {
      FH = 0;
      return {};
    }
    return {CeilHalf(FSX - FH - 1), FloorHalf(FSX + FH - 1) + 1};
  }

 private:
  __extension__ typedef __int128 TWide;
  static int FloorHalf(int64_t N) { return int(N >> 1); }
  static int CeilHalf(int64_t N) { return int((N + 1) >> 1); }

  // Whether a centre H half pixels beside the middle of a row DY half pixels
  // from the middle lies in the ellipse.
  bool Fits(int64_t H, int64_t DY) const {
    const TWide Left = TWide(H) * H * FB * FB + TWide(DY) * DY * FA * FA;
    return FEdge ? Left <= FAB : Left < FAB;
  }

  int FSX, FSY, FA, FB;
  bool FEdge;
  TWide FAB;
  int64_t FH = -1;
};

}  // namespace

struct TDeviceContext::TImpl {
  std::shared_ptr<TDrawSurface> Surface;
  HFONT Font;
  HBRUSH Brush;
  HPEN Pen;
  TColorRef TextColour = RGB(0, 0, 0);
  TColorRef BkColour = RGB(255, 255, 255);
  TBkMode BkMode = bkOpaque;
  std::vector<TRect> Excluded;
  // The surface minus the excluded rectangles, as disjoint rectangles; made
  // again only when the clip or the surface changes.
  std::vector<TRect> Parts, Scratch;
  const TBitmap32* PartsOf = nullptr;
  int PartsWidth = -1, PartsHeight = -1;
  bool PartsStale = true;
  // Holds the source of a copy within one bitmap.
  TBitmap32 BlitCopy;

  TImpl(std::shared_ptr<TDrawSurface> S) : Surface(std::move(S)) {
    Font = CreateFontIndirect({-13, FW_BOLD, false, false, false, ""});
    Brush = CreateSolidBrush(RGB(255, 255, 255));
    Pen = CreatePen(psSolid, 1, RGB(0, 0, 0));
  }

  TBitmap32* Bits() const { return Surface->Bitmap(); }

  // The parts of the surface that may be drawn on.
  const std::vector<TRect>& Visible() {
    const TBitmap32* B = Bits();
    if (!B) {
      Parts.clear();
      PartsStale = true;
      return Parts;
    }
    if (PartsStale || B != PartsOf || B->Width() != PartsWidth || B->Height() != PartsHeight) {
      PartsOf = B;
      PartsWidth = B->Width();
      PartsHeight = B->Height();
      PartsStale = false;
      Parts.clear();
      if (!B->Empty()) Parts.push_back(B->ClientRect());
      for (const TRect& X : Excluded) {
        Scratch.clear();
        for (const TRect& P : Parts) Subtract(P, X, Scratch);
        Parts.swap(Scratch);
      }
    }
    return Parts;
  }

  // Calls Draw with each visible piece of Area.
  template <class TDraw>
  void ForVisible(const TRect& Area, TDraw&& Draw) {
    if (Area.Empty()) return;
    for (const TRect& P : Visible()) {
      const TRect I = P.Intersected(Area);
      if (!I.Empty()) Draw(I);
    }
  }

  void Fill(const TRect& Area, TColorRef Colour) {
    TBitmap32* B = Bits();
    if (!B) return;
    const uint32_t Pixel = ColorRefToPixel(Colour);
    ForVisible(Area, [&](const TRect& P) { B->FillRect(P, Pixel); });
  }

  void Changed(const TRect& Area) {
    const TBitmap32* B = Bits();
    if (!B) return;
    const TRect R = Area.Intersected(B->ClientRect());
    if (!R.Empty()) Surface->Changed(R);
  }

  // Painters write an opaque alpha byte; the bitmaps keep it zero so that
  // pure black stays the colour key.
  void ClearAlpha(const TRect& Area) {
    TBitmap32* B = Bits();
    if (!B) return;
    const TRect R = Area.Intersected(B->ClientRect());
    if (R.Empty()) return;
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
      uint32_t* Row = B->ScanLine(Y);
      for (int X = R.Left; X < R.Right; ++X) Row[X] &= 0x00FFFFFF;
    }
  }

  // The glyphs of Text, one by one; false (after calling Each for some) when
  // a character has none, and the painter has to draw the string.
  template <class TEach>
  bool ForGlyphs(std::string_view Text, TEach&& Each) const {
    const TGdiFont& F = *Font;
    for (size_t I = 0; I < Text.size(); ++I) {
      char32_t C = uint8_t(Text[I]);
      if (C >= 0x80) {
        // Two-byte sequences up to U+00FF; anything longer goes to the painter.
        if ((C != 0xC2 && C != 0xC3) || I + 1 >= Text.size() ||
            (uint8_t(Text[I + 1]) & 0xC0) != 0x80)
          return false;
        C = ((C & 0x1F) << 6) | (uint8_t(Text[++I]) & 0x3F);
      }
      const TGlyph* G = F.Glyph(C);
      if (!G || !G->Fit) return false;
      Each(*G);
    }
    return true;
  }

  void BlendGlyph(const TGlyph& G, int X, int Y, uint32_t Colour) {
    TBitmap32* B = Bits();
    const TRect Ink = {X + G.Ink.Left, Y + G.Ink.Top, X + G.Ink.Right, Y + G.Ink.Bottom};
    const int W = G.Ink.Width();
    ForVisible(Ink, [&](const TRect& P) {
      for (int Row = P.Top; Row < P.Bottom; ++Row) {
        const uint8_t* Cover = G.Coverage.data() + size_t(Row - Ink.Top) * W;
        uint32_t* D = B->ScanLine(Row);
        for (int Col = P.Left; Col < P.Right; ++Col) {
          const uint32_t A = Cover[Col - Ink.Left];
          if (A == 255)
            D[Col] = Colour;
          else if (A)
            D[Col] = Blend(Colour, A, D[Col]);
        }
      }
    });
  }

  // Text from the glyph cache; false when the painter has to draw it.
  bool CachedTextOut(int X, int Y, std::string_view Text) {
    int Width = 0;
    if (!ForGlyphs(Text, [&](const TGlyph& G) { Width += G.Advance; })) return false;
    const int Height = Font->Height();
    TRect Touched = {X, Y, X + Width, Y + Height};
    if (BkMode == bkOpaque) Fill(Touched, BkColour);
    const uint32_t Colour = ColorRefToPixel(TextColour);
    int PenX = X;
    ForGlyphs(Text, [&](const TGlyph& G) {
      if (!G.Ink.Empty()) {
        BlendGlyph(G, PenX, Y, Colour);
        Touched = Touched.United(
            {PenX + G.Ink.Left, Y + G.Ink.Top, PenX + G.Ink.Right, Y + G.Ink.Bottom});
      }
      PenX += G.Advance;
    });
    Changed(Touched);
    return true;
  }

  void PaintedTextOut(int X, int Y, std::string_view Bytes) {
    const std::string Text = ShownText(Bytes);
    const backend::TFontFace& Face = Font->Face();
    Face.PaintText(*Bits(), Excluded, X, Y, Text, TextColour, BkMode == bkOpaque, BkColour);
    // Ink may overhang the cell a little on either side.
    const int W = Face.TextWidth(Text), H = Face.Height();
    const TRect Touched = {X - H, Y - 2, X + W + H, Y + H + 2};
    ClearAlpha(Touched);
    Changed(Touched);
  }
};

TDeviceContext::TDeviceContext(TBitmap32& Bitmap)
    : FImpl(std::make_unique<TImpl>(std::make_shared<TBitmapSurface>(Bitmap))) {}

TDeviceContext::TDeviceContext(std::shared_ptr<TDrawSurface> Surface)
    : FImpl(std::make_unique<TImpl>(std::move(Surface))) {}

TDeviceContext::~TDeviceContext() = default;

HFONT TDeviceContext::SelectObject(HFONT Font) {
  HFONT Old = FImpl->Font;
  if (Font) FImpl->Font = std::move(Font);
  return Old;
}

HBRUSH TDeviceContext::SelectObject(HBRUSH Brush) {
  HBRUSH Old = FImpl->Brush;
  if (Brush) FImpl->Brush = std::move(Brush);
  return Old;
}

HPEN TDeviceContext::SelectObject(HPEN Pen) {
  HPEN Old = FImpl->Pen;
  if (Pen) FImpl->Pen = std::move(Pen);
  return Old;
}

HFONT TDeviceContext::Font() const {
  return FImpl->Font;
}
HBRUSH TDeviceContext::Brush() const {
  return FImpl->Brush;
}
HPEN TDeviceContext::Pen() const {
  return FImpl->Pen;
}

TColorRef TDeviceContext::SetTextColor(TColorRef Colour) {
  return std::exchange(FImpl->TextColour, Colour & 0xFFFFFF);
}
TColorRef TDeviceContext::SetBkColor(TColorRef Colour) {
  return std::exchange(FImpl->BkColour, Colour & 0xFFFFFF);
}
TBkMode TDeviceContext::SetBkMode(TBkMode Mode) {
  return std::exchange(FImpl->BkMode, Mode);
}
TColorRef TDeviceContext::TextColor() const {
  return FImpl->TextColour;
}
TColorRef TDeviceContext::BkColor() const {
  return FImpl->BkColour;
}
TBkMode TDeviceContext::BkMode() const {
  return FImpl->BkMode;
}

void TDeviceContext::ExcludeClipRect(const TRect& Rect) {
  const TRect R = Normalised(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  if (R.Empty()) return;
  FImpl->Excluded.push_back(R);
  FImpl->PartsStale = true;
}

void TDeviceContext::ResetClip() {
  FImpl->Excluded.clear();
  FImpl->PartsStale = true;
}

int TDeviceContext::BitsPerPixel() const {
  return FImpl->Surface->BitsPerPixel();
}
int TDeviceContext::LogPixelsY() const {
  return FImpl->Surface->LogPixelsY();
}
int TDeviceContext::Width() const {
  const TBitmap32* B = FImpl->Bits();
  return B ? B->Width() : 0;
}
int TDeviceContext::Height() const {
  const TBitmap32* B = FImpl->Bits();
  return B ? B->Height() : 0;
}

TSize TDeviceContext::GetTextExtent(std::string_view Text) const {
  const TGdiFont& F = *FImpl->Font;
  int Width = 0;
  if (FImpl->ForGlyphs(Text, [&](const TGlyph& G) { Width += G.Advance; }))
    return {Width, F.Height()};
  return {F.Face().TextWidth(ShownText(Text)), F.Height()};
}

void TDeviceContext::TextOut(int X, int Y, std::string_view Text) {
  TBitmap32* B = FImpl->Bits();
  if (!B || B->Empty() || Text.empty()) return;
  if (!FImpl->CachedTextOut(X, Y, Text)) FImpl->PaintedTextOut(X, Y, Text);
}

void TDeviceContext::Rectangle(int Left, int Top, int Right, int Bottom) {
  const TRect R = Normalised(Left, Top, Right, Bottom);
  const TGdiPen& Pen = *FImpl->Pen;
  const TGdiBrush& Brush = *FImpl->Brush;
  if (Pen.Style == psClear) {
    // Without an outline the rectangle is one pixel smaller.
    if (Brush.Style == bsSolid)
      FImpl->Fill({R.Left, R.Top, R.Right - 1, R.Bottom - 1}, Brush.Colour);
    FImpl->Changed(R);
    return;
  }
  if (Brush.Style == bsSolid)
    FImpl->Fill({R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1}, Brush.Colour);
  // The outline runs along the edge pixels; a wider pen is centred on it.
  const int W = std::max(1, Pen.Width);
  const int Out = (W - 1) / 2;
  const int In = W / 2;
  const TRect Outer = {R.Left - Out, R.Top - Out, R.Right + Out, R.Bottom + Out};
  const TRect Inner = {R.Left + 1 + In, R.Top + 1 + In, R.Right - 1 - In, R.Bottom - 1 - In};
  if (Inner.Empty()) {
    FImpl->Fill(Outer, Pen.Colour);
  } else {
    std::vector<TRect> Band;
    Subtract(Outer, Inner, Band);
    for (const TRect& Part : Band) FImpl->Fill(Part, Pen.Colour);
  }
  FImpl->Changed(Outer);
}

void TDeviceContext::Ellipse(int Left, int Top, int Right, int Bottom) {
  TBitmap32* B = FImpl->Bits();
  if (!B || B->Empty()) return;
  const TRect R = Normalised(Left, Top, Right, Bottom);
  const TGdiPen& Pen = *FImpl->Pen;
  const TGdiBrush& Brush = *FImpl->Brush;
  const int W = Pen.Style == psClear ? 0 : std::max(1, Pen.Width);
  // The outline runs through the centres of the box's first and last
  // columns and rows, the pen centred on it: a pixel belongs to the outline
  // when its centre lies between the two ellipses half a pen width outside
  // and inside that line, to the inside when it lies within the inner one.
  // Rings whose lines are closer than a pen width thus tile without gaps.
  const int SX = R.Left + R.Right, SY = R.Top + R.Bottom;
  const int AX = std::max(0, R.Width() - 1), AY = std::max(0, R.Height() - 1);
  TEllipseSpans Outer(SX, SY, AX + W, AY + W, true);
  TEllipseSpans Inner(SX, SY, AX - W, AY - W, false);
  const uint32_t PenPixel = ColorRefToPixel(Pen.Colour);
  const uint32_t BrushPixel = ColorRefToPixel(Brush.Colour);
  const std::vector<TRect>& Parts = FImpl->Visible();
  const auto FillSpan = [&](int Y, TSpan Span, uint32_t Pixel) {
    if (Span.Empty()) return;
    uint32_t* Row = B->ScanLine(Y);
    for (const TRect& P : Parts)
      if (Y >= P.Top && Y < P.Bottom) {
        const int L = std::max(Span.Left, P.Left), R = std::min(Span.Right, P.Right);
        if (L < R) std::fill(Row + L, Row + R, Pixel);
      }
  };
  const int First = std::max(0, Outer.FirstRow()), End = std::min(B->Height(), Outer.EndRow());
  for (int Y = First; Y < End; ++Y) {
    const TSpan O = Outer.Row(Y);
    if (O.Empty()) continue;
    const TSpan I = W == 0 ? O : Inner.Row(Y);
    if (W > 0) {
      if (I.Empty()) {
        FillSpan(Y, O, PenPixel);
      } else {
        FillSpan(Y, {O.Left, I.Left}, PenPixel);
        FillSpan(Y, {I.Right, O.Right}, PenPixel);
      }
    }
    if (Brush.Style == bsSolid) FillSpan(Y, I, BrushPixel);
  }
  FImpl->Changed(Outer.Box());
}

void TDeviceContext::BitBlt(int X, int Y, int Width, int Height, const TDeviceContext& Source,
                            int SrcX, int SrcY) {
  const TBitmap32* Src = Source.FImpl->Bits();
  if (Src) BitBlt(X, Y, Width, Height, *Src, SrcX, SrcY);
}

namespace {

constexpr int PREFETCH_ROWS = 8;

// Copies Area from where it lies offset by (Dx, Dy) within one bitmap. Rows
// are taken in the order that reads each before it is overwritten; within a
// row memmove does the same. A block moved straight up or down copies rows
// that never overlap, in a loop rather than a call a row: such blocks are
// often a glyph wide and hundreds of rows tall.
void MoveWithin(TBitmap32& B, const TRect& Area, int Dx, int Dy) {
  if (Area.Empty()) return;
  const int Width = Area.Width();
  // Each row of a narrow block lies on pages of its own, where the processor
  // does not fetch ahead by itself: the rows a few steps on are asked for.
  const int Ahead = Dy < 0 ? -PREFETCH_ROWS : PREFETCH_ROWS;
  const auto Move = [&](int Row) {
    uint32_t* D = B.ScanLine(Row) + Area.Left;
    const uint32_t* S = B.ScanLine(Row + Dy) + Area.Left + Dx;
    if (Row + Ahead >= Area.Top && Row + Ahead < Area.Bottom) {
      __builtin_prefetch(S + ptrdiff_t(Ahead) * B.Width());
      __builtin_prefetch(D + ptrdiff_t(Ahead) * B.Width(), 1);
    }
    if (Dx != 0 || Dy == 0) {
      std::memmove(D, S, size_t(Width) * 4);
    } else {
      uint32_t* __restrict To = D;
      const uint32_t* __restrict From = S;
      for (int I = 0; I < Width; ++I) To[I] = From[I];
    }
  };
  if (Dy < 0) {
    for (int Row = Area.Bottom - 1; Row >= Area.Top; --Row) Move(Row);
  } else {
    for (int Row = Area.Top; Row < Area.Bottom; ++Row) Move(Row);
  }
}

}  // namespace

void TDeviceContext::BitBlt(int X, int Y, int Width, int Height, const TBitmap32& Source, int SrcX,
                            int SrcY) {
  TBitmap32* Dst = FImpl->Bits();
  if (!Dst || Width <= 0 || Height <= 0) return;
  // Clip the block against the source; the destination clip comes below.
  if (SrcX < 0) {
    X -= SrcX;
    Width += SrcX;
    SrcX = 0;
  }
  if (SrcY < 0) {
    Y -= SrcY;
    Height += SrcY;
    SrcY = 0;
  }
  Width = std::min(Width, Source.Width() - SrcX);
  Height = std::min(Height, Source.Height() - SrcY);
  if (Width <= 0 || Height <= 0) return;
  const TRect Target = {X, Y, X + Width, Y + Height};
  if (Target.Intersected(Dst->ClientRect()).Empty()) return;

  if (const std::vector<TRect>& Parts = FImpl->Visible(); &Source == Dst && Parts.size() == 1) {
    MoveWithin(*Dst, Parts[0].Intersected(Target), SrcX - X, SrcY - Y);
    FImpl->Changed(Target);
    return;
  }
  // A block copied within one bitmap in several visible parts is read whole
  // before anything is written, so overlapping parts cannot smear.
  const TBitmap32* From = &Source;
  int FromX = SrcX, FromY = SrcY;
  if (&Source == Dst) {
    TBitmap32& Copy = FImpl->BlitCopy;
    Copy.SetSize(Width, Height);
    Copy.Draw(0, 0, Source, {SrcX, SrcY, SrcX + Width, SrcY + Height});
    From = &Copy;
    FromX = 0;
    FromY = 0;
  }
  FImpl->ForVisible(Target, [&](const TRect& P) {
    const size_t Bytes = size_t(P.Width()) * 4;
    const uint32_t* S = From->ScanLine(FromY + P.Top - Y) + FromX + (P.Left - X);
    uint32_t* D = Dst->ScanLine(P.Top) + P.Left;
    for (int Row = P.Top; Row < P.Bottom; ++Row, S += From->Width(), D += Dst->Width())
      std::memcpy(D, S, Bytes);
  });
  FImpl->Changed(Target);
}

void TDeviceContext::Prefetch(const TRect& Area) const {
  if (const TBitmap32* B = FImpl->Bits()) B->Prefetch(Area);
}

TColorRef TDeviceContext::GetPixel(int X, int Y) const {
  const TBitmap32* B = FImpl->Bits();
  if (!B) return CLR_INVALID;
  for (const TRect& P : FImpl->Visible())
    if (P.Contains(X, Y)) return PixelToColorRef(B->Pixel(X, Y));
  return CLR_INVALID;
}

void TDeviceContext::Flush() {
  FlushScreen();
}

}  // namespace platform
