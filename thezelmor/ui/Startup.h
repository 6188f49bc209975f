#pragma once
// Start-up of TheZelmor: the switch, the order of start-up and, in run mode,
// the set of windows.
#include <memory>
#include <string>
#include <vector>

#include "thezelmor/core/MaskWindow.h"
#include "thezelmor/core/Settings.h"
#include "thezelmor/core/Taskform.h"
#include "thezelmor/ui/About.h"

namespace thezelmor {

constexpr const char* APPLICATION_TITLE = "TheZelmor Screensaver";

enum TSaverMode { smRun, smConfigure, smPreview, smNone };

// The mode from the arguments after the program name: no argument runs, or
// configures where NoSwitchConfigures (the system's rule, see
// platform::NoSwitchOpensSettings); otherwise the first two characters of
// the first one, exactly "/s", "/S", "-s", "-S", "/c", "/C", "/p" or "/P";
// anything else is no mode.
TSaverMode SaverMode(const std::vector<std::string>& Args, bool NoSwitchConfigures);

struct TRunWindows {
  std::unique_ptr<TForm1> About;
  std::unique_ptr<TForm3> Mask;
  std::vector<std::unique_ptr<TTaskFrm>> Windows;
  // Window 0 first; window 0 is the main form.
  TWindowList WindowList;
};

// The windows of run mode, in the order of start-up: the hidden About box,
// the mask strip (shown), then one render window per monitor in the
// platform's order, each showing the desktop that lay beneath it. The
// further windows are shown; window 0 is shown when the message loop starts
// and starts the script with Settings.
std::unique_ptr<TRunWindows> CreateRunWindows(const TSettingsValues& Settings);

// The window of module mode: window 0 alone, inside the module window at its
// size, starting from what that window shows.
std::unique_ptr<TRunWindows> CreateModuleWindows(const TSettingsValues& Settings);

// Configure mode: the About box, until it is closed. Returns the exit code.
int RunConfigure(const TSettingsValues& Settings);

// The program: returns the exit code.
int Main(int Argc, char** Argv);

}  // namespace thezelmor
