/*
 * Draws a sheet of 100 square cells, checks such a sheet and saves an enlarged view of it. Each
 * sign or letter is painted white on black, read back into a buffer of brightness values, scaled
 * to whole grey levels and copied to its place. Signs are blurred and dimmed on the way, letters
 * are not. The check looks only at the finished image, so it serves equally for one loaded from
 * disk. Drawing and checking take the cell layout from the same constants, and no state is kept
 * between calls.
 */
#include "Sheet.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "Signs.h"

namespace sheetgen {

namespace {

constexpr double STROKE_WIDTH = 1.7;
// A small Gaussian kernel (sigma about 0.8) softens the strokes into a glow.
constexpr std::array<double, 5> BLUR = {0.054, 0.244, 0.404, 0.244, 0.054};
constexpr int TITLE_PIXEL_SIZE = 17;
constexpr const char* TITLE_FACE = "Liberation Serif";

using TCell = std::vector<double>;

// Cells are stored row by row: pixel (3, 2) is element 2 * 20 + 3 = 43. X and Y must lie from 0 to
// 19, as an X of 20 would land in the next row.
double& At(TCell& C, int X, int Y) {
  return C[static_cast<size_t>(Y) * CELL_SIZE + X];
}

TCell ReadCoverage(const QImage& Canvas) {
  TCell Cell(CELL_SIZE * CELL_SIZE, 0.0);
  for (int Y = 0; Y < CELL_SIZE; ++Y)
    for (int X = 0; X < CELL_SIZE; ++X) At(Cell, X, Y) = qGray(Canvas.pixel(X, Y)) / 255.0;
  return Cell;
}

// Blurs along the rows and then along the columns, which equals one pass with a 5 x 5 kernel. The
// weights add up to 1, and a lone pixel of 1.0 keeps 0.404 * 0.404, about 0.163, at its centre.
TCell Blur(TCell Cell) {
  for (int Pass = 0; Pass < 2; ++Pass) {
    TCell Out(Cell.size(), 0.0);
    for (int Y = 0; Y < CELL_SIZE; ++Y)
      for (int X = 0; X < CELL_SIZE; ++X)
        for (int K = -2; K <= 2; ++K) {
          const int SX = Pass == 0 ? X + K : X;
          const int SY = Pass == 0 ? Y : Y + K;
          // Neighbours beyond the edge count as black and their weight is not shared out, so
          // strokes close to an edge lose some light.
          if (SX < 0 || SY < 0 || SX >= CELL_SIZE || SY >= CELL_SIZE) continue;
          At(Out, X, Y) += BLUR[K + 2] * At(Cell, SX, SY);
        }
    Cell = std::move(Out);
  }
  return Cell;
}

// Each sign gets its own peak brightness so the rain shows an uneven, hand-made texture.
int SignPeak(int Index) {
  // The range has 121 levels: sign 1 gets 115 + 37 = 152 and sign 4 gets 115 + 148 % 121 = 142. As
  // 37 and 121 have no common factor, the 55 signs all get different peaks.
  return SIGN_PEAK_MIN + (Index * 37) % (SIGN_PEAK_MAX - SIGN_PEAK_MIN + 1);
}

TCell RenderSign(int Index) {
  QImage Canvas(CELL_SIZE, CELL_SIZE, QImage::Format_RGB32);
  Canvas.fill(Qt::black);
  {
    QPainter P(&Canvas);
    P.setRenderHint(QPainter::Antialiasing, true);
    P.setPen(QPen(Qt::white, STROKE_WIDTH, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    P.drawPath(SignPath(Sign(Index)));
  }
  TCell Cell = Blur(ReadCoverage(Canvas));
  const double Max = *std::max_element(Cell.begin(), Cell.end());
  // A sign without a visible stroke would make the division below one by zero.
  if (Max <= 0) throw std::runtime_error(std::string("empty sign ") + Sign(Index).Name);
  // How much the blur dims a sign depends on its strokes, so the scale is measured afterwards and
  // brings the brightest pixel to the sign's peak.
  const double Scale = SignPeak(Index) / Max;
  // A stroke at grid x 11 is centred on 13.5 and reaches 14.35, in column 14. The blur carries it
  // two columns further, to column 16, which is cleared here.
  for (int Y = 0; Y < CELL_SIZE; ++Y)
    for (int X = 0; X < CELL_SIZE; ++X)
      At(Cell, X, Y) = X < DRAW_WIDTH ? std::round(At(Cell, X, Y) * Scale) : 0.0;
  return Cell;
}

QFont TitleFont() {
  QFont Font(TITLE_FACE);
  Font.setPixelSize(TITLE_PIXEL_SIZE);
  Font.setBold(true);
  Font.setHintingPreference(QFont::PreferNoHinting);
  // Qt silently puts another face in place of a missing one, so the family it really chose is
  // examined.
  if (!QFontInfo(Font).family().contains("Serif"))
    throw std::runtime_error("the serif face for the title is not installed");
  return Font;
}

TCell RenderLetter(QChar Letter) {
  QImage Canvas(CELL_SIZE, CELL_SIZE, QImage::Format_RGB32);
  Canvas.fill(Qt::black);
  if (Letter != ' ') {
    const QFont Font = TitleFont();
    const QFontMetricsF Metrics(Font);
    // The box is measured from the pen position on the baseline, so its top is negative for a
    // letter standing on the line. With left 1, width 10, top -12 and height 12 the pen goes to x
    // 3 - 1 = 2 and y 4 + 12 = 16.
    const QRectF Box = Metrics.tightBoundingRect(Letter);
    // Centred in the drawing area by its ink, so narrow and wide letters sit alike.
    const double X = (DRAW_WIDTH - Box.width()) / 2.0 - Box.left();
    const double Y = (CELL_SIZE - Box.height()) / 2.0 - Box.top();
    QPainter P(&Canvas);
    P.setRenderHint(QPainter::Antialiasing, true);
    P.setRenderHint(QPainter::TextAntialiasing, true);
    P.setFont(Font);
    P.setPen(Qt::white);
    P.drawText(QPointF(std::round(X), std::round(Y)), QString(Letter));
  }
  // Letters are not stretched to a peak, so the 255 that CheckSheet asks for needs a pixel that
  // the letter covers fully.
  TCell Cell = ReadCoverage(Canvas);
  for (int Y = 0; Y < CELL_SIZE; ++Y)
    for (int X = 0; X < CELL_SIZE; ++X)
      At(Cell, X, Y) = X < DRAW_WIDTH ? std::round(At(Cell, X, Y) * 255.0) : 0.0;
  return Cell;
}

// Copies one cell to its place, counting from left to right and then down: cell 63 starts at x 60
// and y 120.
void PutCell(QImage& Sheet, int Index, const TCell& Cell) {
  const int Left = (Index % CELLS_PER_ROW) * CELL_SIZE;
  const int Top = (Index / CELLS_PER_ROW) * CELL_SIZE;
  for (int Y = 0; Y < CELL_SIZE; ++Y)
    for (int X = 0; X < CELL_SIZE; ++X) {
      const int V =
          std::clamp(static_cast<int>(Cell[static_cast<size_t>(Y) * CELL_SIZE + X]), 0, 255);
      Sheet.setPixel(Left + X, Top + Y, qRgb(V, V, V));
    }
}

struct TCellStats {
  int Max = 0;
  int OutsideArea = 0;
  bool Grey = true;
};

TCellStats Stats(const QImage& Sheet, int Index) {
  TCellStats S;
  const int Left = (Index % CELLS_PER_ROW) * CELL_SIZE;
  const int Top = (Index / CELLS_PER_ROW) * CELL_SIZE;
  for (int Y = 0; Y < CELL_SIZE; ++Y)
    for (int X = 0; X < CELL_SIZE; ++X) {
      const QRgb P = Sheet.pixel(Left + X, Top + Y);
      if (qRed(P) != qGreen(P) || qGreen(P) != qBlue(P)) S.Grey = false;
      S.Max = std::max(S.Max, qRed(P));
      if (X >= DRAW_WIDTH && qRed(P) != 0) ++S.OutsideArea;
    }
  return S;
}

QByteArray CellBytes(const QImage& Sheet, int Index) {
  QByteArray Bytes;
  const int Left = (Index % CELLS_PER_ROW) * CELL_SIZE;
  const int Top = (Index / CELLS_PER_ROW) * CELL_SIZE;
  for (int Y = 0; Y < CELL_SIZE; ++Y)
    for (int X = 0; X < CELL_SIZE; ++X) Bytes.append(char(qRed(Sheet.pixel(Left + X, Top + Y))));
  return Bytes;
}

}  // namespace

QImage RenderSheet() {
  QImage Sheet(SHEET_SIZE, SHEET_SIZE, QImage::Format_RGB888);
  Sheet.fill(Qt::black);
  // Cells 55 to 59 and 70 to 99 are not written and keep the black fill.
  for (int I = 0; I < NB_SIGN; ++I) PutCell(Sheet, I, RenderSign(I));
  for (int J = 0; J < TITLE_LENGTH; ++J)
    PutCell(Sheet, FIRST_TITLE_CELL + J, RenderLetter(QChar(TITLE[J])));
  return Sheet;
}

QStringList CheckSheet(const QImage& Sheet) {
  QStringList Faults;
  if (Sheet.width() != SHEET_SIZE || Sheet.height() != SHEET_SIZE || Sheet.depth() < 24) {
    Faults << QString("the sheet is %1 x %2 at %3 bits, not 200 x 200 at 24")
                  .arg(Sheet.width())
                  .arg(Sheet.height())
                  .arg(Sheet.depth());
    // The loops below read all 100 cells at fixed positions, so a sheet of another size must not
    // get that far.
    return Faults;
  }
  for (int I = 0; I < CELLS_PER_ROW * CELLS_PER_ROW; ++I) {
    const TCellStats S = Stats(Sheet, I);
    const bool IsSign = I < NB_SIGN;
    const bool IsLetter = I >= FIRST_TITLE_CELL && I < FIRST_TITLE_CELL + TITLE_LENGTH;
    // The space in the title falls on cell 63, which must therefore be black although it is a
    // letter cell.
    const bool IsBlank = IsLetter && TITLE[I - FIRST_TITLE_CELL] == ' ';
    if (!S.Grey) Faults << QString("cell %1 is not grey").arg(I);
    if (S.OutsideArea > 0) Faults << QString("cell %1 draws right of column 15").arg(I);
    if (IsSign && (S.Max < SIGN_PEAK_MIN || S.Max > SIGN_PEAK_MAX))
      Faults << QString("sign %1 peaks at %2").arg(I).arg(S.Max);
    if (IsLetter && !IsBlank && S.Max != 255)
      Faults << QString("letter cell %1 peaks at %2, not white").arg(I).arg(S.Max);
    if (((!IsSign && !IsLetter) || IsBlank) && S.Max != 0)
      Faults << QString("cell %1 should be black").arg(I);
  }
  for (int I = 0; I < NB_SIGN; ++I)
    for (int J = I + 1; J < NB_SIGN; ++J)
      if (CellBytes(Sheet, I) == CellBytes(Sheet, J))
        Faults << QString("signs %1 and %2 are the same").arg(I).arg(J);
  return Faults;
}

void WritePreview(const QImage& Sheet, const QString& Path) {
  constexpr int ZOOM = 4;
  // The fast transformation repeats pixels without smoothing, so each one shows as a plain 4 x 4
  // block.
  QImage Big = Sheet.convertToFormat(QImage::Format_RGB32)
                   .scaled(Sheet.width() * ZOOM, Sheet.height() * ZOOM, Qt::IgnoreAspectRatio,
                           Qt::FastTransformation);
  {
    QPainter P(&Big);
    P.setPen(QColor(60, 40, 40));
    for (int K = 1; K < CELLS_PER_ROW; ++K) {
      P.drawLine(K * CELL_SIZE * ZOOM, 0, K * CELL_SIZE * ZOOM, Big.height());
      P.drawLine(0, K * CELL_SIZE * ZOOM, Big.width(), K * CELL_SIZE * ZOOM);
    }
  }
  if (!Big.save(Path, "PNG")) throw std::runtime_error("cannot write " + Path.toStdString());
}

}  // namespace sheetgen
