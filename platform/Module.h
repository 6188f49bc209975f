#pragma once
// Running as a screen-saver module: a daemon names a window (by argument or
// in the environment) and the program draws its show into it, takes no
// input, changes no cursor and ends when told to by a signal or when the
// window goes away.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"

namespace platform {

struct TModuleRequest {
  // Asked for by "-root" or "-window-id ID" (also with two dashes).
  bool Module = false;
  // The root window, when no window is named.
  bool Root = false;
  uint32_t WindowId = 0;
  // Empty when the request can be used; otherwise why not, in one line.
  std::string Error;
};

// Reads the module switches of the system's convention from the arguments
// after the program name.
// - Where a screen-saver daemon starts modules: the window is the one
//   "-window-id" names, else the one in EnvWindow (the daemon's variable,
//   may be null), else with "-root" the root window. Screen lockers such as
//   xsecurelock start a module with no argument at all and name its window
//   in the variable alone: with NoSwitch (the program was given no switch) a
//   window in EnvWindow asks for module mode too.
// - On Windows the settings page asks for a preview with "/p HANDLE" or
//   "/p:HANDLE" (also "-p", "/P"); there is no variable.
TModuleRequest ParseModuleArgs(const std::vector<std::string>& Args, const char* EnvWindow,
                               bool NoSwitch = false);
// A window named on the command line: decimal or 0x hex, not zero, and in
// 32 bits; true and the window in Id when Text is one.
bool ParseWindowId(std::string_view Text, uint32_t& Id);

// Catches the terminating signals (SIGTERM, SIGINT, SIGHUP) from now on and
// keeps them until the message loop runs. A daemon may end a module at any
// moment after starting it, so a program calls this first in module mode,
// before the application object exists: a signal that comes while the
// toolkit starts then ends the show like one that comes later.
void CatchEndSignals();

// Enters module mode once the application object exists. An unusable or
// missing window ends the process with one line on standard error and exit
// code 1. Afterwards a terminating signal (SIGTERM, SIGINT, SIGHUP), also one
// caught before, or the window's destruction closes the main form and ends
// the message loop with exit code 0.
void EnterModuleMode(const TModuleRequest& Request, const char* ProgramName);
bool InModuleMode();
// The module window's client area, in device pixels, at (0, 0).
TRect ModuleWindowRect();
// What the module window shows now; black where it cannot be read.
TBitmap32 GrabModuleWindow();

// Windows' settings page opens a saver's settings with "/c:HANDLE" (or
// "/c HANDLE") among Others, the arguments that are no option, and waits
// for them: the dialogs made afterwards are owned by that window, which
// takes no input while one of them runs modally. Elsewhere, and without a
// usable handle, dialogs have no owner.
void UseSettingsOwner(const std::vector<std::string>& Others);

// Whether a saver started with no switch at all opens its settings rather
// than its show. Windows' "Configure" on a saver file starts it so and waits
// for the settings; elsewhere no switch keeps each program's own rule.
bool NoSwitchOpensSettings();

}  // namespace platform
