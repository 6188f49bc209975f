/*
 * Tests the finished bitmap files against the rules their drawing relies on, and turns them into
 * enlarged pictures for the eye. CheckAssets examines each file first as raw bytes and then as an
 * image loaded by Qt, and passes it to the pixel checks for its name; these append their findings
 * to one shared list of faults, and an empty list means success. WritePreviews works separately,
 * loading the same bitmaps again and saving PNG views of them together with a mock-up of the
 * falling rain.
 */
#include "Check.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "Bmp.h"

namespace artgen {

namespace {

// The weights add up to 1, so the result runs from 0 to 255 and a grey pixel yields its own grey
// value. The brightness limits below are on this scale.
double Luma(QRgb C) {
  return 0.299 * qRed(C) + 0.587 * qGreen(C) + 0.114 * qBlue(C);
}

// Goes by the palette index, not the colour. The two agree only because CheckAssets also reports
// any entry other than 0 that is black.
bool Lit(const QImage& Image, int X, int Y) {
  return Image.pixelIndex(X, Y) != 0;
}

// Area must lie inside the image. The loops use <= because bottom() and right() of a QRect are the
// last row and column that belong to it.
int LitCount(const QImage& Image, const QRect& Area) {
  int Count = 0;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y)
    for (int X = Area.left(); X <= Area.right(); ++X) Count += Lit(Image, X, Y) ? 1 : 0;
  return Count;
}

// Black pixels are left out, so the mean tells how bright the strokes are and not how much of the
// cell they cover. An area without lit pixels gives 0.
double MeanLitLuma(const QImage& Image, const QRect& Area) {
  double Sum = 0.0;
  int Count = 0;
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
    for (int X = Area.left(); X <= Area.right(); ++X) {
      if (!Lit(Image, X, Y)) continue;
      Sum += Luma(Image.pixel(X, Y));
      ++Count;
    }
  }
  return Count == 0 ? 0.0 : Sum / Count;
}

bool AllGreen(const QImage& Image, const QRect& Area) {
  for (int Y = Area.top(); Y <= Area.bottom(); ++Y) {
    for (int X = Area.left(); X <= Area.right(); ++X) {
      const QRgb C = Image.pixel(X, Y);
      if (Lit(Image, X, Y) && (qGreen(C) < qRed(C) || qGreen(C) < qBlue(C))) return false;
    }
  }
  return true;
}

QRect GlyphCell(int Column, int Row) {
  return {12 * Column, 16 * Row, 12, 16};
}

void CheckGlyph(const QImage& Image, QStringList& Faults) {
  for (int Column = 0; Column < 48; ++Column) {
    const QRect Base = GlyphCell(Column, 0);
    if (LitCount(Image, Base) < 12) Faults << QString("glyph %1 is nearly empty").arg(Column);
    // Starts below any possible mean so that style 0 passes; after that each style must be
    // strictly brighter than the one before it.
    double Previous = -1.0;
    for (int Row = 0; Row < 6; ++Row) {
      const QRect Cell = GlyphCell(Column, Row);
      // Lit pixels must match style 0 exactly, whatever their brightness. A mismatch is added once
      // per pixel, and CheckAssets removes the repeats at the end.
      for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 12; ++X)
          if (Lit(Image, Base.left() + X, Base.top() + Y) !=
              Lit(Image, Cell.left() + X, Cell.top() + Y))
            Faults << QString("glyph %1 has another shape in style %2").arg(Column).arg(Row);
      const double Mean = MeanLitLuma(Image, Cell);
      if (Mean <= Previous)
        Faults << QString("glyph %1 is not brighter in style %2").arg(Column).arg(Row);
      Previous = Mean;
      if (!AllGreen(Image, Cell))
        Faults << QString("glyph %1 style %2 is not green").arg(Column).arg(Row);
    }
    // Shapes count as different when their strong pixels differ in several places.
    for (int Other = 0; Other < Column; ++Other) {
      // Pixel row 32 is where style 2 starts. Its full colour has a luma of about 125, so the
      // limit of 60 keeps roughly the pixels above half intensity and ignores the faint glow,
      // which would blur the comparison.
      int Differ = 0;
      for (int Y = 0; Y < 16; ++Y) {
        for (int X = 0; X < 12; ++X) {
          const bool A = Luma(Image.pixel(12 * Column + X, 32 + Y)) > 60.0;
          const bool B = Luma(Image.pixel(12 * Other + X, 32 + Y)) > 60.0;
          Differ += A != B ? 1 : 0;
        }
      }
      if (Differ < 8) Faults << QString("glyphs %1 and %2 look alike").arg(Other).arg(Column);
    }
  }
  for (int Code = 32; Code <= 127; ++Code) {
    const int K = Code - 32;
    // The 96 character cells fill two rows below the six styles: code 81 has K = 49 and so sits in
    // column 1 of row 7.
    const QRect Cell = GlyphCell(K % 48, 6 + K / 48);
    const bool Blank = Code == 32 || Code == 127;
    if (Blank && LitCount(Image, Cell) != 0)
      Faults << QString("character cell of code %1 is not empty").arg(Code);
    if (!Blank && LitCount(Image, Cell) < 2) Faults << QString("character %1 is missing").arg(Code);
    if (!AllGreen(Image, Cell)) Faults << QString("character %1 is not green").arg(Code);
  }
}

