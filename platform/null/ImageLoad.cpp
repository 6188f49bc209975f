// Pictures from uncompressed BMP files: those the programs carry are
// 8-bit with a palette and 24-bit. A path that starts with ":/" names a
// resource, a file in the resource folder (NullTesting.h).
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Bitmap.h"
#include "platform/null/NullState.h"

namespace platform {

namespace {

uint32_t Read32(const std::string& B, size_t At) {
  return uint32_t(uint8_t(B[At])) | uint32_t(uint8_t(B[At + 1])) << 8 |
         uint32_t(uint8_t(B[At + 2])) << 16 | uint32_t(uint8_t(B[At + 3])) << 24;
}

uint16_t Read16(const std::string& B, size_t At) {
  return uint16_t(uint8_t(B[At]) | uint8_t(B[At + 1]) << 8);
}

// The pixels of a BMP file's bytes; false when they are none this reader
// knows (compressed, fewer than 1 or more than 32 bits, cut short).
bool ReadBmp(const std::string& B, TBitmap32& Bitmap) {
  constexpr size_t FILE_HEADER = 14;
  if (B.size() < FILE_HEADER + 40 || B[0] != 'B' || B[1] != 'M') return false;
  const uint32_t PixelsAt = Read32(B, 10);
  const uint32_t InfoSize = Read32(B, 14);
  if (InfoSize < 40 || FILE_HEADER + InfoSize > B.size()) return false;
  const int32_t Width = int32_t(Read32(B, 18));
  const int32_t RawHeight = int32_t(Read32(B, 22));
  const int Bits = Read16(B, 28);
  const uint32_t Compression = Read32(B, 30);
  // Bit fields are read only in their usual places, blue in the low byte.
  if (Compression != 0 && !(Compression == 3 && Bits == 32)) return false;
  if (Width <= 0 || RawHeight == 0 || Width > 1 << 15 || RawHeight > 1 << 15 ||
      RawHeight < -(1 << 15))
    return false;
  if (Bits != 1 && Bits != 4 && Bits != 8 && Bits != 24 && Bits != 32) return false;
  const bool TopDown = RawHeight < 0;
  const int Height = TopDown ? -RawHeight : RawHeight;
  uint32_t Colours = Read32(B, 46);
  if (Bits <= 8 && Colours == 0) Colours = 1u << Bits;
  const size_t PaletteAt = FILE_HEADER + InfoSize;
  if (Bits <= 8 && (Colours > 256 || PaletteAt + Colours * 4 > B.size())) return false;
  const size_t Stride = (size_t(Width) * size_t(Bits) + 31) / 32 * 4;
  if (PixelsAt > B.size() || B.size() - PixelsAt < Stride * size_t(Height)) return false;

  Bitmap.SetSize(Width, Height);
  for (int Y = 0; Y < Height; ++Y) {
    const size_t Row = PixelsAt + Stride * size_t(TopDown ? Y : Height - 1 - Y);
    uint32_t* Out = Bitmap.ScanLine(Y);
    for (int X = 0; X < Width; ++X) {
      if (Bits >= 24) {
        const size_t At = Row + size_t(X) * size_t(Bits / 8);
        Out[X] = RGBPixel(uint8_t(B[At + 2]), uint8_t(B[At + 1]), uint8_t(B[At]));
        continue;
      }
      const size_t Bit = size_t(X) * size_t(Bits);
      const uint8_t Byte = uint8_t(B[Row + Bit / 8]);
      const uint32_t Index = (Byte >> (8 - Bits - Bit % 8)) & ((1u << Bits) - 1);
      Out[X] = Index < Colours ? Read32(B, PaletteAt + Index * 4) & 0xFFFFFF : 0;
    }
  }
  return true;
}

}  // namespace

bool LoadBitmap(const std::string& Path, TBitmap32& Bitmap) {
  std::string File = Path;
  if (Path.rfind(":/", 0) == 0) File = null::ResourceFolder() + Path.substr(2);
  std::ifstream In(File, std::ios::binary);
  if (!In) return false;
  const std::string Bytes((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  TBitmap32 Read;
  if (!ReadBmp(Bytes, Read)) return false;
  Bitmap = Read;
  return true;
}

}  // namespace platform
