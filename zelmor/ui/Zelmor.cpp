// Entry of Zelmor: one copy at a time, the screensaver switch, then the
// run-mode form or the configuration dialog.
#include <string>

#include "platform/Application.h"
#include "platform/Shell.h"
#include "zelmor/core/Global.h"
#include "zelmor/core/Settings.h"
#include "zelmor/ui/Config.h"
#include "zelmor/ui/Main.h"

using namespace zelmor;

int main(int argc, char** argv) {
  const TSettingsPath Path{platform::SettingsFilePath(SETTINGS_FILE_NAME, "Zelmor"),
                           platform::SettingsWritePath(SETTINGS_FILE_NAME, "Zelmor")};
  bool AlreadyRunning = false;
  const auto Guard = platform::TNamedGuard::Create("SimpleSaverSemaphore", AlreadyRunning);
  if (AlreadyRunning) return 0;
  // The second argument (a window handle on the original platform) is never used.
  const TSSMode Mode = DecideMode(argc > 1 ? argv[1] : "");
  if (Mode != ssRun && Mode != ssConfig) return 0;

  platform::TApplication App(argc, argv);
  App.SetTitle(APPLICATION_TITLE);
  if (Mode == ssRun) {
    TMainForm Form(App, Path);
    Form.Show();
    return App.Run();
  }
  return RunConfigDialog(App, Path);
}
