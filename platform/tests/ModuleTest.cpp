#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/Module.h"

namespace platform {
namespace {

struct TCase {
  std::vector<std::string> Args;
  const char* Env;
  bool Module, Root;
  uint32_t Id;
  bool Error;
};

TEST(ModuleArgs, WindowFromArgumentsThenEnvironmentThenRoot) {
  const TCase Cases[] = {
      {{}, nullptr, false, false, 0, false},
      {{"/s"}, "0x10", false, false, 0, false},
      {{"-root"}, nullptr, true, true, 0, false},
      {{"--root"}, "", true, true, 0, false},
      {{"-root"}, "0x2a", true, false, 42, false},
      {{"--root"}, "77", true, false, 77, false},
      {{"-window-id", "123"}, "0x2a", true, false, 123, false},
      {{"--window-id", "0X1F"}, nullptr, true, false, 31, false},
      {{"--window-id=0x400001"}, nullptr, true, false, 0x400001, false},
      {{"--root", "--window-id", "9"}, nullptr, true, false, 9, false},
      {{"-window-id"}, nullptr, true, false, 0, true},
      {{"-window-id", ""}, nullptr, true, false, 0, true},
      {{"-window-id", "12x"}, nullptr, true, false, 0, true},
      {{"-window-id", "0x"}, nullptr, true, false, 0, true},
      {{"-window-id", "-5"}, nullptr, true, false, 0, true},
      {{"-window-id", "0"}, nullptr, true, false, 0, true},
      {{"-window-id", "4294967296"}, nullptr, true, false, 0, true},
      {{"-root"}, "junk", true, false, 0, true},
  };
  for (const TCase& C : Cases) {
    std::string Label;
    for (const std::string& A : C.Args) Label += A + " ";
    Label += std::string("env=") + (C.Env ? C.Env : "(none)");
    const TModuleRequest R = ParseModuleArgs(C.Args, C.Env);
    EXPECT_EQ(R.Module, C.Module) << Label;
    EXPECT_EQ(!R.Error.empty(), C.Error) << Label;
    if (C.Error) continue;
    EXPECT_EQ(R.Root, C.Root) << Label;
    EXPECT_EQ(R.WindowId, C.Id) << Label;
  }
}

// Screen lockers start a module with no argument and name its window in the
// daemon's variable alone; a switch on the command line keeps the program's
// own modes.
TEST(ModuleArgs, NoSwitchAndTheVariableMeanModuleMode) {
  const struct {
    const char* Env;
    bool NoSwitch, Module;
    uint32_t Id;
    bool Error;
  } Cases[] = {
      {"0x2a", true, true, 42, false}, {"77", true, true, 77, false},
      {"junk", true, true, 0, true},   {nullptr, true, false, 0, false},
      {"", true, false, 0, false},     {"0x2a", false, false, 0, false},
  };
  for (const auto& C : Cases) {
    const std::string Label =
        std::string("env=") + (C.Env ? C.Env : "(none)") + " noswitch=" + (C.NoSwitch ? "1" : "0");
    const TModuleRequest R = ParseModuleArgs({}, C.Env, C.NoSwitch);
    EXPECT_EQ(R.Module, C.Module) << Label;
    EXPECT_EQ(!R.Error.empty(), C.Error) << Label;
    if (C.Module && !C.Error) {
      EXPECT_FALSE(R.Root) << Label;
      EXPECT_EQ(R.WindowId, C.Id) << Label;
    }
  }
}

// Each terminating signal that a daemon may send is caught from the moment
// the program asks, long before any toolkit exists: the process lives on, so
// that its show can end cleanly once the message loop runs.
TEST(ModuleSignals, CaughtBeforeTheToolkitStarts) {
  for (int Signal : {SIGTERM, SIGINT, SIGHUP})
    EXPECT_EXIT(
        {
          CatchEndSignals();
          std::raise(Signal);
          std::exit(7);
        },
        testing::ExitedWithCode(7), "")
        << strsignal(Signal);
}

}  // namespace
}  // namespace platform
