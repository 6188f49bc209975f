// Fonts drawn by the toolkit's painter.
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/Backend.h"

namespace platform::backend {

namespace {

// The painter over a bitmap's pixels, in place.
QImage Wrap(TBitmap32& Bitmap) {
  // The image borrows the bitmap's memory and copies nothing, so the bitmap must outlive it and
  // keep its size meanwhile.
  return QImage(reinterpret_cast<uchar*>(Bitmap.Bits()), Bitmap.Width(), Bitmap.Height(),
                Bitmap.Width() * 4, QImage::Format_RGB32);
}

QColor ToQColor(TColorRef C) {
  return QColor(GetRValue(C), GetGValue(C), GetBValue(C));
}

QString FromUtf8(std::string_view Text) {
  return QString::fromUtf8(Text.data(), qsizetype(Text.size()));
}

// The sign of Height decides how the size is read: negative gives the em size in pixels, positive
// a whole cell height, and zero falls back to 16 pixels.
QFont Resolve(const TLogFont& LogFont) {
  QFont F;
  const QString Face = QString::fromStdString(LogFont.FaceName);
  if (!Face.isEmpty()) F.setFamily(Face);
  if (Face.contains("Courier", Qt::CaseInsensitive) || Face.contains("Mono", Qt::CaseInsensitive))
    F.setStyleHint(QFont::TypeWriter);
  // A weight of zero or below counts as unspecified; the clamp keeps the rest in the range QFont
  // takes.
  F.setWeight(QFont::Weight(std::clamp(LogFont.Weight <= 0 ? FW_NORMAL : LogFont.Weight, 1, 1000)));
  F.setItalic(LogFont.Italic);
  F.setUnderline(LogFont.Underline);
  F.setStrikeOut(LogFont.StrikeOut);
  // Kerning would make a letter's advance depend on its neighbour, so single advances would no
  // longer add up to the width of a string.
  F.setKerning(false);
  F.setHintingPreference(QFont::PreferFullHinting);
  if (LogFont.Height < 0) {
    F.setPixelSize(-LogFont.Height);
  } else if (LogFont.Height > 0) {
    // A cell height: scale a reference size by the face's cell-to-em ratio.
    const int Reference = 100;
    F.setPixelSize(Reference);
    const int Cell = QFontMetrics(F).height();
    // If the face measures 120 high at 100 pixels, a cell height of 24 gives 24 * 100 / 120 = 20.
    // The lower bound of 1 is there because Qt refuses a pixel size of zero.
    F.setPixelSize(std::max(1, int(std::lround(double(LogFont.Height) * Reference / Cell))));
  } else {
    F.setPixelSize(16);
  }
  return F;
}

class TQtFontFace final : public TFontFace {
 public:
  explicit TQtFontFace(const TLogFont& LogFont) : FFont(Resolve(LogFont)), FMetrics(FFont) {
    // Larger glyphs are drawn as outlines, whose blend rounds differently;
    // proportional faces may join letters into ligatures, which drawing
    // letter by letter would not; lines are drawn along whole strings.
    FSideBySide = FFont.pixelSize() < 64 && QFontInfo(FFont).fixedPitch() && !LogFont.Underline &&
                  !LogFont.StrikeOut;
  }

  int Ascent() const override { return FMetrics.ascent(); }
  int Height() const override { return FMetrics.height(); }
  bool LettersSideBySide() const override { return FSideBySide; }
  int Advance(char32_t C) const override {
    return FMetrics.horizontalAdvance(QString::fromUcs4(&C, 1));
  }

  // Pad leaves room to the left of and above the cell for ink that overhangs it. Colour is already
  // a QRgb value, unlike the TColorRef that PaintText converts.
  void RenderLetter(char32_t C, TBitmap32& Image, int Pad, uint32_t Background,
                    uint32_t Colour) const override {
    Image.Fill(Background);
    QImage Target = Wrap(Image);
    QPainter P(&Target);
    P.setFont(FFont);
    P.setPen(QColor(QRgb(Colour)));
    // Qt places text by its baseline, so the ascent is added to the top edge.
    P.drawText(Pad, Pad + Ascent(), QString::fromUcs4(&C, 1));
  }

  int TextWidth(std::string_view Text) const override {
    return FMetrics.horizontalAdvance(FromUtf8(Text));
  }

  void PaintText(TBitmap32& Bitmap, const std::vector<TRect>& Excluded, int X, int Y,
                 std::string_view Text, TColorRef Colour, bool Opaque,
                 TColorRef Background) const override {
    const QString S = FromUtf8(Text);
    QImage Target = Wrap(Bitmap);
    QPainter P(&Target);
    if (!Excluded.empty()) {
      QRegion Region(0, 0, Bitmap.Width(), Bitmap.Height());
      // What remains after the subtraction clips both the background fill and the text.
      for (const TRect& R : Excluded) Region -= QRegion(R.Left, R.Top, R.Width(), R.Height());
      P.setClipRegion(Region);
    }
    if (Opaque) P.fillRect(X, Y, FMetrics.horizontalAdvance(S), Height(), ToQColor(Background));
    P.setFont(FFont);
    P.setPen(ToQColor(Colour));
    P.drawText(X, Y + Ascent(), S);
  }

 private:
  // Must stay declared before FMetrics, which is built from it: members are initialised in
  // declaration order.
  QFont FFont;
  QFontMetrics FMetrics;
  bool FSideBySide = false;
};

}  // namespace

std::unique_ptr<TFontFace> CreateFontFace(const TLogFont& LogFont) {
  return std::make_unique<TQtFontFace>(LogFont);
}

int ScreenLogPixelsY() {
  // Without a GUI application there is no screen to ask, and the answer is 96.
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (const QScreen* Screen = QGuiApplication::primaryScreen())
      return int(std::lround(Screen->logicalDotsPerInchY()));
  return 96;
}

}  // namespace platform::backend
