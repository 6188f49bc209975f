// The system's services on the simulated machine: the files and folders are
// the real ones (POSIX), the program's folder and its resources may be put
// elsewhere by a test, and the desktop opens nothing but remembers what it
// was asked to open.
#include "platform/Shell.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "platform/IniFile.h"
#include "platform/null/NullState.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

std::string WithSeparator(std::string Dir) {
  return Dir.empty() || Dir.back() != '/' ? Dir + "/" : Dir;
}

}  // namespace

std::string ProgramDir() {
  if (const std::string& Given = null::Machine().ProgramFolder; !Given.empty())
    return WithSeparator(Given);
  std::error_code Ec;
  const fs::path Exe = fs::read_symlink("/proc/self/exe", Ec);
  if (Ec) return "./";
  return WithSeparator(Exe.parent_path().string());
}

std::string null::ResourceFolder() {
  const std::string& Given = Machine().ResourceFolder;
  return Given.empty() ? ProgramDir() + "resources/" : WithSeparator(Given);
}

bool IsSystemFolder(const std::string& Dir) {
  const fs::path Path = fs::path(Dir).lexically_normal();
  if (!Path.is_absolute()) return false;
  auto Part = Path.begin();
  if (++Part == Path.end()) return false;
  const std::string Top = Part->string();
  for (const char* System : {"usr", "opt", "bin", "sbin", "lib", "lib32", "lib64", "libx32"})
    if (Top == System) return true;
  return false;
}

std::string UserConfigFolder(const char* XdgConfigHome, const char* Home) {
  if (XdgConfigHome && *XdgConfigHome == '/') return XdgConfigHome;
  if (Home && *Home) return std::string(Home) + "/.config";
  if (const passwd* Pw = getpwuid(getuid())) return std::string(Pw->pw_dir) + "/.config";
  return "/tmp";
}

std::string UserConfigFolder() {
  return UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

TSettingsPlaces SettingsPlaces(const std::string& AppFolder) {
  const std::string Dir = ProgramDir();
  return {Dir, IsSystemFolder(Dir), UserConfigFolder() + "/" + AppFolder + "/"};
}

std::string SettingsWritePath(const std::string& FileName, const TSettingsPlaces& Places) {
  const std::string& Dir = Places.ProgramFolder;
  if (!Places.Installed && access(Dir.c_str(), W_OK) == 0) return Dir + FileName;
  return Places.UserFolder + FileName;
}

std::string SettingsFilePath(const std::string& FileName, const TSettingsPlaces& Places) {
  const std::string Written = SettingsWritePath(FileName, Places);
  const std::string Beside = Places.ProgramFolder + FileName;
  if (Written == Beside || access(Written.c_str(), F_OK) == 0) return Written;
  return access(Beside.c_str(), F_OK) == 0 ? Beside : Written;
}

std::string SettingsWritePath(const std::string& FileName, const std::string& AppFolder) {
  return SettingsWritePath(FileName, SettingsPlaces(AppFolder));
}

std::string SettingsFilePath(const std::string& FileName, const std::string& AppFolder) {
  return SettingsFilePath(FileName, SettingsPlaces(AppFolder));
}

bool EnsureFolderFor(const std::string& Path) {
  std::error_code Ec;
  const fs::path Parent = fs::path(Path).parent_path();
  if (Parent.empty()) return true;
  fs::create_directories(Parent, Ec);
  return fs::is_directory(Parent, Ec);
}

namespace {

bool UsableRuntimeDir(const char* Dir) {
  if (!Dir || *Dir != '/') return false;
  struct stat St;
  return stat(Dir, &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == getuid() &&
         access(Dir, W_OK | X_OK) == 0;
}

// A folder that only this user can have made and only this user can enter.
bool PrivateFolder(const std::string& Dir) {
  if (mkdir(Dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat St;
  return lstat(Dir.c_str(), &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == getuid() &&
         (St.st_mode & 07777) == 0700;
}

// The guards held, by place and name, with the number each holder keeps.
std::map<std::string, int>& Guards() {
  static std::map<std::string, int> Held;
  return Held;
}

int NextGuard = 1;

}  // namespace

std::string RuntimeFolder(const char* XdgRuntimeDir, const std::string& TempDir) {
  if (UsableRuntimeDir(XdgRuntimeDir)) return XdgRuntimeDir;
  std::string Temp = TempDir.empty() ? "/tmp" : TempDir;
  while (Temp.size() > 1 && Temp.back() == '/') Temp.pop_back();
  const std::string Dir = Temp + "/zelmor-" + std::to_string(getuid());
  return PrivateFolder(Dir) ? Dir : "";
}

std::string RuntimeFolder() {
  const char* Temp = std::getenv("TMPDIR");
  return RuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), Temp && *Temp == '/' ? Temp : "");
}

// The simulated machine runs one program, the test: a guard lives in this
// process alone and leaves nothing on disk.
std::unique_ptr<TNamedGuard> TNamedGuard::Create(const std::string& Name, bool& AlreadyExists,
                                                 const std::string& Folder) {
  AlreadyExists = false;
  const std::string Dir = Folder.empty() ? RuntimeFolder() : Folder;
  if (Dir.empty()) return nullptr;
  const auto [Place, Made] = Guards().try_emplace(Dir + "/" + Name, NextGuard);
  if (!Made) {
    AlreadyExists = true;
    return nullptr;
  }
  return std::unique_ptr<TNamedGuard>(new TNamedGuard(NextGuard++));
}

TNamedGuard::~TNamedGuard() {
  std::erase_if(Guards(), [this](const auto& Held) { return Held.second == FFd; });
}

std::string LoggedOnUserName() {
  if (const passwd* Pw = getpwuid(getuid()); Pw && Pw->pw_name && *Pw->pw_name) return Pw->pw_name;
  for (const char* Var : {"USER", "LOGNAME"})
    if (const char* V = std::getenv(Var); V && *V) return V;
  return "";
}

// The process belongs to the test that runs it, which keeps its priority.
void SetLowPriority() {}

bool OpenUrl(const std::string& Url) {
  null::Machine().Urls.push_back(Url);
  return true;
}

bool OpenDocument(const std::string& Path) {
  null::Machine().Documents.push_back(Path);
  return true;
}

bool FileExists(const std::string& Path) {
  return access(Path.c_str(), F_OK) == 0;
}

std::string InstalledDocumentFolder() {
  const fs::path Bin = fs::path(ProgramDir()).lexically_normal().parent_path();
  if (Bin.filename() != "bin") return {};
  return (Bin.parent_path() / "share" / "doc" / "zelmor").string() + "/";
}

std::string HomeFolder() {
  if (const char* Home = std::getenv("HOME"); Home && *Home) return Home;
  if (const passwd* Pw = getpwuid(getuid())) return Pw->pw_dir;
  return "/";
}

std::optional<std::string> ProgramResource(const std::string& Type, const std::string& Name) {
  std::ifstream In(null::ResourceFolder() + Type + "/" + Name, std::ios::binary);
  if (!In) return std::nullopt;
  return std::string((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
}

bool WriteFileAtomic(const std::string& Path, const std::string& Bytes) {
  return ReplaceFileAtomic(Path, Bytes);
}

}  // namespace platform