void CheckAlpha(const QImage& Image, QStringList& Faults) {
  if (LitCount(Image, {0, 0, 20, 20}) != 0) Faults << "the space of the alpha font is not black";
  for (int K = 1; K < 95; ++K)
    if (LitCount(Image, {20 * K, 0, 20, 20}) < 2)
      Faults << QString("alpha character %1 is missing").arg(32 + K);
  // Cell 95 starts at x 1900. The block is painted 16 x 18, which makes 288 lit pixels, so 200
  // leaves some room for change.
  if (LitCount(Image, {1900, 0, 20, 20}) < 200) Faults << "the cursor block is not solid";
  if (!AllGreen(Image, Image.rect())) Faults << "the alpha font is not green";
}

void CheckNum(const QImage& Image, QStringList& Faults) {
  for (int D = 0; D < 10; ++D) {
    const QRect Normal(20 * D, 0, 19, 19);
    const QRect Bright(20 * D, 21, 19, 18);
    // Each digit has a step of 20 x 20 pixels, but the copied areas are 19 wide and cover rows 0
    // to 18 and 21 to 38. Whatever lies between them must stay black.
    if (LitCount(Image, {20 * D + 19, 0, 1, 40}) != 0)
      Faults << QString("digit %1 reaches into the separating column").arg(D);
    if (LitCount(Image, {20 * D, 19, 20, 2}) + LitCount(Image, {20 * D, 39, 20, 1}) != 0)
      Faults << QString("digit %1 reaches rows that are never copied").arg(D);
    if (LitCount(Image, Normal) < 20 || LitCount(Image, Bright) < 20)
      Faults << QString("digit %1 is missing").arg(D);
    if (MeanLitLuma(Image, Bright) <= MeanLitLuma(Image, Normal) + 20.0)
      Faults << QString("highlighted digit %1 is not brighter").arg(D);
  }
  if (!AllGreen(Image, Image.rect())) Faults << "the digits are not green";
}

void CheckSysFail(const QImage& Image, QStringList& Faults) {
  if (LitCount(Image, {239, 0, 1, 40}) + LitCount(Image, {0, 39, 240, 1}) != 0)
    Faults << "the banner reaches the column or row that is never copied";
  // One point on each side of the outer frame: left, right, top and bottom.
  for (const QPoint P : {QPoint(1, 20), QPoint(237, 20), QPoint(120, 1), QPoint(120, 37)})
    if (Luma(Image.pixel(P)) < 100.0) Faults << "the banner has no frame";
  // The searched area lies inside both frames, because the outer one is bright enough to pass the
  // limit of 150 and would otherwise be counted as words.
  int BrightPixels = 0;
  for (int Y = 8; Y < 32; ++Y)
    for (int X = 10; X < 230; ++X) BrightPixels += Luma(Image.pixel(X, Y)) > 150.0 ? 1 : 0;
  if (BrightPixels < 300) Faults << "the banner has no words";
}

void CheckCircle(const QImage& Image, QStringList& Faults) {
  if (Luma(Image.pixel(11, 11)) < 240.0) Faults << "the disc has no white centre";
  if (LitCount(Image, {23, 0, 1, 24}) + LitCount(Image, {0, 23, 24, 1}) != 0)
    Faults << "the disc reaches the row or column that is never blended";
  for (const QPoint P : {QPoint(0, 0), QPoint(22, 0), QPoint(0, 22), QPoint(22, 22)})
    if (Lit(Image, P.x(), P.y())) Faults << "the disc has no black corners";
  // Above any luma, so the centre pixel passes. Equal neighbours are accepted on the way out,
  // since quantising can give two of them the same step.
  double Previous = 256.0;
  for (int X = 11; X < 23; ++X) {
    const double L = Luma(Image.pixel(X, 11));
    if (L > Previous) Faults << "the disc does not fade towards its rim";
    Previous = L;
  }
  if (Previous != 0.0) Faults << "the disc does not reach black at its rim";
  // Five pixels from the centre the profile gives about 0.47, which is step 18 of 39 and grey 118.
  // A hard-edged disc or a tiny spot would fall outside the limits.
  if (Luma(Image.pixel(16, 11)) < 40.0 || Luma(Image.pixel(16, 11)) > 215.0)
    Faults << "the disc is not soft";
  for (int Y = 0; Y < 24; ++Y)
    for (int X = 0; X < 24; ++X) {
      const QRgb C = Image.pixel(X, Y);
      if (qRed(C) != qGreen(C) || qGreen(C) != qBlue(C)) Faults << "the disc is not grey";
    }
}

}  // namespace

