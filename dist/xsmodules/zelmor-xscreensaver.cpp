// zelmor-xscreensaver add|remove: lists Zelmor and TheZelmor in the user's
// XScreenSaver settings (~/.xscreensaver), or takes them out again.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>
#include <string>
#include <vector>

#include "ModuleList.h"

namespace {

using xsmodules::TEdit;
using xsmodules::TModule;

// 1 << 20 is 1,048,576 bytes. A file of exactly that size still passes, since both readers turn
// away only larger ones.
constexpr qint64 MAX_SIZE = 1 << 20;

// Since it never returns, callers use it as a guard and carry on without an else. It gives exit
// status 1, which keeps a failed run apart from wrong usage, status 2.
[[noreturn]] void Fail(const QString& Message) {
  std::fprintf(stderr, "zelmor-xscreensaver: %s\n", qPrintable(Message));
  std::exit(1);
}

// The module links, found from this program's own folder as installed.
std::vector<TModule> InstalledModules() {
  // cleanPath resolves ".." in the text of the path alone: /usr/bin/../lib becomes /usr/lib
  // without a look at the disk.
  const QString Dir = QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" +
                                      QStringLiteral(XSMODULES_BIN_TO_MODULES));
  // Each command is the module's path, a space and the switch; main cuts the path out again at the
  // first space.
  return {{"Zelmor", (Dir + "/zelmor -root").toStdString()},
          {"TheZelmor", (Dir + "/thezelmor -root").toStdString()}};
}

// The whole file; empty when there is none.
std::string ReadSettings(const QString& Path) {
  // QFileInfo follows symbolic links, so a link to a regular file is accepted, and a link whose
  // target is gone counts as no file.
  const QFileInfo Info(Path);
  if (!Info.exists()) return {};
  if (!Info.isFile()) Fail(Path + " is not a regular file; it is left as it is.");
  // The size is checked before readAll, so an oversized file is not loaded into memory.
  if (Info.size() > MAX_SIZE) Fail(Path + " is larger than 1 MiB; it is left as it is.");
  QFile File(Path);
  if (!File.open(QIODevice::ReadOnly)) Fail("cannot read " + Path + ": " + File.errorString());
  return File.readAll().toStdString();
}

// Unlike ReadSettings, a missing, unreadable or oversized file gives empty text here instead of
// ending the program.
std::string ReadDaemonDefaults() {
  QFile File(QStringLiteral(XSMODULES_APP_DEFAULTS));
  if (!File.open(QIODevice::ReadOnly) || File.size() > MAX_SIZE) return {};
  return File.readAll().toStdString();
}

// Replaces the file in one step (a symbolic link's target), keeping its mode.
// The daemon rereads the file when its time of change differs from the one it
// read, counted in seconds, so the new file never carries the old one's.
void WriteSettings(const QString& Path, const std::string& Text) {
  const QFileInfo Old(Path);
  // The time has to be taken before commit, which puts the new file in the old one's place. With
  // no old file it stays invalid, and the function ends after the write.
  const QDateTime OldTime = Old.exists() ? Old.lastModified() : QDateTime();
  QSaveFile File(Path);
  // Without the fallback, open fails when no temporary file can be made beside the target, rather
  // than writing over the settings in place.
  File.setDirectWriteFallback(false);
  // The conditions run in order and stop at the first failure, so commit is reached only after a
  // complete write.
  if (!File.open(QIODevice::WriteOnly) ||
      File.write(Text.data(), qint64(Text.size())) != qint64(Text.size()) || !File.commit())
    Fail("cannot write " + Path + ": " + File.errorString());
  if (!OldTime.isValid()) return;
  QFile Written(Path);
  // An old time of 100.2 s and a new one of 100.9 s both count as second 100, so the file is set
  // to 101.2 s. The comparison also covers an old time that lies in the future.
  if (QFileInfo(Path).lastModified().toSecsSinceEpoch() <= OldTime.toSecsSinceEpoch() &&
      Written.open(QIODevice::ReadOnly))
    Written.setFileTime(OldTime.addSecs(1), QFileDevice::FileModificationTime);
}

int Usage(std::FILE* To, int Status) {
  std::fprintf(To,
               "Usage: zelmor-xscreensaver add|remove\n"
               "Lists the screen savers Zelmor and TheZelmor in XScreenSaver's settings\n"
               "(~/.xscreensaver), or takes them out, keeping the rest of the file.\n");
  return Status;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication Application(argc, argv);
  const QStringList Arguments = Application.arguments().mid(1);
  if (Arguments == QStringList{"--help"} || Arguments == QStringList{"-h"}) return Usage(stdout, 0);
  // The count is tested first, so Arguments[0] is not read from an empty list.
  if (Arguments.size() != 1 || (Arguments[0] != "add" && Arguments[0] != "remove"))
    return Usage(stderr, 2);
  const bool Adding = Arguments[0] == "add";

  const QString Path = QDir::homePath() + "/.xscreensaver";
  const std::vector<TModule> Modules = InstalledModules();
  // Only adding needs the modules on disk; removing still works once they are gone.
  if (Adding)
    for (const TModule& Module : Modules) {
      const QString Link = QString::fromStdString(Module.Command).section(' ', 0, 0);
      if (!QFileInfo::exists(Link)) Fail("no screen-saver module at " + Link + ": not installed?");
    }

  const std::string Text = ReadSettings(Path);
  // The edit is worked out on text in memory, and its status then decides whether the file is
  // written at all.
  const TEdit Edit = Adding ? xsmodules::AddModules(Text, ReadDaemonDefaults(), Modules)
                            : xsmodules::RemoveModules(Text, Modules);
  if (Edit.Status == xsmodules::esRefused)
    Fail(Path + " is left as it is: " + QString::fromStdString(Edit.Reason) + ".");
  // An unchanged result leaves the file alone, its time of change included, so the daemon has no
  // cause to reread it.
  if (Edit.Status == xsmodules::esChanged) WriteSettings(Path, Edit.Text);

  // A refused edit has already ended the program. Each of the four texts must keep exactly one %s,
  // which printf fills with the path.
  const char* Outcome = Edit.Status == xsmodules::esUnchanged
                            ? (Adding ? "Zelmor and TheZelmor were already listed in %s.\n"
                                      : "%s lists neither Zelmor nor TheZelmor.\n")
                            : (Adding ? "Zelmor and TheZelmor are now listed in %s.\n"
                                      : "Zelmor and TheZelmor are no longer listed in %s.\n");
  std::printf(Outcome, qPrintable(Path));
  if (Edit.Status == xsmodules::esChanged)
    std::printf(
        "A running xscreensaver reads the list again before it next starts a screen saver.\n");
  if (Adding) std::printf("Choose them in xscreensaver-settings.\n");
  return 0;
}
