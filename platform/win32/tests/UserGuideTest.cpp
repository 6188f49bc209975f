// The installed guide is found where the installer's entry among the
// installed programs says it put it.
#include <gtest/gtest.h>

#include <string>

#include "platform/Shell.h"
#include "platform/win32/Win32.h"

namespace platform {
namespace {

constexpr const wchar_t* UNINSTALL_KEY =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelmor";

TEST(InstalledDocumentFolder, IsTheFolderTheInstallerNamed) {
  HKEY Key = nullptr;
  DWORD Disposition = 0;
  // Creating a key here takes administrator rights, without which the test fails at this point.
  // The flag picks the 64-bit view of the registry even in a 32-bit program.
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, 0, nullptr, 0,
                            KEY_ALL_ACCESS | KEY_WOW64_64KEY, nullptr, &Key, &Disposition),
            ERROR_SUCCESS);
  // An existing key belongs to a real installation, so the test leaves before it writes to or
  // deletes it.
  if (Disposition != REG_CREATED_NEW_KEY) {
    RegCloseKey(Key);
    GTEST_SKIP() << "the programs are installed on this system";
  }
  // The key exists but has no InstallLocation yet.
  EXPECT_EQ(InstalledDocumentFolder(), "");
  for (const std::wstring& Folder : {std::wstring(L"C:\\Program Files\\Zelmor"),
                                     std::wstring(L"D:\\Bildschirmschoner\\Gr\u00fc\u00dfe\\")}) {
    // The size is in bytes and includes the closing zero: 23 characters make 48 bytes.
    RegSetValueExW(Key, L"InstallLocation", 0, REG_SZ,
                   reinterpret_cast<const BYTE*>(Folder.c_str()),
                   DWORD((Folder.size() + 1) * sizeof(wchar_t)));
    std::wstring Want = Folder;
    if (Want.back() != L'\\') Want += L'\\';
    EXPECT_EQ(InstalledDocumentFolder(), win32::Narrow(Want));
  }
  RegCloseKey(Key);
  // The deletion must name the same view the key was created in.
  RegDeleteKeyExW(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, KEY_WOW64_64KEY, 0);
  EXPECT_EQ(InstalledDocumentFolder(), "");
}

}  // namespace
}  // namespace platform
