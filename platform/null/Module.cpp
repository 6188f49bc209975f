// Module mode on the simulated machine: the named window is as large as the
// primary monitor and shows black; the end signals are caught as anywhere
// on POSIX and end the show from the message loop.
#include "platform/Module.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/Application.h"
#include "platform/Backend.h"
#include "platform/Form.h"
#include "platform/null/NullState.h"
#include "platform/posix/EndSignals.h"

namespace platform {

namespace {

bool InModule = false;
TRect ModuleRect;

}  // namespace

void EnterModuleMode(const TModuleRequest& Request, const char* ProgramName) {
  if (!Request.Error.empty()) {
    std::fprintf(stderr, "%s: %s\n", ProgramName, Request.Error.c_str());
    std::exit(1);
  }
  const TRect Primary = PrimaryScreenRect();
  ModuleRect = {0, 0, Primary.Width(), Primary.Height()};
  InModule = true;
  CatchEndSignals();
}

bool InModuleMode() {
  return InModule;
}

TRect ModuleWindowRect() {
  return InModule ? ModuleRect : TRect{};
}

TBitmap32 GrabModuleWindow() {
  return TBitmap32(ModuleWindowRect().Width(), ModuleWindowRect().Height());
}

namespace backend {

// The simulated machine starts a saver as a Linux desktop does: a menu names
// the settings' switch, and an X screen-saver daemon names its window in a
// variable.
TSaverConventions SaverConventions() {
  return {false, "XSCREENSAVER_WINDOW"};
}

// No daemon here hands the settings a window to belong to.
void SetSettingsOwner(uint32_t) {}

}  // namespace backend

// A signal ends the show as a key would in run mode: the main form closes,
// then the message loop ends.
bool null::TakeEndSignal() {
  if (!InModule || posix::EndSignalFd() < 0) return false;
  char Bytes[16];
  bool Came = false;
  while (read(posix::EndSignalFd(), Bytes, sizeof Bytes) > 0) Came = true;
  if (!Came) return false;
  if (TForm* Form = MainForm()) Form->Close();
  if (TApplication* App = TApplication::Instance()) App->Terminate(0);
  return true;
}

}  // namespace platform
