#pragma once
// Unicode text as bytes: telling and decoding UTF-8, converting it to and
// from UTF-16 little-endian, and reading Windows-1252. Plain functions on
// byte strings, shared by the settings files and by what the user sees.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The code point of the UTF-8 sequence at Pos, which then moves past it;
// nullopt for an invalid sequence (a stray or missing continuation byte, a
// longer form than needed, a surrogate, or more than U+10FFFF), with Pos
// left where it was. Pos must be inside Text.
std::optional<char32_t> NextUtf8(std::string_view Text, size_t& Pos);

// Whether Bytes is well-formed UTF-8 throughout.
bool IsUtf8(std::string_view Bytes);

// Appends the UTF-8 sequence of a code point up to U+10FFFF.
void AppendUtf8(std::string& Out, char32_t Code);

// UTF-16 little-endian to UTF-8 and back, a byte-order mark as any other
// character; nullopt for text that is not valid in the encoding it comes
// from (an odd number of bytes, a broken surrogate pair, invalid UTF-8).
// A valid text comes back byte for byte from a round trip.
std::optional<std::string> Utf16LEToUtf8(std::string_view Bytes);
std::optional<std::string> Utf8ToUtf16LE(std::string_view Text);

// Bytes of Windows-1252 as UTF-8, as Windows itself converts them: the five
// bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) become
// the control characters of the same value.
std::string Windows1252ToUtf8(std::string_view Bytes);

}  // namespace platform
