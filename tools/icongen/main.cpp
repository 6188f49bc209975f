// Draws the two programs' icons for Windows and writes them as .ico files,
// each with pictures of 16, 32 and 48 pixels.
//
//   icongen [FOLDER]    (default: dist/windows)

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Zelmor: three columns of the rain on black, each brightest at its head.
void DrawZelmor(QPainter& P, int Size) {
  const char* Columns[] = {"Z01", "7E4", "L9M"};
  QFont Font(QStringLiteral("Liberation Mono"));
  Font.setPixelSize(Size * 11 / 32);
  Font.setBold(true);
  P.setFont(Font);
  const double Cell = Size / 3.0;
  for (int Column = 0; Column < 3; ++Column)
    for (int Row = 0; Row < 3; ++Row) {
      P.setPen(QColor(0, 110 + 70 * Row, 40 + 20 * Row));
      P.drawText(QRectF(Column * Cell, Row * Cell, Cell, Cell), Qt::AlignCenter,
                 QString(QChar(Columns[Column][Row])));
    }
}

// TheZelmor: trails of falling code that fade upwards to their white heads.
void DrawTheZelmor(QPainter& P, int Size) {
  const double Unit = Size / 16.0;
  const struct {
    double X;
    int Top, Length;
  } Trails[] = {{1.5, 0, 9}, {5.5, 3, 11}, {9.5, 1, 7}, {13.5, 5, 9}};
  for (const auto& Trail : Trails) {
    for (int Step = 0; Step < Trail.Length; ++Step) {
      const int Green = 60 + 150 * Step / Trail.Length;
      const bool Head = Step == Trail.Length - 1;
      P.fillRect(QRectF((Trail.X - 1) * Unit, (Trail.Top + Step) * Unit, 2 * Unit, Unit * 0.8),
                 Head ? QColor(230, 255, 230) : QColor(0, Green, Green / 4));
    }
  }
}

QImage Picture(const std::function<void(QPainter&, int)>& Draw, int Size) {
  QImage Image(Size, Size, QImage::Format_ARGB32);
  Image.fill(Qt::black);
  QPainter P(&Image);
  P.setRenderHint(QPainter::Antialiasing);
  P.setRenderHint(QPainter::TextAntialiasing);
  Draw(P, Size);
  return Image;
}

void Put16(QByteArray& Out, quint16 V) {
  V = qToLittleEndian(V);
  Out.append(reinterpret_cast<const char*>(&V), 2);
}
void Put32(QByteArray& Out, quint32 V) {
  V = qToLittleEndian(V);
  Out.append(reinterpret_cast<const char*>(&V), 4);
}

// One picture as an icon's bitmap: a header of twice the height, the
// 32-bit pixels bottom row first, then an all-opaque mask.
QByteArray IconBitmap(const QImage& Image) {
  QByteArray Out;
  const int Size = Image.width();
  Put32(Out, 40);
  Put32(Out, quint32(Size));
  Put32(Out, quint32(Size * 2));
  Put16(Out, 1);
  Put16(Out, 32);
  for (int I = 0; I < 6; ++I) Put32(Out, 0);
  for (int Y = Size - 1; Y >= 0; --Y)
    for (int X = 0; X < Size; ++X) Put32(Out, Image.pixel(X, Y) | 0xFF000000u);
  const int MaskRow = ((Size + 31) / 32) * 4;
  Out.append(QByteArray(MaskRow * Size, '\0'));
  return Out;
}

QByteArray IconFile(const std::vector<QImage>& Images) {
  QByteArray Head, Body;
  Put16(Head, 0);
  Put16(Head, 1);
  Put16(Head, quint16(Images.size()));
  quint32 Offset = 6 + 16 * quint32(Images.size());
  for (const QImage& Image : Images) {
    const QByteArray Bitmap = IconBitmap(Image);
    Head.append(char(Image.width() % 256));
    Head.append(char(Image.height() % 256));
    Head.append('\0');
    Head.append('\0');
    Put16(Head, 1);
    Put16(Head, 32);
    Put32(Head, quint32(Bitmap.size()));
    Put32(Head, Offset);
    Offset += quint32(Bitmap.size());
    Body.append(Bitmap);
  }
  return Head + Body;
}

bool Write(const QString& Path, const std::function<void(QPainter&, int)>& Draw) {
  std::vector<QImage> Images;
  for (const int Size : {16, 32, 48}) Images.push_back(Picture(Draw, Size));
  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly) || File.write(IconFile(Images)) < 0) {
    std::fprintf(stderr, "icongen: cannot write %s\n", qPrintable(Path));
    return false;
  }
  std::printf("icongen: wrote %s\n", qPrintable(Path));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Text is always rasterised the same way, whatever display it starts from.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication App(argc, argv);
  const QString Folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : "dist/windows";
  const bool Ok =
      Write(Folder + "/Zelmor.ico", DrawZelmor) && Write(Folder + "/TheZelmor.ico", DrawTheZelmor);
  return Ok ? 0 : 1;
}
