/*
 * Runs ReadCommandLine on argument lists and checks the exit code, the printed text and the window
 * request it returns. The result also depends on the environment variable XSCREENSAVER_WINDOW,
 * which the whole process shares. Each test therefore sets or removes it before reading, and the
 * fixture restores it afterwards.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/CommandLine.h"

namespace platform {
namespace {

constexpr TOption TABLE[] = {
    {.Name = "fps", .Kind = okBool, .Section = "Common", .Keys = {"ShowFPS"}},
};

// Sets the daemon's variable for one test and puts it back afterwards.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copies the text, since a later setenv may invalidate the pointer getenv returned. Saved
    // stays empty if the variable was not set, so TearDown can tell that from an empty value.
    if (const char* Old = getenv("XSCREENSAVER_WINDOW")) Saved = Old;
  }
  void TearDown() override {
    if (Saved)
      setenv("XSCREENSAVER_WINDOW", Saved->c_str(), 1);
    else
      unsetenv("XSCREENSAVER_WINDOW");
  }
  static void SetWindow(const char* Value) {
    if (Value)
      setenv("XSCREENSAVER_WINDOW", Value, 1);
    else
      unsetenv("XSCREENSAVER_WINDOW");
  }

  std::optional<std::string> Saved;
};

TEST_F(CommandLine, HelpAndUsageErrorsEndTheProgramWithTheirCodes) {
  const struct {
    std::vector<std::string> Args;
    // No value means the program goes on; help ends it with 0 and a usage error with 1.
    std::optional<int> Exit;
    std::string Out, Err;
  } Cases[] = {
      {{"--help"}, 0, "usage\n", ""},
      {{"/s", "--fps"}, std::nullopt, "", ""},
      {{"--bogus"}, 1, "", "Prog: unknown option \"--bogus\"\nusage\n"},
      {{"-root", "/s"}, 1, "", "Prog: unexpected argument \"/s\"\nusage\n"},
      {{"-window-id", "junk"}, std::nullopt, "", ""},
  };
  // Keeps a value inherited from the environment out of these cases.
  SetWindow(nullptr);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Args.front());
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const TCommandLine Line = ReadCommandLine(Case.Args, TABLE, "Prog", "usage\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), Case.Out);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), Case.Err);
    EXPECT_EQ(Line.Exit, Case.Exit);
  }
}

// The window a daemon names in its variable is read here, not by each
// program: alone it asks for module mode, beside a switch it does not.
TEST_F(CommandLine, TheDaemonsVariableNamesTheModuleWindow) {
  SetWindow("0x2a");
  TCommandLine Line = ReadCommandLine({}, TABLE, "Prog", "");
  EXPECT_TRUE(Line.Request.Module);
  EXPECT_EQ(Line.Request.WindowId, 42u);
  // The window still comes from the variable, 0x2a = 42, and --fps becomes the single override.
  Line = ReadCommandLine({"-root", "--fps"}, TABLE, "Prog", "");
  EXPECT_EQ(Line.Request.WindowId, 42u);
  EXPECT_EQ(Line.Options.Overrides.size(), 1u);
  // With /c the variable is still set but module mode is not requested, and the switch is passed
  // on in Others.
  Line = ReadCommandLine({"/c"}, TABLE, "Prog", "");
  EXPECT_FALSE(Line.Request.Module);
  EXPECT_EQ(Line.Options.Others, std::vector<std::string>{"/c"});
  SetWindow(nullptr);
  Line = ReadCommandLine({}, TABLE, "Prog", "");
  EXPECT_FALSE(Line.Request.Module);
  EXPECT_FALSE(Line.Exit);
}

}  // namespace
}  // namespace platform
