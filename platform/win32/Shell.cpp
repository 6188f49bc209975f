// Shell services with the Windows API.
//
// An installed program is one under the Windows folder (where screen savers
// have always been put, in System32) or under a Program Files folder: those
// belong to the system, and a program there keeps its settings in the
// user's application data folder, %APPDATA%\<Program>\, even when it could
// write beside itself.
#include "platform/Shell.h"

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/win32/Win32.h"
// The system's headers after windows.h.
#include <shellapi.h>

namespace platform {

namespace {

using win32::Narrow;
using win32::Widen;

std::wstring Environment(const wchar_t* Name) {
  std::wstring Value(256, L'\0');
  for (;;) {
    const DWORD Length = GetEnvironmentVariableW(Name, Value.data(), DWORD(Value.size()));
    if (Length == 0) return {};
    if (Length < Value.size()) {
      Value.resize(Length);
      return Value;
    }
    Value.resize(Length);
  }
}

std::wstring WithoutTrailingSeparators(std::wstring Path) {
  while (Path.size() > 1 && (Path.back() == L'\\' || Path.back() == L'/')) Path.pop_back();
  return Path;
}

// Whether Path is Folder or lies below it, names compared as the file
// system does, without regard to case.
bool Within(const std::wstring& Path, std::wstring Folder) {
  Folder = WithoutTrailingSeparators(std::move(Folder));
  if (Folder.empty() || Path.size() < Folder.size()) return false;
  if (CompareStringOrdinal(Path.data(), int(Folder.size()), Folder.data(), int(Folder.size()),
                           TRUE) != CSTR_EQUAL)
    return false;
  return Path.size() == Folder.size() || Path[Folder.size()] == L'\\' ||
         Path[Folder.size()] == L'/';
}

std::vector<std::wstring> SystemFolders() {
  std::vector<std::wstring> Folders;
  std::wstring Windows(MAX_PATH, L'\0');
  const UINT Length = GetWindowsDirectoryW(Windows.data(), UINT(Windows.size()));
  if (Length > 0 && Length < Windows.size()) Folders.push_back(Windows.substr(0, Length));
  for (const wchar_t* Name : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432"})
    if (std::wstring Folder = Environment(Name); !Folder.empty()) Folders.push_back(Folder);
  return Folders;
}

}  // namespace

std::string ProgramDir() {
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = GetModuleFileNameW(nullptr, Path.data(), DWORD(Path.size()));
    if (Length == 0) return ".\\";
    if (Length < Path.size()) {
      Path.resize(Length);
      break;
    }
    Path.resize(Path.size() * 2);
  }
  return Narrow(Path.substr(0, Path.find_last_of(L"\\/") + 1));
}

bool IsSystemFolder(const std::string& Dir) {
  const std::wstring Path = Widen(Dir);
  for (const std::wstring& Folder : SystemFolders())
    if (Within(Path, Folder)) return true;
  return false;
}

std::string UserConfigFolder() {
  if (std::wstring AppData = Environment(L"APPDATA"); !AppData.empty())
    return Narrow(WithoutTrailingSeparators(AppData));
  return HomeFolder();
}

bool EnsureFolderFor(const std::string& Path) {
  namespace fs = std::filesystem;
  std::error_code Ec;
  const fs::path Parent = fs::path(Widen(Path)).parent_path();
  if (Parent.empty()) return true;
  fs::create_directories(Parent, Ec);
  return fs::is_directory(Parent, Ec);
}

// A named mutex in this session's namespace, which the system drops when
// its last handle goes, with the process however it ends. The folder, when
// given, becomes part of the name, so that guards of different folders are
// different guards, as elsewhere.
std::unique_ptr<TNamedGuard> TNamedGuard::Create(const std::string& Name, bool& AlreadyExists,
                                                 const std::string& Folder) {
  AlreadyExists = false;
  std::wstring Suffix = Widen(Name);
  if (!Folder.empty()) Suffix += L"@" + Widen(Folder);
  // A backslash would name a namespace.
  for (wchar_t& C : Suffix) C = C == L'\\' ? L'/' : C;
  const std::wstring Full = L"Local\\zelmor-" + Suffix;
  const HANDLE Mutex = CreateMutexW(nullptr, FALSE, Full.c_str());
  if (!Mutex) return nullptr;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    AlreadyExists = true;
    CloseHandle(Mutex);
    return nullptr;
  }
  // Kernel handles fit 32 bits, which the system keeps for interoperation.
  return std::unique_ptr<TNamedGuard>(new TNamedGuard(HandleToLong(Mutex)));
}

