/*
 * Serialises a 256-colour image into a bitmap file and tests the headers of such a file. WriteBmp8
 * builds all the bytes in memory through the little-endian append helpers and writes them in one
 * go, while CheckBmp8Header reads fields back from their fixed offsets. Both rely on the same size
 * constants and on Stride, so a change to the layout has to be made on both sides.
 */
#include "Bmp.h"

#include <QFile>
#include <QtEndian>
#include <stdexcept>

namespace artgen {

namespace {

constexpr int FILE_HEADER_SIZE = 14;
constexpr int INFO_HEADER_SIZE = 40;
constexpr int PALETTE_SIZE = 256 * 4;
constexpr int PIXELS_PER_METRE = 2835;  // 72 dots per inch

void Append16(QByteArray& Out, quint16 Value) {
  Out.append(static_cast<char>(Value & 0xFF));
  Out.append(static_cast<char>(Value >> 8));
}

void Append32(QByteArray& Out, quint32 Value) {
  for (int Shift = 0; Shift < 32; Shift += 8)
    Out.append(static_cast<char>((Value >> Shift) & 0xFF));
}

quint32 Read32(const QByteArray& In, int Offset) {
  return qFromLittleEndian<quint32>(In.constData() + Offset);
}

quint16 Read16(const QByteArray& In, int Offset) {
  return qFromLittleEndian<quint16>(In.constData() + Offset);
}

// Bitmap rows are padded to a multiple of four bytes: a width of 19 gives (19 + 3) & ~3 = 20, and
// 24 stays 24.
int Stride(int Width) {
  return (Width + 3) & ~3;
}

}  // namespace

void WriteBmp8(const QString& Path, const QImage& Image) {
  // The header announces 256 colours and the loop below reads them all, so a shorter table is
  // refused. This happens before the file is opened, which leaves an existing file untouched.
  if (Image.format() != QImage::Format_Indexed8 || Image.colorCount() != 256)
    throw std::runtime_error("not a 256-colour indexed image: " + Path.toStdString());
  const int Width = Image.width();
  const int Height = Image.height();
  const quint32 PixelOffset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + PALETTE_SIZE;
  const quint32 PixelSize = static_cast<quint32>(Stride(Width)) * Height;

  QByteArray Out;
  Out.append("BM");
  Append32(Out, PixelOffset + PixelSize);
  Append32(Out, 0);
  Append32(Out, PixelOffset);

  Append32(Out, INFO_HEADER_SIZE);
  Append32(Out, static_cast<quint32>(Width));
  Append32(Out, static_cast<quint32>(Height));  // positive: bottom row first
  Append16(Out, 1);                             // planes
  Append16(Out, 8);                             // bits per pixel
  Append32(Out, 0);                             // no compression
  Append32(Out, PixelSize);
  Append32(Out, PIXELS_PER_METRE);
  Append32(Out, PIXELS_PER_METRE);
  Append32(Out, 256);  // colours used
  Append32(Out, 0);    // all colours important

  for (int I = 0; I < 256; ++I) {
    const QRgb Colour = Image.color(I);
    Out.append(static_cast<char>(qBlue(Colour)));
    Out.append(static_cast<char>(qGreen(Colour)));
    Out.append(static_cast<char>(qRed(Colour)));
    Out.append('\0');
  }

  const QByteArray Padding(Stride(Width) - Width, '\0');
  for (int Y = Height - 1; Y >= 0; --Y) {
    // Only Width bytes come from the scan line; the padding is added as zeros, so that Qt's own
    // row padding never reaches the file.
    Out.append(reinterpret_cast<const char*>(Image.constScanLine(Y)), Width);
    Out.append(Padding);
  }

  QFile File(Path);
  if (!File.open(QIODevice::WriteOnly | QIODevice::Truncate) || File.write(Out) != Out.size())
    throw std::runtime_error("cannot write " + Path.toStdString());
}

QString CheckBmp8Header(const QByteArray& File, int Width, int Height) {
  const int PixelOffset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + PALETTE_SIZE;
  // This test has to come first: the field reads below go up to byte 49 and do not check the
  // length themselves.
  if (File.size() < PixelOffset) return "file too short for the headers";
  if (!File.startsWith("BM")) return "no BM signature";
  if (Read32(File, 2) != static_cast<quint32>(File.size())) return "file size field is wrong";
  if (Read32(File, 10) != static_cast<quint32>(PixelOffset)) return "pixel offset is not 1078";
  if (Read32(File, 14) != INFO_HEADER_SIZE) return "information header is not 40 bytes";
  if (static_cast<qint32>(Read32(File, 18)) != Width) return "wrong width";
  // Compared as signed, because a top-down bitmap stores its height as a negative number and must
  // fail here.
  if (static_cast<qint32>(Read32(File, 22)) != Height) return "wrong height or not bottom-up";
  if (Read16(File, 26) != 1) return "planes is not 1";
  if (Read16(File, 28) != 8) return "not 8 bits per pixel";
  if (Read32(File, 30) != 0) return "compressed";
  // In this format zero also stands for the full table of 256.
  const quint32 Used = Read32(File, 46);
  if (Used != 0 && Used != 256) return "colour table is not 256 entries";
  if (File.size() != PixelOffset + Stride(Width) * Height) return "pixel data has the wrong size";
  return {};
}

}  // namespace artgen
