/*
 * Checks how text of uncertain encoding is turned into UTF-8 for display. The tests cover the
 * parts first, the UTF-8 test and the Windows-1252 conversion, and then ShownText, which keeps
 * valid UTF-8 unchanged and converts other bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/Text.h"
#include "platform/Utf.h"

namespace platform {
namespace {

// Well-formed means more than matching lead and continuation bytes. C0 AF would decode to 2F, a
// slash that fits in one byte, so it is overlong; F4 8F BF BF is U+10FFFF, and F4 90 80 80 is
// already one past it.
TEST(ShownText, TellsUtf8FromOtherBytes) {
  struct {
    const char* Name;
    std::string Bytes;
    bool Utf8;
  } Cases[] = {
      {"empty", "", true},
      {"ASCII", "Neo", true},
      {"two-byte letter", "Zo\xC3\xAB", true},
      {"three-byte letter", "\xE4\xB8\xAD\xE6\x96\x87", true},
      {"four-byte letter", "\xF0\x9F\x90\x87", true},
      {"the last code point", "\xF4\x8F\xBF\xBF", true},
      {"a NUL is a character", std::string("a\0b", 3), true},
      {"Windows-1252 letter", "Zo\xEB", false},
      {"Windows-1252 in the middle", "Jos\xE9 M\xFCller", false},
      {"stray continuation byte", "a\x80", false},
      {"truncated sequence at the end", "a\xC3", false},
      {"truncated three-byte sequence", "\xE4\xB8", false},
      {"lead byte before ASCII",
       "\xC3"
       "a",
       false},
      {"overlong two-byte", "\xC0\xAF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"overlong four-byte", "\xF0\x80\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
      {"no such lead byte", "\xF8\x88\x80\x80\x80", false},
  };
  for (const auto& C : Cases) EXPECT_EQ(IsUtf8(C.Bytes), C.Utf8) << C.Name;
}

// From A0 up, a byte is its own code point: EB becomes U+00EB, encoded C3 AB. Between 80 and 9F
// most bytes map elsewhere, such as 80 to U+20AC, encoded E2 82 AC.
TEST(ShownText, ReadsWindows1252AsWindowsDoes) {
  struct {
    const char* Name;
    std::string Bytes;
    std::string Utf8;
  } Cases[] = {
      {"ASCII stays", "Neo 42", "Neo 42"},
      {"Latin-1 letters", "Zo\xEB", "Zo\xC3\xAB"},
      {"a name", "Jos\xE9 M\xFCller", "Jos\xC3\xA9 M\xC3\xBCller"},
      {"no-break space", "\xA0", "\xC2\xA0"},
      {"the last byte", "\xFF", "\xC3\xBF"},
      {"euro sign", "\x80", "\xE2\x82\xAC"},
      {"quotes", "\x93hi\x94", "\xE2\x80\x9Chi\xE2\x80\x9D"},
      {"S with caron", "\x8A", "\xC5\xA0"},
      {"trade mark", "\x99", "\xE2\x84\xA2"},
      {"Y with diaeresis", "\x9F", "\xC5\xB8"},
      {"undefined bytes are their control characters", "\x81\x8D\x8F\x90\x9D",
       "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      {"NUL", std::string("\0", 1), std::string("\0", 1)},
  };
  for (const auto& C : Cases) EXPECT_EQ(Windows1252ToUtf8(C.Bytes), C.Utf8) << C.Name;
}

TEST(ShownText, EveryWindows1252ByteIsOneLetter) {
  for (int B = 0; B < 256; ++B) {
    const std::string Utf8 = Windows1252ToUtf8(std::string(1, char(B)));
    EXPECT_TRUE(IsUtf8(Utf8)) << B;
    // Continuation bytes have the form 10xxxxxx, so counting the other bytes counts the
    // characters.
    const auto Leads =
        std::count_if(Utf8.begin(), Utf8.end(), [](char C) { return (uint8_t(C) & 0xC0) != 0x80; });
    EXPECT_EQ(Leads, 1) << B;
  }
}

TEST(ShownText, ShowsUtf8AsItStandsAndOtherBytesAsUtf8) {
  for (const std::string Utf8 : {"", "Neo", "Zo\xC3\xAB", "\xE4\xB8\xAD\xE6\x96\x87"})
    EXPECT_EQ(ShownText(Utf8), Utf8);
  // Whatever the system's code page, the bytes are shown as UTF-8 and the
  // ASCII among them stays.
  for (const std::string Bytes : {"Zo\xEB", "a\x80", "Jos\xE9 M\xFCller"}) {
    const std::string Shown = ShownText(Bytes);
    EXPECT_TRUE(IsUtf8(Shown)) << Bytes;
    // Each sample begins with an ASCII letter, which stays the first byte under any of the
    // conversions expected here.
    EXPECT_EQ(Shown.substr(0, 1), Bytes.substr(0, 1)) << Bytes;
  }
}

}  // namespace
}  // namespace platform