QStringList CheckAssets(const QString& Folder) {
  QStringList Faults;
  const QDir Dir(Folder);
  for (const TAsset& Asset : ASSETS) {
    const QString Path = Dir.filePath(Asset.FileName);
    QFile File(Path);
    if (!File.open(QIODevice::ReadOnly)) {
      Faults << QString("%1: cannot be read").arg(Asset.FileName);
      continue;
    }
    const QString HeaderFault = CheckBmp8Header(File.readAll(), Asset.Width, Asset.Height);
    if (!HeaderFault.isEmpty()) Faults << QString("%1: %2").arg(Asset.FileName, HeaderFault);

    const QImage Image(Path);
    if (Image.isNull()) {
      Faults << QString("%1: Qt cannot load it").arg(Asset.FileName);
      continue;
    }
    // The pixel checks use fixed coordinates and palette indices, so an image of another size or
    // format must not get as far as them.
    if (Image.size() != QSize(Asset.Width, Asset.Height) ||
        Image.format() != QImage::Format_Indexed8 || Image.colorCount() != 256) {
      Faults << QString("%1: loads as %2 x %3, format %4, %5 colours")
                    .arg(Asset.FileName)
                    .arg(Image.width())
                    .arg(Image.height())
                    .arg(Image.format())
                    .arg(Image.colorCount());
      continue;
    }
    if ((Image.color(0) & 0xFFFFFF) != 0)
      Faults << QString("%1: entry 0 is not black").arg(Asset.FileName);
    // The drawing leaves out black by colour, so a second black entry would turn into holes in the
    // picture.
    for (int I = 1; I < 256; ++I)
      if ((Image.color(I) & 0xFFFFFF) == 0)
        Faults << QString("%1: entry %2 is black as well").arg(Asset.FileName).arg(I);

    const QStringList Before = Faults;
    const QString Name = Asset.FileName;
    if (Name == "glyph.bmp") CheckGlyph(Image, Faults);
    if (Name == "alpha.bmp") CheckAlpha(Image, Faults);
    if (Name == "num.bmp") CheckNum(Image, Faults);
    if (Name == "sysfail.bmp") CheckSysFail(Image, Faults);
    if (Name == "circle.bmp") CheckCircle(Image, Faults);
    // Only the faults added by the pixel checks lack the file name; the earlier ones already carry
    // it.
    for (qsizetype I = Before.size(); I < Faults.size(); ++I) Faults[I] = Name + ": " + Faults[I];
  }
  Faults.removeDuplicates();
  return Faults;
}

