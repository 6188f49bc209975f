// Reading and atomically replacing settings files with the Windows API.
// Names are UTF-8 and go to the system's wide calls; the files' bytes are
// read and written as they stand.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <optional>
#include <string>
#include <string_view>

#include "platform/IniFile.h"
#include "platform/win32/Win32.h"

namespace platform {

namespace {

using win32::Widen;

// Closes a file handle when it goes.
class THandle {
 public:
  explicit THandle(HANDLE H) : FH(H) {}
  ~THandle() {
    if (Valid()) CloseHandle(FH);
  }
  THandle(const THandle&) = delete;
  THandle& operator=(const THandle&) = delete;
  bool Valid() const { return FH != INVALID_HANDLE_VALUE; }
  HANDLE Get() const { return FH; }

 private:
  HANDLE FH;
};

// Reads everything a file on disk of a sane size holds.
TIniFileState ReadRegularFile(HANDLE File, std::string& Bytes, TIniError& Why) {
  Why = ieUnreadable;
  BY_HANDLE_FILE_INFORMATION Info{};
  if (GetFileType(File) != FILE_TYPE_DISK || !GetFileInformationByHandle(File, &Info) ||
      (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return TIniFileState::Unreadable;
  const uint64_t Size = (uint64_t(Info.nFileSizeHigh) << 32) | Info.nFileSizeLow;
  Why = ieTooLarge;
  if (Size > uint64_t(MAX_INI_FILE_SIZE)) return TIniFileState::Unreadable;
  Bytes.resize(size_t(Size));
  size_t Done = 0;
  // The file may grow while it is read: read to its end, but not past the limit.
  for (;;) {
    if (Done == Bytes.size()) {
      if (Done > size_t(MAX_INI_FILE_SIZE)) return TIniFileState::Unreadable;
      Bytes.resize(std::min(std::max<size_t>(2 * Done, 4096), size_t(MAX_INI_FILE_SIZE) + 1));
    }
    DWORD Count = 0;
    const DWORD Want = DWORD(std::min<size_t>(Bytes.size() - Done, 1u << 20));
    if (!ReadFile(File, Bytes.data() + Done, Want, &Count, nullptr)) {
      Why = ieUnreadable;
      return TIniFileState::Unreadable;
    }
    if (Count == 0) break;
    Done += Count;
  }
  Bytes.resize(Done);
  Why = ieNone;
  return TIniFileState::Loaded;
}

std::string FolderOf(const std::string& Path) {
  const size_t Slash = Path.find_last_of("/\\");
  return Slash == std::string::npos ? "" : Path.substr(0, Slash + 1);
}

std::string BaseOf(const std::string& Path) {
  const size_t Slash = Path.find_last_of("/\\");
  return Path.substr(Slash == std::string::npos ? 0 : Slash + 1);
}

bool Missing(DWORD Error) {
  return Error == ERROR_FILE_NOT_FOUND || Error == ERROR_PATH_NOT_FOUND;
}

// The file a symbolic link names, so that a save writes that file and keeps
// the link, as on other systems; nullopt for a link that leads nowhere.
std::optional<std::wstring> LinkTarget(const std::wstring& Name) {
  const THandle File(CreateFileW(Name.c_str(), 0,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!File.Valid()) return std::nullopt;
  std::wstring Path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD Length = GetFinalPathNameByHandleW(File.Get(), Path.data(), DWORD(Path.size()),
                                                   FILE_NAME_NORMALIZED);
    if (Length == 0) return std::nullopt;
    if (Length < Path.size()) {
      Path.resize(Length);
      return Path;
    }
    Path.resize(Length);
  }
}

// Whether this user may write the file itself: a folder, a device or a file
// marked read-only is never replaced, and neither is one the user may not
// open for writing, whatever the folder allows.
bool MayWriteFile(const std::wstring& Target, DWORD Attributes) {
  if (Attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DEVICE))
    return false;
  const THandle File(CreateFileW(Target.c_str(), GENERIC_WRITE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  return File.Valid() && GetFileType(File.Get()) == FILE_TYPE_DISK;
}

// The file a save of FileName writes, or nullopt when the save must not
// touch it. Replacing tells whether that file exists.
std::optional<std::wstring> SaveTarget(const std::string& FileName, bool& Replacing) {
  std::wstring Target = Widen(FileName);
  DWORD Attributes = GetFileAttributesW(Target.c_str());
  Replacing = Attributes != INVALID_FILE_ATTRIBUTES;
  if (!Replacing) return Missing(GetLastError()) ? std::optional(Target) : std::nullopt;
  if (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    std::optional<std::wstring> Linked = LinkTarget(Target);
    if (!Linked) return std::nullopt;
    Target = std::move(*Linked);
    Attributes = GetFileAttributesW(Target.c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  }
  if (!MayWriteFile(Target, Attributes)) return std::nullopt;
  return Target;
}

// The process id in the name of a temporary file of a save of Base,
// ".<Base>.<pid>-<n>", or 0 when Entry is no such name.
DWORD TemporaryOwner(std::wstring_view Entry, std::wstring_view Base) {
  if (Entry.size() < Base.size() + 2 || Entry[0] != L'.' || Entry.substr(1, Base.size()) != Base ||
      Entry[Base.size() + 1] != L'.')
    return 0;
  const std::string Rest = win32::Narrow(Entry.substr(Base.size() + 2));
  const size_t Dash = Rest.find('-');
  if (Dash == std::string::npos || Dash == 0 || Rest.front() == '0') return 0;
  // Whole decimal numbers, as the names are made: no sign, no leading zero.
  const auto Parse = [](std::string_view Text, auto& Value) {
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return !Text.empty() && Error == std::errc() && End == Text.data() + Text.size();
  };
  DWORD Owner = 0;
  unsigned long long Serial = 0;
  if (!Parse(std::string_view(Rest).substr(0, Dash), Owner) ||
      !Parse(std::string_view(Rest).substr(Dash + 1), Serial))
    return 0;
  return Owner;
}

bool ProcessRuns(DWORD Id) {
  const HANDLE Process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, Id);
  // A process that exists but may not be looked at still runs.
  if (!Process) return GetLastError() != ERROR_INVALID_PARAMETER;
  DWORD Code = 0;
  const bool Running = GetExitCodeProcess(Process, &Code) && Code == STILL_ACTIVE;
  CloseHandle(Process);
  return Running;
}

// A save killed between creating its temporary file and moving it into place
// leaves the temporary behind; the next load or save beside it removes those
// whose process is gone. Temporaries of running processes may belong to a
// save under way.
void RemoveTemporariesOfEndedSaves(const std::wstring& Folder, const std::wstring& Base) {
  WIN32_FIND_DATAW Found{};
  const HANDLE Search = FindFirstFileW((Folder + L"." + Base + L".*").c_str(), &Found);
  if (Search == INVALID_HANDLE_VALUE) return;
  do {
    const DWORD Owner = TemporaryOwner(Found.cFileName, Base);
    if (Owner == 0 || ProcessRuns(Owner) ||
        (Found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
      continue;
    DeleteFileW((Folder + Found.cFileName).c_str());
  } while (FindNextFileW(Search, &Found));
  FindClose(Search);
}

// A new file beside the target, written whole and flushed to the disk.
bool WriteTemporary(const std::wstring& Folder, const std::wstring& Base, std::string_view Bytes,
                    std::wstring& Temp) {
  static std::atomic<unsigned> Counter{0};
  for (int Try = 0; Try < 100; ++Try) {
    Temp = Folder + L"." + Base + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
           std::to_wstring(++Counter);
    if (win32::WriteNewFile(Temp, Bytes)) return true;
    if (GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  return false;
}

}  // namespace

TIniFileState ReadSettingsBytes(const std::string& FileName, std::string& Bytes, TIniError& Why) {
  Bytes.clear();
  Why = ieNone;
  const THandle File(CreateFileW(Widen(FileName).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!File.Valid()) {
    if (Missing(GetLastError())) return TIniFileState::Missing;
    Why = ieUnreadable;
    return TIniFileState::Unreadable;
  }
  const TIniFileState State = ReadRegularFile(File.Get(), Bytes, Why);
  if (State != TIniFileState::Loaded) Bytes.clear();
  return State;
}

void RemoveStaleTemporaries(const std::string& FileName) {
  std::wstring Target = Widen(FileName);
  const DWORD Attributes = GetFileAttributesW(Target.c_str());
  if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    std::optional<std::wstring> Linked = LinkTarget(Target);
    if (!Linked) return;
    Target = std::move(*Linked);
  }
  const std::string Narrow = win32::Narrow(Target);
  RemoveTemporariesOfEndedSaves(Widen(FolderOf(Narrow)), Widen(BaseOf(Narrow)));
}

bool MayReplaceFile(const std::string& FileName) {
  bool Replacing = false;
  return SaveTarget(FileName, Replacing).has_value();
}

bool ReplaceFileAtomic(const std::string& FileName, std::string_view Bytes) {
  bool Replacing = false;
  const std::optional<std::wstring> Found = SaveTarget(FileName, Replacing);
  if (!Found) return false;
  const std::wstring& Target = *Found;
  const std::wstring Folder = Widen(FolderOf(win32::Narrow(Target)));
  const std::wstring Base = Widen(BaseOf(win32::Narrow(Target)));
  RemoveTemporariesOfEndedSaves(Folder, Base);
  std::wstring Temp;
  if (!WriteTemporary(Folder, Base, Bytes, Temp)) return false;
  if (Replacing) {
    // The replacement takes the old file's marks (hidden, system, archive)
    // even where the replacing call itself would not carry them over.
    const DWORD Marks = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                        FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD Old = GetFileAttributesW(Target.c_str());
    if (Old != INVALID_FILE_ATTRIBUTES && (Old & Marks) != 0)
      SetFileAttributesW(Temp.c_str(), Old & Marks);
  }
  // Replacing keeps the old file's attributes, security and creation time;
  // when it fails, the old file is still there under its name.
  const bool Ok = Replacing ? ReplaceFileW(Target.c_str(), Temp.c_str(), nullptr,
                                           REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                            : MoveFileExW(Temp.c_str(), Target.c_str(),
                                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!Ok) DeleteFileW(Temp.c_str());
  return Ok;
}

}  // namespace platform
