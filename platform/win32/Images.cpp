// BMP and PNG files through the system's image codecs (GDI+).
#include <optional>
#include <vector>

#include "platform/Bitmap.h"
// The codecs' headers use the system's colour macros and the object
// interfaces that a lean windows.h leaves out, so they come before the
// backend's header takes the macros away.
#include <windows.h>
//
#include <objidl.h>
//
#include <gdiplus.h>
#include <shlwapi.h>
//
#include "platform/Shell.h"
#include "platform/win32/Win32.h"

namespace platform {

namespace win32 {

namespace {

namespace gp = Gdiplus::DllExports;

// The codecs are started once and stay for the life of the process.
bool CodecsReady() {
  static const bool Ready = [] {
    ULONG_PTR Token = 0;
    const Gdiplus::GdiplusStartupInput Input;
    return Gdiplus::GdiplusStartup(&Token, &Input, nullptr) == Gdiplus::Ok;
  }();
  return Ready;
}

// The PNG encoder's class, as the system registers it.
const CLSID PNG_ENCODER = {
    0x557CF406, 0x1A04, 0x11D3, {0x9A, 0x73, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

}  // namespace

bool SavePng(const TBitmap32& Bitmap, const std::string& Path) {
  if (!CodecsReady() || Bitmap.Empty()) return false;
  std::vector<uint32_t> Pixels(Bitmap.Bits(),
                               Bitmap.Bits() + size_t(Bitmap.Width()) * size_t(Bitmap.Height()));
  for (uint32_t& P : Pixels) P |= 0xFF000000u;
  Gdiplus::GpBitmap* Image = nullptr;
  if (gp::GdipCreateBitmapFromScan0(Bitmap.Width(), Bitmap.Height(), Bitmap.Width() * 4,
                                    PixelFormat32bppRGB, reinterpret_cast<BYTE*>(Pixels.data()),
                                    &Image) != Gdiplus::Ok)
    return false;
  const bool Saved =
      gp::GdipSaveImageToFile(Image, Widen(Path).c_str(), &PNG_ENCODER, nullptr) == Gdiplus::Ok;
  gp::GdipDisposeImage(Image);
  return Saved;
}

}  // namespace win32

namespace {

// The name of the resource a path such as ":/zelmor/glyph.bmp" names:
// "zelmor_glyph_bmp", a name a resource script takes as it is.
std::string ResourceName(const std::string& Path) {
  std::string Name = Path.substr(2);
  for (char& C : Name)
    if (C == '/' || C == '.') C = '_';
  return Name;
}

// The codecs' picture of a file, or of an image the program carries (a
// resource of type "IMAGE"). Null when there is none or it cannot be read.
Gdiplus::GpBitmap* OpenImage(const std::string& Path) {
  namespace gp = Gdiplus::DllExports;
  Gdiplus::GpBitmap* Image = nullptr;
  if (Path.rfind(":/", 0) != 0) {
    gp::GdipCreateBitmapFromFile(win32::Widen(Path).c_str(), &Image);
    return Image;
  }
  const std::optional<std::string> Bytes =
      ProgramResource(win32::IMAGE_RESOURCE_TYPE, ResourceName(Path));
  if (!Bytes) return nullptr;
  IStream* Stream =
      SHCreateMemStream(reinterpret_cast<const BYTE*>(Bytes->data()), UINT(Bytes->size()));
  if (!Stream) return nullptr;
  gp::GdipCreateBitmapFromStream(Stream, &Image);
  // The codecs keep reading the stream while the picture lives; they hold
  // their own reference to it.
  Stream->Release();
  return Image;
}

}  // namespace

bool LoadBitmap(const std::string& Path, TBitmap32& Bitmap) {
  namespace gp = Gdiplus::DllExports;
  if (!win32::CodecsReady()) return false;
  Gdiplus::GpBitmap* Image = OpenImage(Path);
  if (!Image) return false;
  UINT Width = 0, Height = 0;
  gp::GdipGetImageWidth(Image, &Width);
  gp::GdipGetImageHeight(Image, &Height);
  const Gdiplus::GpRect Area(0, 0, INT(Width), INT(Height));
  Gdiplus::BitmapData Data{};
  const bool Locked = gp::GdipBitmapLockBits(Image, &Area, Gdiplus::ImageLockModeRead,
                                             PixelFormat32bppRGB, &Data) == Gdiplus::Ok;
  if (Locked) {
    Bitmap.SetSize(int(Width), int(Height));
    for (UINT Y = 0; Y < Height; ++Y) {
      const auto* Line = reinterpret_cast<const uint32_t*>(static_cast<const BYTE*>(Data.Scan0) +
                                                           ptrdiff_t(Y) * Data.Stride);
      uint32_t* Out = Bitmap.ScanLine(int(Y));
      for (UINT X = 0; X < Width; ++X) Out[X] = Line[X] & 0xFFFFFF;
    }
    gp::GdipBitmapUnlockBits(Image, &Data);
  }
  gp::GdipDisposeImage(Image);
  return Locked;
}

}  // namespace platform