namespace {

// Scales an image by an integer factor and draws faint lines between its cells.
QImage Enlarge(const QImage& Image, int Scale, int CellW, int CellH) {
  // QPainter cannot draw on an indexed image, hence the conversion. The fast transformation
  // repeats pixels without smoothing, so single pixels stay visible.
  QImage Big = Image.convertToFormat(QImage::Format_RGB32)
                   .scaled(Image.width() * Scale, Image.height() * Scale, Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
  QPainter Painter(&Big);
  Painter.setPen(QColor(40, 40, 110));
  for (int X = CellW; X < Image.width(); X += CellW)
    Painter.drawLine(X * Scale, 0, X * Scale, Big.height());
  for (int Y = CellH; Y < Image.height(); Y += CellH)
    Painter.drawLine(0, Y * Scale, Big.width(), Y * Scale);
  return Big;
}

// Copies one glyph cell, leaving out black as the drawing code does, and lays the halo of the
// brightest style over it at half opacity.
void DrawRainGlyph(QImage& Screen, const QImage& Glyph, const QImage& Circle, int CharNum,
                   int Style, int X, int Y) {
  for (int DY = 0; DY < 16; ++DY)
    for (int DX = 0; DX < 12; ++DX) {
      const QRgb C = Glyph.pixel(12 * CharNum + DX, 16 * Style + DY) & 0xFFFFFF;
      if (C != 0 && Screen.rect().contains(X + DX, Y + DY)) Screen.setPixel(X + DX, Y + DY, C);
    }
  if (Style != 5) return;
  for (int DY = 0; DY < 23; ++DY)
    for (int DX = 0; DX < 23; ++DX) {
      const QRgb C = Circle.pixel(DX, DY) & 0xFFFFFF;
      // The offsets put the disc's centre, pixel 11, at X + 5 and Y + 7, the middle of the 12 x 16
      // cell. The halo therefore spills into the neighbouring cells.
      const QPoint P(X - 6 + DX, Y - 4 + DY);
      // Black halo pixels are skipped because averaging with them would halve the brightness of
      // what is already there.
      if (C == 0 || !Screen.rect().contains(P)) continue;
      const QRgb D = Screen.pixel(P);
      Screen.setPixel(
          P, qRgb((qRed(C) + qRed(D)) / 2, (qGreen(C) + qGreen(D)) / 2, (qBlue(C) + qBlue(D)) / 2));
    }
}

QImage RainMockup(const QImage& Glyph, const QImage& Circle) {
  constexpr int COLUMNS = 40;
  constexpr int ROWS = 28;
  QImage Screen(12 * COLUMNS, 16 * ROWS, QImage::Format_RGB32);
  Screen.fill(Qt::black);
  quint32 Seed = 12345;
  const auto Next = [&Seed](int N) {
    // The fixed seed makes every run draw the same picture. The multiplication wraps at 32 bits,
    // and the upper half is used because the low bits of such a generator repeat quickly.
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<int>((Seed >> 16) % static_cast<quint32>(N));
  };
  for (int Column = 0; Column < COLUMNS; ++Column) {
    if (Next(4) == 0) continue;
    // Head can be up to 33 while the last row is 27, so some columns show only the tail of a drop
    // that has left the screen.
    const int Head = Next(ROWS + 6);
    const int Length = 6 + Next(18);
    for (int Row = std::max(0, Head - Length); Row <= std::min(Head, ROWS - 1); ++Row) {
      const int Behind = Head - Row;
      // The trail dims with the distance from its head. With Length 10 the styles are 5, 4, 3, 3,
      // 2, then 1 for distances 5 to 7 and 0 for 8 to 10.
      const int Style = Behind == 0           ? 5
                        : Behind == 1         ? 4
                        : Behind < 4          ? 3
                        : Behind < Length / 2 ? 2
                        : Behind < Length - 2 ? 1
                                              : 0;
      DrawRainGlyph(Screen, Glyph, Circle, Next(48), Style, 12 * Column, 16 * Row);
    }
  }
  return Screen.scaled(Screen.width() * 2, Screen.height() * 2, Qt::IgnoreAspectRatio,
                       Qt::FastTransformation);
}

void SavePng(const QImage& Image, const QString& Path) {
  if (!Image.save(Path, "PNG")) throw std::runtime_error("cannot write " + Path.toStdString());
}

}  // namespace

void WritePreviews(const QString& Folder, const QString& PreviewFolder) {
  QDir().mkpath(PreviewFolder);
  const QDir In(Folder);
  const QDir Out(PreviewFolder);
  const QImage Glyph(In.filePath("glyph.bmp"));
  const QImage Alpha(In.filePath("alpha.bmp"));
  const QImage SysFail(In.filePath("sysfail.bmp"));
  const QImage Num(In.filePath("num.bmp"));
  const QImage Circle(In.filePath("circle.bmp"));
  SavePng(Enlarge(Glyph, 4, 12, 16), Out.filePath("glyph.png"));
  // The cuts at 288 here and at 960 below fall on cell borders, at 24 and 48 cells, so the grid
  // lines still match the cells.
  SavePng(Enlarge(Glyph.copy(0, 0, 288, 128), 6, 12, 16), Out.filePath("glyph-left.png"));
  SavePng(Enlarge(Glyph.copy(288, 0, 288, 128), 6, 12, 16), Out.filePath("glyph-right.png"));
  SavePng(Enlarge(Alpha.copy(0, 0, 960, 20), 3, 20, 20), Out.filePath("alpha-1.png"));
  SavePng(Enlarge(Alpha.copy(960, 0, 960, 20), 3, 20, 20), Out.filePath("alpha-2.png"));
  SavePng(Enlarge(SysFail, 4, 240, 40), Out.filePath("sysfail.png"));
  SavePng(Enlarge(Num, 6, 20, 20), Out.filePath("num.png"));
  SavePng(Enlarge(Circle, 12, 24, 24), Out.filePath("circle.png"));
  SavePng(RainMockup(Glyph, Circle), Out.filePath("rain.png"));
}

}  // namespace artgen
