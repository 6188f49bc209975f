#include "Art.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

#include "Shapes.h"

namespace artgen {

namespace {

constexpr int GLYPH_WIDTH = 12;
constexpr int GLYPH_HEIGHT = 16;
constexpr int NB_GLYPH_STYLE = 6;
constexpr int ALPHA_SIZE = 20;
constexpr int NB_ALPHA = 96;
constexpr int NUM_STEP = 20;
constexpr int CIRCLE_SIZE = 24;

// Full colours of the six glyph styles, dimmest first. The red and blue parts only rise in the
// bright core of a stroke (see RampColour), so the rims of even the near-white style stay green.
constexpr QRgb LEVEL_COLOURS[NB_GLYPH_STYLE] = {
    qRgb(10, 78, 26),   qRgb(18, 124, 42),   qRgb(36, 182, 66),
    qRgb(70, 232, 100), qRgb(160, 255, 176), qRgb(228, 255, 234),
};

QRgb RampColour(TRamp Ramp, double V) {
  if (Ramp == rpGrey) {
    const int Grey = static_cast<int>(std::lround(255.0 * V));
    return qRgb(Grey, Grey, Grey);
  }
  const QRgb Full = LEVEL_COLOURS[Ramp];
  const double Core = V * V;
  return qRgb(static_cast<int>(std::lround(qRed(Full) * Core)),
              static_cast<int>(std::lround(qGreen(Full) * V)),
              static_cast<int>(std::lround(qBlue(Full) * Core)));
}

int RampSteps(TRamp Ramp) {
  return Ramp == rpGrey ? GREY_STEPS : GREEN_STEPS;
}

int RampBase(TRamp Ramp) {
  return 1 + static_cast<int>(Ramp) * GREEN_STEPS;
}

// Intensities 0 to 1 of a rectangle, the common currency between painting and quantising.
struct TCoverage {
  int W = 0;
  int H = 0;
  std::vector<double> V;