TNamedGuard::~TNamedGuard() {
  CloseHandle(LongToHandle(FFd));
}

std::string LoggedOnUserName() {
  std::wstring Name(256 + 1, L'\0');
  DWORD Length = DWORD(Name.size());
  if (GetUserNameW(Name.data(), &Length) && Length > 1) return Narrow(Name.substr(0, Length - 1));
  return Narrow(Environment(L"USERNAME"));
}

void SetLowPriority() {
  SetPriorityClass(GetCurrentProcess(), IDLE_PRIORITY_CLASS);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

bool OpenUrl(const std::string& Url) {
  const HINSTANCE Result =
      ShellExecuteW(nullptr, L"open", Widen(Url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(Result) > 32;
}

bool OpenDocument(const std::string& Path) {
  return OpenUrl(Path);
}

bool FileExists(const std::string& Path) {
  return GetFileAttributesW(Widen(Path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The installer names its folder in its entry among the installed programs,
// in the 64-bit view of the registry.
std::string InstalledDocumentFolder() {
  const wchar_t* Key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelmor";
  std::wstring Folder(MAX_PATH, L'\0');
  for (;;) {
    DWORD Size = DWORD(Folder.size() * sizeof(wchar_t));
    const LSTATUS Status =
        RegGetValueW(HKEY_LOCAL_MACHINE, Key, L"InstallLocation",
                     RRF_RT_REG_SZ | RRF_SUBKEY_WOW6464KEY, nullptr, Folder.data(), &Size);
    if (Status == ERROR_MORE_DATA) {
      Folder.resize(Size / sizeof(wchar_t) + 1);
      continue;
    }
    if (Status != ERROR_SUCCESS) return {};
    Folder.resize(Size / sizeof(wchar_t));
    break;
  }
  while (!Folder.empty() && Folder.back() == L'\0') Folder.pop_back();
  if (Folder.empty()) return {};
  return Narrow(WithoutTrailingSeparators(Folder)) + "\\";
}

std::string HomeFolder() {
  if (std::wstring Profile = Environment(L"USERPROFILE"); !Profile.empty())
    return Narrow(WithoutTrailingSeparators(Profile));
  return Narrow(WithoutTrailingSeparators(Environment(L"HOMEDRIVE") + Environment(L"HOMEPATH")));
}

std::optional<std::string> ProgramResource(const std::string& Type, const std::string& Name) {
  HRSRC Found = FindResourceW(nullptr, Widen(Name).c_str(), Widen(Type).c_str());
  HGLOBAL Loaded = Found ? LoadResource(nullptr, Found) : nullptr;
  const auto* Bytes = Loaded ? static_cast<const char*>(LockResource(Loaded)) : nullptr;
  if (!Bytes) return std::nullopt;
  return std::string(Bytes, SizeofResource(nullptr, Found));
}

bool WriteFileAtomic(const std::string& Path, const std::string& Bytes) {
  static std::atomic<unsigned> Counter{0};
  const std::wstring Target = Widen(Path);
  const std::wstring Temp = Target + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
                            std::to_wstring(++Counter) + L".tmp";
  if (!win32::WriteNewFile(Temp, Bytes)) return false;
  if (MoveFileExW(Temp.c_str(), Target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  DeleteFileW(Temp.c_str());
  return false;
}

namespace backend {

char FolderSeparator() {
  return '\\';
}

// Whether this user can make files in Dir, found by making one: the folder's
// read-only attribute says nothing about that on Windows.
bool FolderWritable(const std::string& Dir) {
  static std::atomic<unsigned> Counter{0};
  const std::wstring Probe = Widen(Dir) + L".write-test-" + std::to_wstring(GetCurrentProcessId()) +
                             L"-" + std::to_wstring(++Counter);
  const HANDLE File = CreateFileW(Probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (File == INVALID_HANDLE_VALUE) return false;
  CloseHandle(File);
  return true;
}

std::tm LocalTime(std::time_t Time) {
  std::tm Local{};
  localtime_s(&Local, &Time);
  return Local;
}

}  // namespace backend

}  // namespace platform
