#include "platform/Text.h"

#include <array>
#include <cstdint>

#include "platform/Backend.h"

namespace platform {

namespace {

// The code points of Windows-1252's bytes 0x80 to 0x9F; the others are
// those of ISO 8859-1, the byte's own value.
constexpr std::array<char16_t, 32> WINDOWS_1252_HIGH = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void AppendUtf8(std::string& Out, char32_t C) {
  if (C < 0x80) {
    Out += char(C);
  } else if (C < 0x800) {
    Out += char(0xC0 | (C >> 6));
    Out += char(0x80 | (C & 0x3F));
  } else {
    Out += char(0xE0 | (C >> 12));
    Out += char(0x80 | ((C >> 6) & 0x3F));
    Out += char(0x80 | (C & 0x3F));
  }
}

bool Continuation(std::string_view Bytes, size_t At, uint8_t Low = 0x80, uint8_t High = 0xBF) {
  return At < Bytes.size() && uint8_t(Bytes[At]) >= Low && uint8_t(Bytes[At]) <= High;
}

}  // namespace

bool IsUtf8(std::string_view Bytes) {
  size_t I = 0;
  while (I < Bytes.size()) {
    const uint8_t Lead = uint8_t(Bytes[I]);
    if (Lead < 0x80) {
      ++I;
      continue;
    }
    size_t Length = 0;
    uint8_t Low = 0x80, High = 0xBF;
    if (Lead >= 0xC2 && Lead <= 0xDF) {
      Length = 2;
    } else if (Lead >= 0xE0 && Lead <= 0xEF) {
      Length = 3;
      if (Lead == 0xE0) Low = 0xA0;   // overlong
      if (Lead == 0xED) High = 0x9F;  // surrogates
    } else if (Lead >= 0xF0 && Lead <= 0xF4) {
      Length = 4;
      if (Lead == 0xF0) Low = 0x90;   // overlong
      if (Lead == 0xF4) High = 0x8F;  // beyond U+10FFFF
    } else {
      return false;
    }
    if (!Continuation(Bytes, I + 1, Low, High)) return false;
    for (size_t K = 2; K < Length; ++K)
      if (!Continuation(Bytes, I + K)) return false;
    I += Length;
  }
  return true;
}

std::string Windows1252ToUtf8(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size() * 2);
  for (const char Byte : Bytes) {
    const uint8_t B = uint8_t(Byte);
    AppendUtf8(Out, B >= 0x80 && B < 0xA0 ? WINDOWS_1252_HIGH[B - 0x80] : char32_t(B));
  }
  return Out;
}

std::string ShownText(std::string_view Bytes) {
  if (IsUtf8(Bytes)) return std::string(Bytes);
  return backend::SystemCodePageToUtf8(Bytes);
}

}  // namespace platform
