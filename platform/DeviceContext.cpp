#include "platform/DeviceContext.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/Clock.h"

namespace platform {

class TGdiFont {
 public:
  explicit TGdiFont(const TLogFont& LogFont) : FLogFont(LogFont) {}
  const TLogFont& LogFont() const { return FLogFont; }

  // The toolkit font is made on first use: it needs the application object,
  // which plain bitmap work does not.
  const QFont& Font() const {
    if (!FFont) FFont = Resolve();
    return *FFont;
  }

 private:
  QFont Resolve() const {
    QFont F;
    if (!FLogFont.FaceName.empty()) F.setFamily(QString::fromStdString(FLogFont.FaceName));
    const QString Face = QString::fromStdString(FLogFont.FaceName);
    if (Face.contains("Courier", Qt::CaseInsensitive) || Face.contains("Mono", Qt::CaseInsensitive))
      F.setStyleHint(QFont::TypeWriter);
    F.setWeight(
        QFont::Weight(std::clamp(FLogFont.Weight <= 0 ? FW_NORMAL : FLogFont.Weight, 1, 1000)));
    F.setItalic(FLogFont.Italic);
    F.setUnderline(FLogFont.Underline);
    F.setStrikeOut(FLogFont.StrikeOut);
    F.setKerning(false);
    F.setHintingPreference(QFont::PreferFullHinting);
    if (FLogFont.Height < 0) {
      F.setPixelSize(-FLogFont.Height);
    } else if (FLogFont.Height > 0) {
      // A cell height: scale a reference size by the face's cell-to-em ratio.
      const int Reference = 100;
      F.setPixelSize(Reference);
      const int Cell = QFontMetrics(F).height();
      F.setPixelSize(std::max(1, int(std::lround(double(FLogFont.Height) * Reference / Cell))));
    } else {
      F.setPixelSize(16);
    }
    return F;
  }

  TLogFont FLogFont;
  mutable std::optional<QFont> FFont;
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
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
      return int(std::lround(Screen->logicalDotsPerInchY()));
  return 96;
}

void GdiFlush() {
  FlushScreen();
}

namespace {

class TBitmapSurface final : public TDrawSurface {
 public:
  explicit TBitmapSurface(TBitmap32& Bitmap) : FBitmap(Bitmap) {}
  TBitmap32* Bitmap() override { return &FBitmap; }