  TCoverage(int Width, int Height) : W(Width), H(Height), V(static_cast<size_t>(W) * H, 0.0) {}
  double& At(int X, int Y) { return V[static_cast<size_t>(Y) * W + X]; }
  double At(int X, int Y) const { return V[static_cast<size_t>(Y) * W + X]; }
};

// Paints white on black with anti-aliasing and reads the result back as coverage.
TCoverage Paint(int W, int H, const std::function<void(QPainter&)>& Draw) {
  QImage Canvas(W, H, QImage::Format_RGB32);
  Canvas.fill(Qt::black);
  {
    QPainter Painter(&Canvas);
    Painter.setRenderHint(QPainter::Antialiasing, true);
    Painter.setRenderHint(QPainter::TextAntialiasing, true);
    Painter.setPen(Qt::white);
    Painter.setBrush(Qt::NoBrush);
    Draw(Painter);
  }
  TCoverage Result(W, H);
  for (int Y = 0; Y < H; ++Y) {
    const auto* Line = reinterpret_cast<const QRgb*>(Canvas.constScanLine(Y));
    for (int X = 0; X < W; ++X) Result.At(X, Y) = qGreen(Line[X]) / 255.0;
  }
  return Result;
}

QFont MakeFont(const QString& Family, int PixelSize, bool Bold) {
  QFont Font(Family);
  Font.setPixelSize(PixelSize);
  Font.setBold(Bold);
  Font.setStyleHint(QFont::Monospace,
                    QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias |
                                         QFont::NoFontMerging));
  Font.setHintingPreference(QFont::PreferFullHinting);
  Font.setKerning(false);
  const QFontInfo Info(Font);
  if (Info.family() != Family)
    throw std::runtime_error("font \"" + Family.toStdString() + "\" is not installed (got \"" +
                             Info.family().toStdString() + "\")");
  return Font;
}

// Draws one character centred across a cell on a fixed baseline, at a whole-pixel position so
// that hinted stems stay on pixel columns.
TCoverage CharCoverage(QChar Ch, const QFont& Font, int W, int H, int Baseline) {
  return Paint(W, H, [&](QPainter& Painter) {
    Painter.setFont(Font);
    const QFontMetricsF Metrics(Font);
    const double Advance = Metrics.horizontalAdvance(Ch);
    const double X = std::floor((W - Advance) / 2.0 + 0.5);
    Painter.drawText(QPointF(X, Baseline), QString(Ch));
  });
}

// Strokes of one pixel look thin once anti-aliased, and a rain glyph should glow: the partial
// pixels are lifted a little and a faint blur is laid under the stroke.
TCoverage Luminous(const TCoverage& Stroke) {
  TCoverage Result(Stroke.W, Stroke.H);
  for (int Y = 0; Y < Stroke.H; ++Y) {
    for (int X = 0; X < Stroke.W; ++X) {
      double Sum = 0.0;
      double Weight = 0.0;
      for (int DY = -1; DY <= 1; ++DY) {
        for (int DX = -1; DX <= 1; ++DX) {
          const int SX = X + DX;
          const int SY = Y + DY;
          if (SX < 0 || SY < 0 || SX >= Stroke.W || SY >= Stroke.H) continue;
          const double W = (DX == 0 ? 2.0 : 1.0) * (DY == 0 ? 2.0 : 1.0);
          Sum += W * Stroke.At(SX, SY);
          Weight += W;
        }
      }
      const double Glow = 0.34 * Sum / 16.0;
      Result.At(X, Y) = std::max(std::pow(Stroke.At(X, Y), 0.6), Glow);
    }
  }
  return Result;
}

void Put(QImage& Image, const TCoverage& Coverage, int Left, int Top, TRamp Ramp) {
  for (int Y = 0; Y < Coverage.H; ++Y) {
    uchar* Line = Image.scanLine(Top + Y);
    for (int X = 0; X < Coverage.W; ++X) {
      const uchar Index = PaletteIndex(Ramp, Coverage.At(X, Y));
      if (Index != 0) Line[Left + X] = Index;
    }
  }
}

QImage NewImage(int W, int H) {
  QImage Image(W, H, QImage::Format_Indexed8);
  Image.setColorTable(Palette());
  Image.fill(0);
  return Image;
}

QImage RenderGlyph() {
  QImage Image = NewImage(GLYPH_WIDTH * NB_SHAPE, GLYPH_HEIGHT * 8);
  for (int I = 0; I < NB_SHAPE; ++I) {
    const QPainterPath Path = ShapePath(Shape(I));
    const TCoverage Stroke = Paint(GLYPH_WIDTH, GLYPH_HEIGHT, [&](QPainter& Painter) {
      QPen Pen(Qt::white, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
      Painter.setPen(Pen);
      Painter.drawPath(Path);
    });
    const TCoverage Glyph = Luminous(Stroke);
    for (int Style = 0; Style < NB_GLYPH_STYLE; ++Style)
      Put(Image, Glyph, GLYPH_WIDTH * I, GLYPH_HEIGHT * Style, static_cast<TRamp>(Style));
  }
  const QFont Font = MakeFont("DejaVu Sans Mono", 14, false);
  for (int Code = 33; Code <= 126; ++Code) {
    const int K = Code - 32;
    const TCoverage Char = CharCoverage(QChar(Code), Font, GLYPH_WIDTH, GLYPH_HEIGHT, 12);
    Put(Image, Char, GLYPH_WIDTH * (K % NB_SHAPE), GLYPH_HEIGHT * (6 + K / NB_SHAPE), rpLevel3);
  }
  return Image;
}

QImage RenderAlpha() {
  QImage Image = NewImage(ALPHA_SIZE * NB_ALPHA, ALPHA_SIZE);
  const QFont Font = MakeFont("DejaVu Sans Mono", 19, true);
  for (int Code = 33; Code <= 126; ++Code) {
    const TCoverage Char = CharCoverage(QChar(Code), Font, ALPHA_SIZE, ALPHA_SIZE, 15);
    Put(Image, Char, ALPHA_SIZE * (Code - 32), 0, rpLevel3);
  }
  // The cursor: a block as tall as a capital with its descender room, one column narrower on
  // each side so that it never touches the letter before it.
  TCoverage Block(ALPHA_SIZE, ALPHA_SIZE);
  for (int Y = 1; Y < 19; ++Y)
    for (int X = 2; X < 18; ++X) Block.At(X, Y) = 1.0;
  Put(Image, Block, ALPHA_SIZE * 95, 0, rpLevel3);
  return Image;
}

QImage RenderNum() {
  QImage Image = NewImage(NUM_STEP * 10, 2 * NUM_STEP);
  const QFont Font = MakeFont("DejaVu Sans Mono", 22, true);
  // The drawing code copies 19 x 19 pixels of the upper row and 19 x 18 from y 21 of the lower
  // one, so each digit is painted straight into the area that will be copied.
  for (int D = 0; D < 10; ++D) {
    const QChar Ch('0' + D);
    Put(Image, CharCoverage(Ch, Font, 19, 19, 17), NUM_STEP * D, 0, rpLevel2);
    Put(Image, CharCoverage(Ch, Font, 19, 18, 16), NUM_STEP * D, 21, rpLevel4);
  }
  return Image;
}

QImage RenderSysFail() {
  constexpr int W = 240;
  constexpr int H = 40;
  QImage Image = NewImage(W, H);
  // Only 239 x 39 pixels are ever copied, so the box ends one pixel short of the right and
  // bottom edges.
  TCoverage Panel(W, H);
  for (int Y = 1; Y < 38; ++Y)
    for (int X = 1; X < 238; ++X) Panel.At(X, Y) = 0.16;
  Put(Image, Panel, 0, 0, rpLevel1);
  const TCoverage Frame = Paint(W, H, [](QPainter& Painter) {
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(Qt::white, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    Painter.drawRect(QRectF(1.0, 1.0, 236.0, 36.0));
  });
  Put(Image, Frame, 0, 0, rpLevel3);
  const TCoverage Inner = Paint(W, H, [](QPainter& Painter) {
    Painter.setRenderHint(QPainter::Antialiasing, false);
    Painter.setPen(QPen(Qt::white, 1.0));
    Painter.drawRect(QRect(4, 4, 230, 30));
  });
  Put(Image, Inner, 0, 0, rpLevel1);
  const QFont Font = MakeFont("DejaVu Sans Mono", 22, true);
  const TCoverage Text = Paint(W, H, [&](QPainter& Painter) {
    const QString Words = QStringLiteral("SYSTEM FAILURE");
    Painter.setFont(Font);
    const double Width = QFontMetricsF(Font).horizontalAdvance(Words);
    Painter.drawText(QPointF(std::floor((239 - Width) / 2.0 + 0.5), 27.0), Words);
  });
  Put(Image, Text, 0, 0, rpLevel5);
  return Image;
}

QImage RenderCircle() {
  QImage Image = NewImage(CIRCLE_SIZE, CIRCLE_SIZE);
  // Only 23 x 23 pixels are blended, so the disc is centred on pixel 11 of that square. A
  // Gaussian profile, lowered so that it reaches black at the rim, keeps the brightest part
  // close to the glyph and lets the rest of the halo fade gently.
  constexpr double CENTRE = 11.0;
  constexpr double RADIUS = 11.0;
  constexpr double SIGMA = 0.38;
  const double Floor = std::exp(-1.0 / (2.0 * SIGMA * SIGMA));
  TCoverage Disc(CIRCLE_SIZE, CIRCLE_SIZE);
  for (int Y = 0; Y < CIRCLE_SIZE - 1; ++Y) {
    for (int X = 0; X < CIRCLE_SIZE - 1; ++X) {
      const double R = std::hypot(X - CENTRE, Y - CENTRE) / RADIUS;
      if (R < 1.0)
        Disc.At(X, Y) = (std::exp(-R * R / (2.0 * SIGMA * SIGMA)) - Floor) / (1.0 - Floor);
    }
  }
  Put(Image, Disc, 0, 0, rpGrey);
  return Image;
}

}  // namespace

QList<QRgb> Palette() {
  QList<QRgb> Table(256, qRgb(0, 0, 0));
  for (int Ramp = 0; Ramp < rpCount; ++Ramp) {
    const TRamp R = static_cast<TRamp>(Ramp);
    const int Steps = RampSteps(R);
    for (int S = 1; S <= Steps; ++S)
      Table[RampBase(R) + S - 1] = RampColour(R, static_cast<double>(S) / Steps);
  }
  return Table;
}

uchar PaletteIndex(TRamp Ramp, double V) {
  const int Steps = RampSteps(Ramp);
  const int Step = static_cast<int>(std::lround(std::clamp(V, 0.0, 1.0) * Steps));
  return Step == 0 ? 0 : static_cast<uchar>(RampBase(Ramp) + Step - 1);
}

TArtwork RenderArtwork() {
  static_assert(1 + (rpCount - 1) * GREEN_STEPS + GREY_STEPS == 256);
  return {RenderGlyph(), RenderAlpha(), RenderSysFail(), RenderNum(), RenderCircle()};
}

}  // namespace artgen
