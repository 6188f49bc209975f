/*
 * Converts text between byte encodings and UTF-16, and writes new files, deleting one it could not
 * finish. The conversions to UTF-16 share one helper that takes the code page, and the way from
 * the system code page to UTF-8 leads through UTF-16. Text that is not empty takes two system
 * calls, the first to measure and the second to fill a string of that length.
 */
#include <algorithm>

#include "platform/Backend.h"
#include "platform/Text.h"
// The system's headers after the platform's (see Win32.h).
#include "platform/win32/Win32.h"

namespace platform::win32 {

namespace {

std::wstring FromCodePage(UINT CodePage, std::string_view Text) {
  if (Text.empty()) return {};
  const int Size = int(Text.size());
  const int Length = MultiByteToWideChar(CodePage, 0, Text.data(), Size, nullptr, 0);
  std::wstring Wide(size_t(Length), L'\0');
  MultiByteToWideChar(CodePage, 0, Text.data(), Size, Wide.data(), Length);
  return Wide;
}

}  // namespace

std::wstring Widen(std::string_view Text) {
  return WidenUtf8(ShownText(Text));
}

std::wstring WidenUtf8(std::string_view Utf8) {
  return FromCodePage(CP_UTF8, Utf8);
}

std::string Narrow(std::wstring_view Text) {
  if (Text.empty()) return {};
  const int Size = int(Text.size());
  const int Length =
      WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, nullptr, 0, nullptr, nullptr);
  std::string Bytes(size_t(Length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, Text.data(), Size, Bytes.data(), Length, nullptr, nullptr);
  return Bytes;
}

bool WriteNewFile(const std::wstring& Path, std::string_view Bytes) {
  const HANDLE File = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) return false;
  bool Ok = true;
  while (Ok && !Bytes.empty()) {
    DWORD Count = 0;
    const DWORD Want = DWORD(std::min<size_t>(Bytes.size(), 1u << 20));
    // A successful call may write less than asked, so only what was written is dropped; a count of
    // zero ends the loop as a failure instead of repeating forever.
    Ok = WriteFile(File, Bytes.data(), Want, &Count, nullptr) && Count > 0;
    Bytes.remove_prefix(Count);
  }
  // The call stands before Ok so that it, like the close below, also runs after a failed write.
  Ok = FlushFileBuffers(File) && Ok;
  Ok = CloseHandle(File) && Ok;
  if (!Ok) DeleteFileW(Path.c_str());
  return Ok;
}

}  // namespace platform::win32

namespace platform::backend {

std::string SystemCodePageToUtf8(std::string_view Bytes) {
  return win32::Narrow(win32::FromCodePage(CP_ACP, Bytes));
}

}  // namespace platform::backend
