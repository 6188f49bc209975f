// Text that is no UTF-8, read as Windows reads it: the table of
// Windows-1252 agrees with the system's own, and a control shows bytes of
// the ANSI code page as their letters and gives the bytes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Text.h"
#include "platform/Utf.h"
#include "platform/win32/ControlsImpl.h"
#include "platform/win32/Win32.h"

namespace platform {
namespace {

std::wstring SystemConversion(UINT CodePage, const std::string& Bytes) {
  std::wstring Wide(Bytes.size() * 2 + 1, L'\0');
  const int Length = MultiByteToWideChar(CodePage, 0, Bytes.data(), int(Bytes.size()), Wide.data(),
                                         int(Wide.size()));
  Wide.resize(size_t(Length));
  return Wide;
}

TEST(Windows1252, EveryByteAsTheSystemReadsIt) {
  for (int B = 0; B < 256; ++B) {
    const std::string Byte(1, char(B));
    EXPECT_EQ(win32::Widen(Windows1252ToUtf8(Byte)), SystemConversion(1252, Byte)) << B;
  }
}

TEST(ShownText, BytesThatAreNoUtf8AreReadInTheAnsiCodePage) {
  const std::string Bytes = "Zo\xEB M\xFCller";
  EXPECT_EQ(win32::Widen(Bytes), SystemConversion(CP_ACP, Bytes));
  EXPECT_EQ(win32::Widen("Zo\xC3\xAB"), L"Zo\u00eb");
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
  EXPECT_EQ(ShownText(Bytes), "Zo\xC3\xAB M\xC3\xBCller");
}

TEST(ShownText, AnEditShowsTheLettersAndGivesTheBytesBack) {
  if (GetACP() != 1252) GTEST_SKIP() << "the ANSI code page is " << GetACP() << ", not 1252";
  TDialog Dialog;
  auto* Edit = Dialog.Add<TEdit>("Edit");
  auto* Memo = Dialog.Add<TMemo>("Memo");
  const std::string Bytes = "Zo\xEB M\xFCller";
  Edit->SetText(Bytes);
  Memo->SetLines({Bytes, "plain"});
  wchar_t Shown[64] = {};
  GetWindowTextW(win32::HandleOf(*Edit), Shown, 64);
  EXPECT_EQ(std::wstring(Shown), L"Zo\u00eb M\u00fcller");
  GetWindowTextW(win32::HandleOf(*Memo), Shown, 64);
  EXPECT_EQ(std::wstring(Shown), L"Zo\u00eb M\u00fcller\r\nplain");
  EXPECT_EQ(Edit->Text(), Bytes);
  EXPECT_EQ(Memo->Lines(), (std::vector<std::string>{Bytes, "plain"}));
}

}  // namespace
}  // namespace platform
