#include "thezelmor/ui/Startup.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/CommandLine.h"
#include "platform/Form.h"
#include "platform/Module.h"
#include "platform/Shell.h"

namespace thezelmor {

TSaverMode SaverMode(const std::vector<std::string>& Args, bool NoSwitchConfigures) {
  if (Args.empty()) return NoSwitchConfigures ? smConfigure : smRun;
  const std::string Switch = Args[0].substr(0, 2);
  if (Switch == "/s" || Switch == "/S" || Switch == "-s" || Switch == "-S") return smRun;
  if (Switch == "/c" || Switch == "/C") return smConfigure;
  if (Switch == "/p" || Switch == "/P") return smPreview;
  return smNone;
}

std::unique_ptr<TRunWindows> CreateRunWindows(const TSettingsValues& Settings) {
  auto Run = std::make_unique<TRunWindows>();
  const std::vector<platform::TRect> Monitors = platform::MonitorRects();
  // The desktop as it is before any window of ours covers it.
  std::vector<platform::TBitmap32> Desktop;
  for (const platform::TRect& M : Monitors) Desktop.push_back(platform::GrabDesktop(M));

  Run->About = std::make_unique<TForm1>();

  Run->Mask = std::make_unique<TForm3>();
  Run->Mask->SetBorderStyle(platform::bsNone);
  Run->Mask->SetBounds(0, 0, platform::PrimaryScreenRect().Width(), MASK_HEIGHT);
  Run->Mask->Show();

  if (platform::TApplication* App = platform::TApplication::Instance())
    App->SetTitle(APPLICATION_TITLE);

  const platform::TRect& M0 = Monitors[0];
  TTaskFrm* Window0 = Run->Windows.emplace_back(std::make_unique<TTaskFrm>()).get();
  platform::SetMainForm(Window0);
  Window0->SetCaption("Win0");
  Window0->SetBounds(0, 0, M0.Width(), M0.Height());
  Window0->SetScreenImage(Desktop[0]);
  Window0->SetBorderStyle(platform::bsNone);
  Window0->PlaceOnTop(0, 0, M0.Width(), M0.Height());
  Window0->WindowList = &Run->WindowList;
  Window0->Settings = Settings;
  // The About box is made in run mode for the sake of this picture.
  Window0->GlyphSheet = &Run->About->GlyphSheet();
  Window0->Timer1.SetEnabled(true);
  Run->WindowList.push_back(Window0);

  for (size_t I = 1; I < Monitors.size(); ++I) {
    const platform::TRect& M = Monitors[I];
    TTaskFrm* Window = Run->Windows.emplace_back(std::make_unique<TTaskFrm>()).get();
    Run->WindowList.push_back(Window);
    Window->SetCaption("Win" + std::to_string(I));
    Window->SetBorderStyle(platform::bsNone);
    Window->SetBounds(0, 0, M.Width(), M.Height());
    Window->SetScreenImage(Desktop[I]);
    Window->Show();
    Window->PlaceOnTop(M.Left, M.Top, M.Width(), M.Height());
  }

  Window0->PlaceOnTop(M0.Left, M0.Top, M0.Width(), M0.Height());
  return Run;
}

std::unique_ptr<TRunWindows> CreateModuleWindows(const TSettingsValues& Settings) {
  auto Run = std::make_unique<TRunWindows>();
  const platform::TRect Area = platform::ModuleWindowRect();
  TTaskFrm* Window0 = Run->Windows.emplace_back(std::make_unique<TTaskFrm>()).get();
  platform::SetMainForm(Window0);
  Window0->SetCaption("Win0");
  Window0->SetBorderStyle(platform::bsNone);
  Window0->SetBounds(0, 0, Area.Width(), Area.Height());
  Window0->SetScreenImage(platform::GrabModuleWindow());
  Window0->WindowList = &Run->WindowList;
  Window0->Settings = Settings;
  Window0->Timer1.SetEnabled(true);
  Run->WindowList.push_back(Window0);
  Window0->ShowInModuleWindow();
  return Run;
}

namespace {

// Runs the show inside the daemon's window until a signal or the window's end.
int RunModule(char** Argv, const TSettingsValues& Settings,
              const platform::TModuleRequest& Request) {
  int QtArgc = 1;
  platform::TApplication Application(QtArgc, Argv);
  Application.SetTitle(APPLICATION_TITLE);
  platform::EnterModuleMode(Request, "thezelmor");
  std::unique_ptr<TRunWindows> Run = CreateModuleWindows(Settings);
  platform::RunApplication(Application);
  platform::SetMainForm(nullptr);
  Run.reset();
  return 0;
}

}  // namespace

int RunConfigure(const TSettingsValues& Settings) {
  TForm1 About;
  About.Settings = Settings;
  About.ShowModal();
  return 0;
}

int Main(int Argc, char** Argv) {
  const platform::TCommandLine Line =
      platform::ReadCommandLine(std::vector<std::string>(Argv + std::min(Argc, 1), Argv + Argc),
                                OPTIONS, "TheZelmor", Usage());
  if (Line.Exit) return *Line.Exit;
  const platform::TOptionArgs& Options = Line.Options;
  const platform::TModuleRequest& Request = Line.Request;

  if (Request.Module) platform::CatchEndSignals();
  // The first argument that is no option is the switch.
  const TSaverMode Mode =
      Request.Module ? smRun : SaverMode(Options.Others, platform::NoSwitchOpensSettings());
  // The options hold for the show alone: the settings dialog shows and
  // writes the file's values.
  const TSettingsValues Settings = LoadSettings(
      SettingsFileName(), Mode == smRun ? Options.Overrides : platform::TIniOverrides{});
  if (Settings.LowPriority) platform::SetLowPriority();
  if (Request.Module) return RunModule(Argv, Settings, Request);
  // There is no preview (the window handle that follows is not used), and
  // an unknown switch does nothing: both end before any display is opened.
  if (Mode == smPreview || Mode == smNone) return 0;

  // The toolkit sees none of the arguments: some of its own options share
  // their names with ours ("-title"), and its "-reverse" must end the
  // process like any other unknown switch, as it does above.
  int QtArgc = std::min(Argc, 1);
  platform::TApplication Application(QtArgc, Argv);
  if (Mode == smRun) {
    std::unique_ptr<TRunWindows> Run = CreateRunWindows(Settings);
    platform::RunApplication(Application);
    // Everything that holds toolkit objects (the script with its contexts
    // and fonts among them) goes before the application.
    platform::SetMainForm(nullptr);
    Run.reset();
    return 0;
  }
  // On Windows the settings page that asked for the dialogs owns them.
  platform::UseSettingsOwner(Options.Others);
  return RunConfigure(Settings);
}

}  // namespace thezelmor