 private:
  TBitmap32& FBitmap;
};

TRect Intersect(const TRect& A, const TRect& B) {
  return {std::max(A.Left, B.Left), std::max(A.Top, B.Top), std::min(A.Right, B.Right),
          std::min(A.Bottom, B.Bottom)};
}

// Appends the parts of A outside B.
void Subtract(const TRect& A, const TRect& B, std::vector<TRect>& Out) {
  const TRect I = Intersect(A, B);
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

TRect Inflated(const TRect& R, int D) {
  return {R.Left - D, R.Top - D, R.Right + D, R.Bottom + D};
}

// The toolkit's painter over a bitmap's pixels, in place.
QImage Wrap(TBitmap32& Bitmap) {
  return QImage(reinterpret_cast<uchar*>(Bitmap.Bits()), Bitmap.Width(), Bitmap.Height(),
                Bitmap.Width() * 4, QImage::Format_RGB32);
}

QColor ToQColor(TColorRef C) {
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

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

  TImpl(std::shared_ptr<TDrawSurface> S) : Surface(std::move(S)) {
    Font = CreateFontIndirect({-13, FW_BOLD, false, false, false, ""});
    Brush = CreateSolidBrush(RGB(255, 255, 255));
    Pen = CreatePen(psSolid, 1, RGB(0, 0, 0));
  }

  TBitmap32* Bits() const { return Surface->Bitmap(); }

  // The parts of Area that may be drawn on.
  std::vector<TRect> Visible(const TRect& Area) const {
    std::vector<TRect> Parts;
    const TBitmap32* B = Bits();
    if (!B) return Parts;
    const TRect First = Intersect(Area, B->ClientRect());
    if (First.Empty()) return Parts;
    Parts.push_back(First);
    for (const TRect& X : Excluded) {
      std::vector<TRect> Next;
      for (const TRect& P : Parts) Subtract(P, X, Next);
      Parts.swap(Next);
    }
    return Parts;
  }

  void Fill(const TRect& Area, TColorRef Colour) {
    TBitmap32* B = Bits();
    if (!B) return;
    const uint32_t Pixel = ColorRefToPixel(Colour);
    for (const TRect& P : Visible(Area)) B->FillRect(P, Pixel);
  }

  void Changed(const TRect& Area) {
    const TBitmap32* B = Bits();
    if (!B) return;
    const TRect R = Intersect(Area, B->ClientRect());
    if (!R.Empty()) Surface->Changed(R);
  }

  // Painters write an opaque alpha byte; the bitmaps keep it zero so that
  // pure black stays the colour key.
  void ClearAlpha(const TRect& Area) {
    TBitmap32* B = Bits();
    if (!B) return;
    const TRect R = Intersect(Area, B->ClientRect());
    if (R.Empty()) return;
    for (int Y = R.Top; Y < R.Bottom; ++Y) {
      uint32_t* Row = B->ScanLine(Y);
      for (int X = R.Left; X < R.Right; ++X) Row[X] &= 0x00FFFFFF;
    }
  }

  void ApplyClip(QPainter& P) const {
    if (Excluded.empty()) return;
    const TBitmap32* B = Bits();
    QRegion Region(0, 0, B->Width(), B->Height());
    for (const TRect& X : Excluded) Region -= QRegion(X.Left, X.Top, X.Width(), X.Height());
    P.setClipRegion(Region);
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
  if (!R.Empty()) FImpl->Excluded.push_back(R);
}

void TDeviceContext::ResetClip() {
  FImpl->Excluded.clear();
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
  const QFontMetrics M(FImpl->Font->Font());
  const QString S = QString::fromUtf8(Text.data(), qsizetype(Text.size()));
  return {M.horizontalAdvance(S), M.height()};
}

void TDeviceContext::TextOut(int X, int Y, std::string_view Text) {
  TBitmap32* B = FImpl->Bits();
  if (!B || B->Empty() || Text.empty()) return;
  const QFont& Font = FImpl->Font->Font();
  const QFontMetrics M(Font);
  const QString S = QString::fromUtf8(Text.data(), qsizetype(Text.size()));
  const int W = M.horizontalAdvance(S);
  const int H = M.height();
  {
    QImage Image = Wrap(*B);
    QPainter P(&Image);
    FImpl->ApplyClip(P);
    if (FImpl->BkMode == bkOpaque) P.fillRect(X, Y, W, H, ToQColor(FImpl->BkColour));
    P.setFont(Font);
    P.setPen(ToQColor(FImpl->TextColour));
    P.drawText(X, Y + M.ascent(), S);
  }
  // Ink may overhang the cell a little on either side.
  const TRect Touched = {X - H, Y - 2, X + W + H, Y + H + 2};
  FImpl->ClearAlpha(Touched);
  FImpl->Changed(Touched);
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
  {
    QImage Image = Wrap(*B);
    QPainter P(&Image);
    FImpl->ApplyClip(P);
    P.setRenderHint(QPainter::Antialiasing, false);
    P.setBrush(Brush.Style == bsSolid ? QBrush(ToQColor(Brush.Colour)) : QBrush(Qt::NoBrush));
    if (W == 0)
      P.setPen(Qt::NoPen);
    else
      P.setPen(QPen(ToQColor(Pen.Colour), W == 1 ? 0 : W, Qt::SolidLine, Qt::FlatCap));
    // Pixel centres from the first to the last column and row of the box.
    const QPointF Centre((R.Left + R.Right) / 2.0, (R.Top + R.Bottom) / 2.0);
    P.drawEllipse(Centre, std::max(0.0, R.Width() / 2.0 - 0.5),
                  std::max(0.0, R.Height() / 2.0 - 0.5));
  }
  const TRect Touched = Inflated(R, W + 1);
  FImpl->ClearAlpha(Touched);
  FImpl->Changed(Touched);
}

void TDeviceContext::BitBlt(int X, int Y, int Width, int Height, const TDeviceContext& Source,
                            int SrcX, int SrcY) {
  const TBitmap32* Src = Source.FImpl->Bits();
  if (Src) BitBlt(X, Y, Width, Height, *Src, SrcX, SrcY);
}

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
  const std::vector<TRect> Parts = FImpl->Visible(Target);
  if (Parts.empty()) return;

  // A block copied within one bitmap is read whole before anything is
  // written, so overlapping source and destination cannot smear.
  const TBitmap32* From = &Source;
  int FromX = SrcX, FromY = SrcY;
  TBitmap32 Copy;
  if (&Source == Dst) {
    Copy.SetSize(Width, Height);
    Copy.Draw(0, 0, Source, {SrcX, SrcY, SrcX + Width, SrcY + Height});
    From = &Copy;
    FromX = 0;
    FromY = 0;
  }
  for (const TRect& P : Parts) {
    const int Columns = P.Width();
    for (int Row = P.Top; Row < P.Bottom; ++Row) {
      const uint32_t* S = From->ScanLine(FromY + Row - Y) + FromX + (P.Left - X);
      std::memcpy(Dst->ScanLine(Row) + P.Left, S, size_t(Columns) * 4);
    }
  }
  FImpl->Changed(Target);
}

TColorRef TDeviceContext::GetPixel(int X, int Y) const {
  const TBitmap32* B = FImpl->Bits();
  if (!B || FImpl->Visible({X, Y, X + 1, Y + 1}).empty()) return CLR_INVALID;
  return PixelToColorRef(B->Pixel(X, Y));
}

void TDeviceContext::Flush() {
  FlushScreen();
}

}  // namespace platform
