// Test pictures saved without any image library: a PNG file whose pixel
// data is stored in uncompressed deflate blocks, which every viewer reads.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/testing/PixelCompare.h"

namespace platform::testkit {

namespace {

uint32_t Crc(const std::string& Bytes) {
  static const std::array<uint32_t, 256> TABLE = [] {
    std::array<uint32_t, 256> T{};
    for (uint32_t N = 0; N < 256; ++N) {
      uint32_t C = N;
      for (int K = 0; K < 8; ++K) C = C & 1 ? 0xEDB88320u ^ (C >> 1) : C >> 1;
      T[N] = C;
    }
    return T;
  }();
  uint32_t C = 0xFFFFFFFFu;
  for (const char B : Bytes) C = TABLE[(C ^ uint8_t(B)) & 0xFF] ^ (C >> 8);
  return C ^ 0xFFFFFFFFu;
}

void Put32(std::string& Out, uint32_t Value) {
  for (int Shift = 24; Shift >= 0; Shift -= 8) Out += char((Value >> Shift) & 0xFF);
}

// A chunk: its length, then type and data under their checksum.
void Chunk(std::string& Out, const char* Type, const std::string& Data) {
  Put32(Out, uint32_t(Data.size()));
  const std::string Body = Type + Data;
  Out += Body;
  Put32(Out, Crc(Body));
}

// The zlib stream of Raw in stored blocks of at most 65535 bytes.
std::string Stored(const std::string& Raw) {
  std::string Out = "\x78\x01";
  size_t At = 0;
  do {
    const size_t Size = std::min<size_t>(65535, Raw.size() - At);
    Out += char(At + Size == Raw.size() ? 1 : 0);
    Out += char(Size & 0xFF);
    Out += char(Size >> 8);
    Out += char(~Size & 0xFF);
    Out += char((~Size >> 8) & 0xFF);
    Out.append(Raw, At, Size);
    At += Size;
  } while (At < Raw.size());
  uint32_t A = 1, B = 0;
  for (const char C : Raw) {
    A = (A + uint8_t(C)) % 65521;
    B = (B + A) % 65521;
  }
  Put32(Out, B << 16 | A);
  return Out;
}

}  // namespace

bool SavePng(const TBitmap32& Bitmap, const std::string& Path) {
  if (Bitmap.Empty()) return false;
  std::string Header;
  Put32(Header, uint32_t(Bitmap.Width()));
  Put32(Header, uint32_t(Bitmap.Height()));
  // Eight bits a sample, true colour, no interlace.
  Header += std::string("\x08\x02\x00\x00\x00", 5);
  std::string Raw;
  Raw.reserve(size_t(Bitmap.Height()) * (size_t(Bitmap.Width()) * 3 + 1));
  for (int Y = 0; Y < Bitmap.Height(); ++Y) {
    Raw += '\0';
    const uint32_t* Row = Bitmap.ScanLine(Y);
    for (int X = 0; X < Bitmap.Width(); ++X) {
      Raw += char((Row[X] >> 16) & 0xFF);
      Raw += char((Row[X] >> 8) & 0xFF);
      Raw += char(Row[X] & 0xFF);
    }
  }
  std::string File = "\x89PNG\r\n\x1A\n";
  Chunk(File, "IHDR", Header);
  Chunk(File, "IDAT", Stored(Raw));
  Chunk(File, "IEND", "");
  const std::unique_ptr<FILE, int (*)(FILE*)> Out(std::fopen(Path.c_str(), "wb"), std::fclose);
  if (!Out) return false;
  return std::fwrite(File.data(), 1, File.size(), Out.get()) == File.size();
}

}  // namespace platform::testkit
