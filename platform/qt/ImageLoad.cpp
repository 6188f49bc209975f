/*
 * Reads a picture file through Qt's image readers into the program's own bitmap, which stays
 * untouched when the file cannot be decoded.
 */
#include <QImage>

#include "platform/Bitmap.h"

namespace platform {

bool LoadBitmap(const std::string& Path, TBitmap32& Bitmap) {
  QImage Image(QString::fromStdString(Path));
  if (Image.isNull()) return false;
  Image = Image.convertToFormat(QImage::Format_RGB32);
  Bitmap.SetSize(Image.width(), Image.height());
  for (int Y = 0; Y < Image.height(); ++Y) {
    const auto* Line = reinterpret_cast<const uint32_t*>(Image.constScanLine(Y));
    uint32_t* Out = Bitmap.ScanLine(Y);
    // The mask clears the top byte, leaving only colour.
    for (int X = 0; X < Image.width(); ++X) Out[X] = Line[X] & 0xFFFFFF;
  }
  return true;
}

}  // namespace platform
