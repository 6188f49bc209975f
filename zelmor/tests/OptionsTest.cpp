/*
 * Checks that command line options override the settings file for one run without changing it, and
 * that the option table agrees with the settings' defaults and ranges. The fixture writes a
 * settings file into a temporary folder; its reader parses the arguments, lays the resulting
 * overrides over that file and returns the settings. Tests then compare a plain read with an
 * overridden one, or go through the option table directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "zelmor/core/Settings.h"

namespace zelmor {
namespace {

namespace fs = std::filesystem;

// Every value differs from the one its option sets, so each option shows.
const std::string FILE_BYTES =
    "[Common]\r\nShowFPS=0\r\n"
    "[Code]\r\nFallingSpeed=50\r\nCharacterDensity=24\r\nFallingCodeDuration=180\r\n"
    "ChangingWindowFrequency=30\r\n"
    "[Phone]\r\nPhoneSequenceEnabled=1\r\nFindingNumberSpeed=50\r\n"
    "[Trinity]\r\nTrinityTextEnabled=1\r\nWritingSpeed=70\r\nLine0=kept\r\n";

// "speed" for "--speed", "phone" for "--no-phone".
std::string OptionName(std::string Arg) {
  // Removes one dash or two, so "-fps" and "--speed" both come down to the bare name that the
  // option table holds.
  Arg.erase(0, Arg.find_first_not_of('-'));
  return Arg.rfind("no-", 0) == 0 ? Arg.substr(3) : Arg;
}

// The folder's name carries the process id, so test processes running side by side don't overwrite
// or delete each other's file. Within one process the tests run in turn and reuse the path, each
// starting from a freshly written file.
class ZelmorOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = fs::temp_directory_path() / ("zelmor-options-" + std::to_string(getpid()));
    fs::create_directories(Folder);
    File = (Folder / "zelmor.ini").string();
    std::ofstream(File, std::ios::binary) << FILE_BYTES;
  }
  void TearDown() override { fs::remove_all(Folder); }

  // The settings a run with these arguments reads.
  TZelmorSettings Read(const std::vector<std::string>& Args) const {
    const platform::TOptionArgs Options = platform::ParseOptions(Args, OPTIONS);
    // A parse error fails the test here, with its text, rather than showing up later as an
    // unexplained wrong setting.
    EXPECT_EQ(Options.Error, "");
    return ReadSettings(platform::TIniFile(File, Options.Overrides));
  }
  // Read in binary, as the file was written, so that the CRLF line ends count in the comparison.
  std::string Bytes() const {
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }

  fs::path Folder;
  std::string File;
};

TEST_F(ZelmorOptions, EachOptionSetsItsSettingForTheRunAlone) {
  // Field picks the one setting to compare. Flags are converted to int there, so one Expected type
  // serves numbers and switches alike.
  const struct {
    std::vector<std::string> Args;
    std::function<int(const TZelmorSettings&)> Field;
    int Expected;
  } Cases[] = {
      {{"--speed", "44"}, [](const auto& S) { return S.FallingSpeed; }, 44},
      {{"--density", "46"}, [](const auto& S) { return S.CharacterDensity; }, 46},
      {{"--duration", "60"}, [](const auto& S) { return S.FallingCodeDuration; }, 60},
      {{"--pauses", "6"}, [](const auto& S) { return S.ChangingWindowFrequency; }, 6},
      {{"--no-phone"}, [](const auto& S) { return int(S.PhoneSequenceEnabled); }, 0},
      {{"--trace-speed", "0"}, [](const auto& S) { return S.FindingNumberSpeed; }, 0},
      // The run reads this key in another spelling than the dialog writes.
      {{"--no-letter"}, [](const auto& S) { return int(S.TrinityTextEnabled); }, 0},
      {{"--typing-speed", "100"}, [](const auto& S) { return S.WritingSpeed; }, 100},
      {{"-fps"}, [](const auto& S) { return int(S.ShowFPS); }, 1},
  };
  const TZelmorSettings Plain = Read({});
  std::set<std::string> Tested;
  for (const auto& C : Cases) {
    Tested.insert(OptionName(C.Args[0]));
    // Guards the table itself: if the file already held the expected value, the check after the
    // override would pass even with the option ignored.
    EXPECT_NE(C.Field(Plain), C.Expected) << C.Args[0] << ": the file already holds it";
    const TZelmorSettings S = Read(C.Args);
    EXPECT_EQ(C.Field(S), C.Expected) << C.Args[0];
    // Line0 has no option, so finding it shows that the other keys still come from the file while
    // an override is in force.
    EXPECT_EQ(S.Lines, std::vector<std::string>{"kept"}) << C.Args[0];
  }
  EXPECT_EQ(Bytes(), FILE_BYTES);
  // A new option that stands for a setting needs a case above.
  for (const platform::TOption& O : OPTIONS) {
    // Options with an empty section stand for no setting and are exempt from needing a case.
    if (!O.Section.empty()) {
      EXPECT_TRUE(Tested.count(std::string(O.Name))) << O.Name;
    }
  }
}

// The options' ranges and defaults are those of the dialog and the file.
TEST_F(ZelmorOptions, DefaultsAreTheSettingsDefaults) {
  const TZelmorSettings D;
  const struct {
    const char* Name;
    int Default;
  } Cases[] = {{"speed", D.FallingSpeed},
               {"density", D.CharacterDensity},
               {"duration", D.FallingCodeDuration},
               {"pauses", D.ChangingWindowFrequency},
               {"phone", D.PhoneSequenceEnabled},
               {"trace-speed", D.FindingNumberSpeed},
               {"letter", D.TrinityTextEnabled},
               {"typing-speed", D.WritingSpeed},
               {"fps", D.ShowFPS}};
  for (const auto& C : Cases) {
    const auto* O = std::find_if(std::begin(OPTIONS), std::end(OPTIONS),
                                 [&](const auto& O) { return O.Name == C.Name; });
    // Has to be an assertion that stops the test, since the lines below dereference the iterator.
    ASSERT_NE(O, std::end(OPTIONS)) << C.Name;
    EXPECT_EQ(O->Default, C.Default) << C.Name;
    if (O->Kind == platform::okInteger) {
      EXPECT_TRUE(O->Min <= O->Default && O->Default <= O->Max) << C.Name;
    }
  }
}

// Several values sit just outside what the test above accepts: 5 pauses are refused where 6 pass,
// and a trace speed of 101 is refused where 0 and 100 lie on the other side of the limit.
TEST_F(ZelmorOptions, OutOfTheDialogsRangeIsRefused) {
  for (const auto& Args : std::vector<std::vector<std::string>>{{"--speed", "41"},
                                                                {"--speed", "59"},
                                                                {"--density", "13"},
                                                                {"--duration", "301"},
                                                                {"--pauses", "5"},
                                                                {"--trace-speed", "101"},
                                                                {"--typing-speed", "39"}})
    EXPECT_NE(platform::ParseOptions(Args, OPTIONS).Error, "") << Args[0] << " " << Args[1];
}

// The search is for the plain form with two dashes. A text that gave only "--no-phone" would fail,
// because just one dash stands directly before "phone" there.
TEST_F(ZelmorOptions, UsageNamesEveryOptionAndTheSwitches) {
  const std::string Text = Usage();
  for (const platform::TOption& O : OPTIONS)
    EXPECT_NE(Text.find("--" + std::string(O.Name)), std::string::npos) << O.Name;
  for (const char* Word : {"/s", "/c", "/p", "-root", "-window-id", "--help"})
    EXPECT_NE(Text.find(Word), std::string::npos) << Word;
}

}  // namespace
}  // namespace zelmor
