#pragma once
// The Windows API for the backend's files, with the text conversions at its
// edge: the platform speaks UTF-8, the system's wide calls UTF-16.
//
// The system's headers define macros (RGB, LoadBitmap, MessageBox and more)
// that would rename the platform's own functions of the same names, so they
// are undefined here; backend files include this header, never windows.h,
// and include it after the platform's headers, whose constants (FW_NORMAL
// and the like) the system's headers define as macros too.
#include <windows.h>

#include <string>
#include <string_view>

#undef RGB
#undef GetRValue
#undef GetGValue
#undef GetBValue
#undef LoadBitmap
#undef MessageBox
#undef CreateFontIndirect
#undef DrawText
#undef GetCurrentTime
#undef TextOut

namespace platform {
class TBitmap32;
}

namespace platform::win32 {

// UTF-8 to UTF-16. Text that is no UTF-8 is read in the ANSI code page
// (platform::ShownText).
std::wstring Widen(std::string_view Text);
// UTF-8 to UTF-16 alone, for text that already is what the user sees (the
// font faces get it so from the device context); invalid bytes become
// U+FFFD.
std::wstring WidenUtf8(std::string_view Utf8);
// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string Narrow(std::wstring_view Text);

// Creates the file Path, which must not exist yet, and writes Bytes to it
// through to the disk. On failure nothing is left behind.
bool WriteNewFile(const std::wstring& Path, std::string_view Bytes);

// The type of the images a program carries as resources; the path
// ":/zelmor/glyph.bmp" names the resource "zelmor_glyph_bmp".
constexpr const char* IMAGE_RESOURCE_TYPE = "IMAGE";

// Saves Bitmap as a PNG file at the UTF-8 Path; false when it cannot.
bool SavePng(const TBitmap32& Bitmap, const std::string& Path);

}  // namespace platform::win32
