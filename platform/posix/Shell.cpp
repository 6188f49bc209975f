// Shell services over POSIX calls, for the backends that run on Linux.
#include "platform/Shell.h"

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "platform/Backend.h"
#include "platform/posix/Folders.h"

namespace platform {

namespace fs = std::filesystem;

// The system's link to the running file gives an absolute path, whatever the current folder is. If
// it cannot be read, the current folder stands in.
std::string posix::ExecutableFolder() {
  std::error_code Ec;
  fs::path Exe = fs::read_symlink("/proc/self/exe", Ec);
  if (Ec) return "./";
  std::string Dir = Exe.parent_path().string();
  // The separator is added only when missing: "/usr/bin" becomes "/usr/bin/", while "/" stays as
  // it is.
  return Dir.empty() || Dir.back() != '/' ? Dir + "/" : Dir;
}

// Judged by the path's text alone, without following links. "/home/../usr/x" normalises to
// "/usr/x", whose first name "usr" is in the list, so it counts; a relative path never does.
bool IsSystemFolder(const std::string& Dir) {
  const fs::path Path = fs::path(Dir).lexically_normal();
  if (!Path.is_absolute()) return false;
  auto Part = Path.begin();
  // The first part of an absolute path is the root itself, so step past it; "/" alone has nothing
  // after it.
  if (++Part == Path.end()) return false;
  const std::string Top = Part->string();
  for (const char* System : {"usr", "opt", "bin", "sbin", "lib", "lib32", "lib64", "libx32"})
    if (Top == System) return true;
  return false;
}

namespace posix {

std::string UserConfigFolder(const char* XdgConfigHome, const char* Home) {
  if (XdgConfigHome && *XdgConfigHome == '/') return XdgConfigHome;
  if (Home && *Home) return std::string(Home) + "/.config";
  // A user id may have no account entry; the temporary folder is then the last resort.
  if (const passwd* Pw = getpwuid(getuid())) return std::string(Pw->pw_dir) + "/.config";
  return "/tmp";
}

}  // namespace posix

std::string UserConfigFolder() {
  return posix::UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
}

// Makes the folder that is to hold Path, not Path itself. A bare file name needs none.
bool EnsureFolderFor(const std::string& Path) {
  std::error_code Ec;
  fs::path Parent = fs::path(Path).parent_path();
  if (Parent.empty()) return true;
  fs::create_directories(Parent, Ec);
  // Ask the disk for the outcome, because create_directories also returns false when the folder
  // was already there.
  return fs::is_directory(Parent, Ec);
}

namespace posix {

namespace {

bool UsableRuntimeDir(const char* Dir) {
  if (!Dir || *Dir != '/') return false;
  struct stat St;
  return stat(Dir, &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == getuid() &&
         access(Dir, W_OK | X_OK) == 0;
}

// A folder that only this user can have made and only this user can enter:
// anything else at that path (another user's folder, a link, a folder
// others can write) could hold a lock that stops every start.
bool PrivateFolder(const std::string& Dir) {
  // An existing folder is accepted here only to be examined below.
  if (mkdir(Dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat St;
  // lstat does not follow a link, so a link fails the folder test. The mask includes the set-id
  // and sticky bits: only exactly 0700 passes, not 0755 or 01700.
  return lstat(Dir.c_str(), &St) == 0 && S_ISDIR(St.st_mode) && St.st_uid == getuid() &&
         (St.st_mode & 07777) == 0700;
}

}  // namespace

std::string RuntimeFolder(const char* XdgRuntimeDir, const std::string& TempDir) {
  if (UsableRuntimeDir(XdgRuntimeDir)) return XdgRuntimeDir;
  std::string Temp = TempDir.empty() ? "/tmp" : TempDir;
  while (Temp.size() > 1 && Temp.back() == '/') Temp.pop_back();
  // With TempDir "/var/tmp//" and user id 1000 this is "/var/tmp/zelmor-1000".
  const std::string Dir = Temp + "/zelmor-" + std::to_string(getuid());
  return PrivateFolder(Dir) ? Dir : "";
}

std::string RuntimeFolder() {
  const char* Temp = std::getenv("TMPDIR");
  return RuntimeFolder(std::getenv("XDG_RUNTIME_DIR"), Temp && *Temp == '/' ? Temp : "");
}

}  // namespace posix

// A null result with AlreadyExists set means another guard holds the lock; null with it clear
// means the lock could not be tried or taken for another reason.
std::unique_ptr<TNamedGuard> TNamedGuard::Create(const std::string& Name, bool& AlreadyExists,
                                                 const std::string& Folder) {
  AlreadyExists = false;
  const std::string Dir = Folder.empty() ? posix::RuntimeFolder() : Folder;
  if (Dir.empty()) return nullptr;
  const std::string Path = Dir + "/" + Name + ".lock";
  // O_CLOEXEC matters for the lock too: a program started from here would otherwise inherit the
  // descriptor and keep the lock held after this process ends.
  const int Fd = open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (Fd < 0) return nullptr;
  // An advisory lock dies with its process, unlike a file's existence.
  if (flock(Fd, LOCK_EX | LOCK_NB) != 0) {
    // Read errno before close, which may change it.
    AlreadyExists = errno == EWOULDBLOCK;
    close(Fd);
    return nullptr;
  }
  return std::unique_ptr<TNamedGuard>(new TNamedGuard(Fd));
}

TNamedGuard::~TNamedGuard() {
  // Closing gives up the lock. The file stays and is opened again by the next Create.
  close(FFd);
}

std::string LoggedOnUserName() {
  if (const passwd* Pw = getpwuid(getuid()); Pw && Pw->pw_name && *Pw->pw_name) return Pw->pw_name;
  for (const char* Var : {"USER", "LOGNAME"})
    if (const char* V = std::getenv(Var); V && *V) return V;
  return "";
}

void SetLowPriority() {
  // Linux schedules threads, not processes: every thread the process has
  // (the toolkit starts some of its own early) goes to the idle class.
  std::error_code Ec;
  for (const auto& Task : fs::directory_iterator("/proc/self/task", Ec)) {
    const pid_t Tid = pid_t(std::atoi(Task.path().filename().c_str()));
    sched_param Param{};
    sched_setscheduler(Tid, SCHED_IDLE, &Param);
    // On Linux this call accepts a thread id. The nice value has no effect in the idle class, so
    // it counts where the class change was refused.
    setpriority(PRIO_PROCESS, id_t(Tid), 10);
  }
}

bool FileExists(const std::string& Path) {
  return access(Path.c_str(), F_OK) == 0;
}

std::string InstalledDocumentFolder() {
  // The trailing separator makes parent_path drop only that: "/usr/bin/" gives "/usr/bin", and the
  // result is "/usr/share/doc/zelmor/".
  const fs::path Bin = fs::path(ProgramDir()).lexically_normal().parent_path();
  if (Bin.filename() != "bin") return {};
  return (Bin.parent_path() / "share" / "doc" / "zelmor").string() + "/";
}

// The home folder without a trailing separator, as the shell spells it.
std::string HomeFolder() {
  std::string Home;
  if (const char* Variable = std::getenv("HOME"); Variable && *Variable == '/') {
    Home = Variable;
  } else if (const passwd* Pw = getpwuid(getuid())) {
    Home = Pw->pw_dir;
  }
  while (Home.size() > 1 && Home.back() == '/') Home.pop_back();
  return Home.empty() ? "/" : Home;
}

// Unlike ReplaceFileAtomic, this replaces a link at Path rather than the file it names, and does
// not carry over the old file's mode.
bool WriteFileAtomic(const std::string& Path, const std::string& Bytes) {
  static std::atomic<unsigned> Counter{0};
  // Beside Path, so that the rename stays within one file system. Process id and counter keep
  // concurrent saves apart.
  const std::string Temp =
      Path + "." + std::to_string(getpid()) + "-" + std::to_string(++Counter) + ".tmp";
  const int Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (Fd < 0) return false;
  bool Ok = true;
  for (size_t Done = 0; Ok && Done < Bytes.size();) {
    const ssize_t N = write(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (N < 0 && errno == EINTR) continue;
    Ok = N > 0;
    if (Ok) Done += size_t(N);
  }
  // The bytes must reach the disk before the rename, or a crash could leave the new name on
  // incomplete contents.
  Ok = Ok && fsync(Fd) == 0;
  // close stands first so that it runs even after a failure.
  Ok = close(Fd) == 0 && Ok;
  Ok = Ok && rename(Temp.c_str(), Path.c_str()) == 0;
  if (!Ok) unlink(Temp.c_str());
  return Ok;
}

namespace backend {

char FolderSeparator() {
  return '/';
}

bool FolderWritable(const std::string& Dir) {
  return access(Dir.c_str(), W_OK) == 0;
}

std::tm LocalTime(std::time_t Time) {
  std::tm Local{};
  localtime_r(&Time, &Local);
  return Local;
}

}  // namespace backend

}  // namespace platform
