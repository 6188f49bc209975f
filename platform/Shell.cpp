// Where the settings files are: the same rule on every system, over the
// folders and tests each backend gives.
#include "platform/Shell.h"

#include "platform/Backend.h"

namespace platform {

TSettingsPlaces SettingsPlaces(const std::string& AppFolder) {
  const std::string Dir = ProgramDir();
  const char Separator = backend::FolderSeparator();
  return {Dir, IsSystemFolder(Dir), UserConfigFolder() + Separator + AppFolder + Separator};
}

// Installed is tested first, so a system folder is refused even when the backend would call it
// writable.
std::string SettingsWritePath(const std::string& FileName, const TSettingsPlaces& Places) {
  const std::string& Dir = Places.ProgramFolder;
  if (!Places.Installed && backend::FolderWritable(Dir)) return Dir + FileName;
  return Places.UserFolder + FileName;
}

// When settings are written beside the program, that path is returned even if no file exists yet.
// Otherwise a shipped file is read only until the user's own exists: the first save goes to
// UserFolder, and later reads find it there.
std::string SettingsFilePath(const std::string& FileName, const TSettingsPlaces& Places) {
  const std::string Written = SettingsWritePath(FileName, Places);
  const std::string Beside = Places.ProgramFolder + FileName;
  if (Written == Beside || FileExists(Written)) return Written;
  return FileExists(Beside) ? Beside : Written;
}

std::string SettingsWritePath(const std::string& FileName, const std::string& AppFolder) {
  return SettingsWritePath(FileName, SettingsPlaces(AppFolder));
}

std::string SettingsFilePath(const std::string& FileName, const std::string& AppFolder) {
  return SettingsFilePath(FileName, SettingsPlaces(AppFolder));
}

}  // namespace platform
