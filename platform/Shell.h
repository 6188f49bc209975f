#pragma once
// Operating-system services the programs use beyond windows and drawing.
#include <memory>
#include <optional>
#include <string>

namespace platform {

// The folder of the running program file, with a trailing separator.
std::string ProgramDir();

// Whether a program in Dir is an installed one: Dir belongs to the system
// (under /usr, /opt, /bin, /sbin or a /lib folder). Such a folder is never
// written, not even by root, who could. Build and home folders are not.
bool IsSystemFolder(const std::string& Dir);

// The user's configuration folder: the application data folder on Windows,
// the XDG configuration folder elsewhere.
std::string UserConfigFolder();

// The places a program's settings file can be in.
struct TSettingsPlaces {
  // The program's folder, with a trailing separator.
  std::string ProgramFolder;
  // Whether that folder belongs to the system (see IsSystemFolder).
  bool Installed = false;
  // The program's folder in the user's configuration folder.
  std::string UserFolder;
};
// Those of the running program, whose folder in the user's configuration
// folder is named AppFolder.
TSettingsPlaces SettingsPlaces(const std::string& AppFolder);

// Where a program reads its settings file: beside the program when it may
// write there. Otherwise the user's own file when there is one, else a file
// shipped beside the program, else the user's.
std::string SettingsFilePath(const std::string& FileName, const std::string& AppFolder);
std::string SettingsFilePath(const std::string& FileName, const TSettingsPlaces& Places);
// Where settings are written: beside the program when its folder can be
// written and is not the system's, otherwise in the user's folder.
std::string SettingsWritePath(const std::string& FileName, const std::string& AppFolder);
std::string SettingsWritePath(const std::string& FileName, const TSettingsPlaces& Places);
// Creates the folder that will hold Path; false when it cannot.
bool EnsureFolderFor(const std::string& Path);

// A named guard that exists while its holder lives. It is released by the
// system when the process ends, however it ends, so a crash never leaves a
// stale guard behind.
class TNamedGuard {
 public:
  // Null when the guard could not be made at all (start-up then goes on).
  // AlreadyExists is set when another living process holds it. The guard
  // lives in the user's runtime folder (a private one, never shared with
  // other users), or in Folder when one is given.
  static std::unique_ptr<TNamedGuard> Create(const std::string& Name, bool& AlreadyExists,
                                             const std::string& Folder = "");
  ~TNamedGuard();
  TNamedGuard(const TNamedGuard&) = delete;
  TNamedGuard& operator=(const TNamedGuard&) = delete;

 private:
  explicit TNamedGuard(int Fd) : FFd(Fd) {}
  int FFd;
};

// The logged-on user's name from the account database, else the
// environment; empty when neither gives one.
std::string LoggedOnUserName();

// The process at idle scheduling class, the calling thread below normal.
void SetLowPriority();

// Opens a web address with the desktop's default browser.
bool OpenUrl(const std::string& Url);
// Opens the file at Path with the program the desktop opens such files
// with.
bool OpenDocument(const std::string& Path);
// Whether Path names a file or folder that exists.
bool FileExists(const std::string& Path);
// The folder the user's guide is installed in, with a trailing separator:
// on Linux share/doc/zelmor/ beside the "bin" folder the program is in
// (/usr/share/doc/zelmor/ for /usr/bin), on Windows the installer's folder
// as its entry among the installed programs names it. Empty when there is
// none.
std::string InstalledDocumentFolder();

// The user's home folder, in the file system's bytes, without a trailing
// separator.
std::string HomeFolder();

// The bytes of a resource the program carries, of a type and a name (as
// "DATA" and "CS"); nothing when it has none of them.
std::optional<std::string> ProgramResource(const std::string& Type, const std::string& Name);

// Writes Bytes to Path atomically: a temporary file beside it, then a rename.
// On failure nothing is left behind and the old file stays.
bool WriteFileAtomic(const std::string& Path, const std::string& Bytes);

}  // namespace platform
