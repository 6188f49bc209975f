// Test pictures saved through the toolkit's image codecs.
#include <QImage>

#include "platform/testing/PixelCompare.h"

namespace platform::testkit {

bool SavePng(const TBitmap32& Bitmap, const std::string& Path) {
  QImage Image(Bitmap.Width(), Bitmap.Height(), QImage::Format_RGB32);
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    const uint32_t* Row = Bitmap.ScanLine(Y);
    auto* Out = reinterpret_cast<uint32_t*>(Image.scanLine(Y));
    // Format_RGB32 expects 0xFF in the top byte, so it is set whatever Row holds there: 0x00123456
    // becomes 0xFF123456.
    for (int X = 0; X < Bitmap.Width(); ++X) Out[X] = 0xFF000000u | Row[X];
  }
  // Gives false when the picture cannot be encoded or written.
  return Image.save(QString::fromStdString(Path), "PNG");
}

}  // namespace platform::testkit
