// Test pictures saved through the system's image codecs.
#include "platform/testing/PixelCompare.h"
#include "platform/win32/Win32.h"

namespace platform::testkit {

bool SavePng(const TBitmap32& Bitmap, const std::string& Path) {
  return win32::SavePng(Bitmap, Path);
}

}  // namespace platform::testkit
