// Reading and atomically replacing settings files with POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <optional>
#include <string>
#include <string_view>

#include "platform/IniFile.h"

namespace platform {

namespace {

// Reads everything a regular file of a sane size holds.
TIniFileState ReadRegularFile(int Fd, std::string& Bytes, TIniError& Why) {
  Why = ieUnreadable;
  struct stat Info {};
  if (fstat(Fd, &Info) != 0 || !S_ISREG(Info.st_mode)) return TIniFileState::Unreadable;
  Why = ieTooLarge;
  if (Info.st_size > MAX_INI_FILE_SIZE) return TIniFileState::Unreadable;
  Bytes.resize(static_cast<size_t>(Info.st_size));
  size_t Done = 0;
  // The file may grow while it is read: read to its end, but not past the limit.
  for (;;) {
    if (Done == Bytes.size()) {
      if (Done > static_cast<size_t>(MAX_INI_FILE_SIZE)) return TIniFileState::Unreadable;
      Bytes.resize(
          std::min(std::max<size_t>(2 * Done, 4096), static_cast<size_t>(MAX_INI_FILE_SIZE) + 1));
    }
    const ssize_t Count = read(Fd, Bytes.data() + Done, Bytes.size() - Done);
    if (Count == 0) break;
    if (Count < 0) {
      if (errno == EINTR) continue;
      Why = ieUnreadable;
      return TIniFileState::Unreadable;
    }
    Done += static_cast<size_t>(Count);
  }
  Bytes.resize(Done);
  Why = ieNone;
  return TIniFileState::Loaded;
}

// A chain of symbolic links longer than this is taken for a loop, as the
// system itself does.
constexpr int MAX_LINK_HOPS = 40;

std::string FolderOf(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  return Slash == std::string::npos ? "" : Path.substr(0, Slash + 1);
}

std::string BaseOf(const std::string& Path) {
  const size_t Slash = Path.rfind('/');
  return Path.substr(Slash == std::string::npos ? 0 : Slash + 1);
}

// The file a name stands for once its symbolic links are followed, so that
// a save writes that file and keeps the links. A link's text is taken from
// the folder of the link, as the system takes it. A dangling link gives the
// file it names, which the save then creates; nullopt for a loop or a link
// that cannot be read.
std::optional<std::string> LinkTarget(std::string Name) {
  for (int Hop = 0; Hop <= MAX_LINK_HOPS; ++Hop) {
    struct stat Info {};
    if (lstat(Name.c_str(), &Info) != 0 || !S_ISLNK(Info.st_mode)) return Name;
    if (Hop == MAX_LINK_HOPS) break;
    std::string Text(PATH_MAX, '\0');
    const ssize_t Length = readlink(Name.c_str(), Text.data(), Text.size());
    if (Length <= 0 || static_cast<size_t>(Length) >= Text.size()) break;
    Text.resize(static_cast<size_t>(Length));
    Name = Text.front() == '/' ? std::move(Text) : FolderOf(Name) + Text;
  }
  return std::nullopt;
}

// Whether this user may write the file itself. The folder alone would let a
// rename replace a file that is someone else's or marked read-only, so the
// file's own permissions decide. Root may write any file, but a file without
// any write bit was made read-only on purpose and is left alone by root too.
bool MayWriteFile(const std::string& Target, const struct stat& Info) {
  if ((Info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return false;
  return faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) == 0;
}

// The process id in the name of a temporary file of a save of Base,
// ".<Base>.<pid>-<n>", or 0 when Entry is no such name.
pid_t TemporaryOwner(std::string_view Entry, std::string_view Base) {
  if (Entry.size() < Base.size() + 2 || Entry[0] != '.' || Entry.substr(1, Base.size()) != Base ||
      Entry[Base.size() + 1] != '.')
    return 0;
  Entry.remove_prefix(Base.size() + 2);
  const size_t Dash = Entry.find('-');
  if (Dash == std::string_view::npos) return 0;
  const std::string_view Pid = Entry.substr(0, Dash);
  const std::string_view Number = Entry.substr(Dash + 1);
  // Whole decimal numbers, as the names are made: no sign, no leading zero.
  const auto Parse = [](std::string_view Text, auto& Value) {
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    return !Text.empty() && Text.front() != '-' && Error == std::errc() &&
           End == Text.data() + Text.size();
  };
  pid_t Owner = 0;
  unsigned long long Serial = 0;
  if (!Parse(Pid, Owner) || Pid.front() == '0' || !Parse(Number, Serial)) return 0;
  return Owner;
}

// A save killed between creating its temporary file and renaming it leaves
// the temporary behind; the next load or save beside it removes those whose
// process is gone. Temporaries of running processes may belong to a save
// under way.
void RemoveTemporariesOfEndedSaves(const std::string& Target) {
  const std::string Folder = FolderOf(Target);
  const std::string Base = BaseOf(Target);
  DIR* const Dir = opendir(Folder.empty() ? "." : Folder.c_str());
  if (!Dir) return;
  while (const dirent* Entry = readdir(Dir)) {
    const pid_t Owner = TemporaryOwner(Entry->d_name, Base);
    if (Owner <= 0 || kill(Owner, 0) == 0 || errno != ESRCH) continue;
    struct stat Info {};
    if (fstatat(dirfd(Dir), Entry->d_name, &Info, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(Info.st_mode))
      unlinkat(dirfd(Dir), Entry->d_name, 0);
  }
  closedir(Dir);
}

// A new file beside Target. A replacement starts private and gets the old
// file's mode later; a new file gets the usual mode less the umask.
int CreateTemporary(const std::string& Target, bool Replacing, std::string& Temp) {
  static std::atomic<unsigned> Counter{0};
  const std::string Folder = FolderOf(Target);
  const std::string Base = BaseOf(Target);
  for (int Try = 0; Try < 100; ++Try) {
    Temp = Folder + "." + Base + "." + std::to_string(getpid()) + "-" + std::to_string(++Counter);
    const int Fd = open(Temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                        Replacing ? 0600 : 0666);
    if (Fd >= 0 || errno != EEXIST) return Fd;
  }
  return -1;
}

bool WriteAll(int Fd, std::string_view Bytes) {
  while (!Bytes.empty()) {
    const ssize_t Count = write(Fd, Bytes.data(), Bytes.size());
    if (Count < 0 && errno == EINTR) continue;
    if (Count <= 0) return false;
    Bytes.remove_prefix(static_cast<size_t>(Count));
  }
  return true;
}

void SyncFolderOf(const std::string& Target) {
  const std::string Folder = FolderOf(Target);
  const int Fd = open(Folder.empty() ? "." : Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (Fd < 0) return;
  fsync(Fd);
  close(Fd);
}

}  // namespace

TIniFileState ReadSettingsBytes(const std::string& FileName, std::string& Bytes, TIniError& Why) {
  Bytes.clear();
  Why = ieNone;
  // Without O_NONBLOCK opening a FIFO would wait for a writer.
  const int Fd = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (Fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return TIniFileState::Missing;
    Why = ieUnreadable;
    return TIniFileState::Unreadable;
  }
  const TIniFileState State = ReadRegularFile(Fd, Bytes, Why);
  close(Fd);
  if (State != TIniFileState::Loaded) Bytes.clear();
  return State;
}

namespace {

// The file a save of FileName writes, or nullopt when the save must not
// touch it. Old tells whether that file exists and what it is.
std::optional<std::string> SaveTarget(const std::string& FileName, struct stat& Old,
                                      bool& Replacing) {
  std::optional<std::string> Target = LinkTarget(FileName);
  if (!Target) return std::nullopt;
  Replacing = lstat(Target->c_str(), &Old) == 0;
  if (!Replacing) return errno == ENOENT ? Target : std::nullopt;
  // A folder, a device or a FIFO in the file's place is never replaced.
  if (!S_ISREG(Old.st_mode) || !MayWriteFile(*Target, Old)) return std::nullopt;
  return Target;
}

}  // namespace

void RemoveStaleTemporaries(const std::string& FileName) {
  if (const std::optional<std::string> Target = LinkTarget(FileName))
    RemoveTemporariesOfEndedSaves(*Target);
}

bool MayReplaceFile(const std::string& FileName) {
  struct stat Old {};
  bool Replacing = false;
  return SaveTarget(FileName, Old, Replacing).has_value();
}

bool ReplaceFileAtomic(const std::string& FileName, std::string_view Bytes) {
  struct stat Old {};
  bool Replacing = false;
  const std::optional<std::string> Found = SaveTarget(FileName, Old, Replacing);
  if (!Found) return false;
  const std::string& Target = *Found;
  RemoveTemporariesOfEndedSaves(Target);
  std::string Temp;
  const int Fd = CreateTemporary(Target, Replacing, Temp);
  if (Fd < 0) return false;
  bool Ok = WriteAll(Fd, Bytes);
  if (Ok && Replacing) {
    // Owner and group first, as changing them may clear set-id bits. Either
    // may be refused to an ordinary user; the file is saved all the same.
    [[maybe_unused]] const int Owned = fchown(Fd, Old.st_uid, Old.st_gid);
    [[maybe_unused]] const int Moded = fchmod(Fd, Old.st_mode & 07777);
  }
  Ok = Ok && fsync(Fd) == 0;
  Ok = close(Fd) == 0 && Ok;
  Ok = Ok && rename(Temp.c_str(), Target.c_str()) == 0;
  if (!Ok) {
    unlink(Temp.c_str());
    return false;
  }
  SyncFolderOf(Target);
  return true;
}

}  // namespace platform
