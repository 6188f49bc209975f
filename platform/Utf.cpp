/*
 * Decodes and encodes text one code point at a time and builds the whole-string conversions on
 * those two steps. NextUtf8 is the strict decoder: IsUtf8 and Utf8ToUtf16LE loop on it, letting it
 * move their position, and give up at its first nullopt. AppendUtf8 is the encoder that
 * Utf16LEToUtf8 and Windows1252ToUtf8 write through. No state is kept between calls, and a failed
 * conversion drops its partial output.
 */
#include "platform/Utf.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

bool IsContinuationByte(char C) {
  return (static_cast<unsigned char>(C) & 0xC0) == 0x80;
}

void AppendUtf16LE(std::string& Out, char32_t Unit) {
  Out += static_cast<char>(Unit & 0xFF);
  Out += static_cast<char>(Unit >> 8);
}

// The code points of Windows-1252's bytes 0x80 to 0x9F; the others are
// those of ISO 8859-1, the byte's own value.
constexpr std::array<char16_t, 32> WINDOWS_1252_HIGH = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

std::optional<char32_t> NextUtf8(std::string_view Text, size_t& Pos) {
  const auto Lead = static_cast<unsigned char>(Text[Pos]);
  size_t Length = 1;
  char32_t Code = Lead;
  // The lead ranges leave out 0xC0, 0xC1 and 0xF5 to 0xFF, which could only start overlong forms
  // or code points above U+10FFFF. Like stray continuation bytes, they end in the last branch.
  if (Lead >= 0xF0 && Lead <= 0xF4) {
    Length = 4;
    Code = Lead & 0x07;
  } else if (Lead >= 0xE0 && Lead <= 0xEF) {
    Length = 3;
    Code = Lead & 0x0F;
  } else if (Lead >= 0xC2 && Lead <= 0xDF) {
    Length = 2;
    Code = Lead & 0x1F;
  } else if (Lead >= 0x80) {
    return std::nullopt;
  }
  if (Text.size() - Pos < Length) return std::nullopt;
  for (size_t I = 1; I < Length; ++I) {
    if (!IsContinuationByte(Text[Pos + I])) return std::nullopt;
    Code = (Code << 6) | (static_cast<unsigned char>(Text[Pos + I]) & 0x3F);
  }
  // Indexed by Length, the least code point that needs so many bytes. E0 80 80 decodes to 0, below
  // 0x800, and is refused as overlong.
  static constexpr char32_t LEAST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (Code < LEAST[Length] || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
    return std::nullopt;
  // Pos moves only here, after the last test, so a failure leaves it in place.
  Pos += Length;
  return Code;
}

bool IsUtf8(std::string_view Text) {
  for (size_t Pos = 0; Pos < Text.size();)
    if (!NextUtf8(Text, Pos)) return false;
  return true;
}

void AppendUtf8(std::string& Out, char32_t Code) {
  if (Code < 0x80) {
    Out += static_cast<char>(Code);
  } else if (Code < 0x800) {
    Out += static_cast<char>(0xC0 | (Code >> 6));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else if (Code < 0x10000) {
    Out += static_cast<char>(0xE0 | (Code >> 12));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  } else {
    Out += static_cast<char>(0xF0 | (Code >> 18));
    Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
    Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
    Out += static_cast<char>(0x80 | (Code & 0x3F));
  }
}

std::optional<std::string> Utf16LEToUtf8(std::string_view Bytes) {
  if (Bytes.size() % 2 != 0) return std::nullopt;
  std::string Out;
  // A unit becomes at most three bytes, and a surrogate pair, two units, only four.
  Out.reserve(Bytes.size() / 2 * 3);
  const auto UnitAt = [&](size_t Pos) {
    return static_cast<char32_t>(static_cast<unsigned char>(Bytes[Pos]) |
                                 static_cast<unsigned char>(Bytes[Pos + 1]) << 8);
  };
  for (size_t Pos = 0; Pos < Bytes.size(); Pos += 2) {
    char32_t Code = UnitAt(Pos);
    if (Code >= 0xDC00 && Code <= 0xDFFF) return std::nullopt;
    if (Code >= 0xD800 && Code <= 0xDBFF) {
      // Steps onto the low half; the loop's own step then passes it. D83D DE00 gives 0x10000 +
      // 0xF400 + 0x200 = 0x1F600.
      Pos += 2;
      if (Pos == Bytes.size()) return std::nullopt;
      const char32_t Low = UnitAt(Pos);
      if (Low < 0xDC00 || Low > 0xDFFF) return std::nullopt;
      Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
    }
    AppendUtf8(Out, Code);
  }
  return Out;
}

std::optional<std::string> Utf8ToUtf16LE(std::string_view Text) {
  std::string Out;
  Out.reserve(Text.size() * 2);
  for (size_t Pos = 0; Pos < Text.size();) {
    const std::optional<char32_t> Code = NextUtf8(Text, Pos);
    if (!Code) return std::nullopt;
    if (*Code < 0x10000) {
      AppendUtf16LE(Out, *Code);
    } else {
      // The reverse split: U+1F600 less 0x10000 is 0xF600, whose upper bits 0x3D and lower ten
      // bits 0x200 give D83D DE00.
      AppendUtf16LE(Out, 0xD800 + ((*Code - 0x10000) >> 10));
      AppendUtf16LE(Out, 0xDC00 + ((*Code - 0x10000) & 0x3FF));
    }
  }
  return Out;
}

std::string Windows1252ToUtf8(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size() * 2);
  for (const char Byte : Bytes) {
    const uint8_t B = uint8_t(Byte);
    // Only 0x80 to 0x9F go through the table: 0x80 becomes U+20AC, while 0xE9 stays U+00E9.
    AppendUtf8(Out, B >= 0x80 && B < 0xA0 ? WINDOWS_1252_HIGH[B - 0x80] : char32_t(B));
  }
  return Out;
}

}  // namespace platform
