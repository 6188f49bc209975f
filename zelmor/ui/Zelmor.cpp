// Entry of Zelmor: module mode inside a daemon's window, or one copy at a
// time, the screensaver switch, then the run-mode form or the configuration
// dialog.
#include <memory>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "platform/Form.h"
#include "platform/Module.h"
#include "platform/Shell.h"
#include "zelmor/core/Global.h"
#include "zelmor/core/Settings.h"
#include "zelmor/ui/Config.h"
#include "zelmor/ui/Main.h"

using namespace zelmor;

namespace {

// The show runs on the primary monitor; the others are blacked out. Input
// over them reaches the application's filter like input over the show.
std::vector<std::unique_ptr<platform::TForm>> CoverOtherMonitors() {
  std::vector<std::unique_ptr<platform::TForm>> Covers;
  const std::vector<platform::TRect> Monitors = platform::MonitorRects();
  for (size_t I = 1; I < Monitors.size(); ++I) {
    const platform::TRect& M = Monitors[I];
    auto& Cover = Covers.emplace_back(std::make_unique<platform::TForm>());
    Cover->SetCaption("Zelmor");
    Cover->SetBorderStyle(platform::bsNone);
    Cover->SetColor(platform::RGB(0, 0, 0));
    Cover->SetBounds(M.Left, M.Top, M.Width(), M.Height());
    Cover->ShowFullScreen();
  }
  return Covers;
}

// Draws into the daemon's window until a signal or the window's end.
int RunModule(char** argv, const TSettingsPath& Path, const platform::TModuleRequest& Request,
              const platform::TIniOverrides& Overrides) {
  int QtArgc = 1;
  platform::TApplication App(QtArgc, argv);
  App.SetTitle(APPLICATION_TITLE);
  platform::EnterModuleMode(Request, "zelmor");
  TMainForm Form(App, Path, Overrides);
  Form.Show();
  return App.Run();
}

}  // namespace

int main(int argc, char** argv) {
  const platform::TCommandLine Line = platform::ReadCommandLine(
      std::vector<std::string>(argv + 1, argv + argc), OPTIONS, "Zelmor", Usage());
  if (Line.Exit) return *Line.Exit;
  const platform::TOptionArgs& Options = Line.Options;
  const platform::TModuleRequest& Request = Line.Request;

  const TSettingsPath Path{platform::SettingsFilePath(SETTINGS_FILE_NAME, "Zelmor"),
                           platform::SettingsWritePath(SETTINGS_FILE_NAME, "Zelmor")};
  // The daemon runs one copy per monitor, so module mode has no guard.
  if (Request.Module) {
    platform::CatchEndSignals();
    return RunModule(argv, Path, Request, Options.Overrides);
  }
  bool AlreadyRunning = false;
  const auto Guard = platform::TNamedGuard::Create("SimpleSaverSemaphore", AlreadyRunning);
  if (AlreadyRunning) return 0;
  // The first argument that is no option is the switch; a window handle
  // after it names, on Windows, the settings page the dialog belongs to.
  const TSSMode Mode = DecideMode(Options.Others.empty() ? "" : Options.Others.front());
  if (Mode != ssRun && Mode != ssConfig) return 0;

  // The toolkit sees none of the arguments: some of its own options share
  // their names with ours ("-title").
  int QtArgc = 1;
  platform::TApplication App(QtArgc, argv);
  App.SetTitle(APPLICATION_TITLE);
  if (Mode == ssRun) {
    TMainForm Form(App, Path, Options.Overrides);
    const auto Covers = CoverOtherMonitors();
    Form.Show();
    return App.Run();
  }
  // The dialog shows and writes the file's values alone.
  platform::UseSettingsOwner(Options.Others);
  return RunConfigDialog(App, Path);
}
