/*
 * Runs the command-line options against a settings file in a temporary folder and checks the
 * values that come out. The fixture writes the file before each test; its Load parses arguments
 * with the OPTIONS table and passes the overrides and the file to LoadSettings. The tests walk
 * OPTIONS itself, so a new entry with a section needs a case of its own here. Refused values and
 * the usage text are checked without loading settings.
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

#include "thezelmor/core/Settings.h"

namespace thezelmor {
namespace {

namespace fs = std::filesystem;

// These values differ from those the option cases expect, so no case can pass on what the file
// holds. The line ends count in the byte comparison, so the file is written and read in binary
// mode.
const std::string FILE_BYTES =
    "[Settings]\r\nUserName=Trinity\r\nShowIntro=1\r\nShowTitle=1\r\n"
    "TintR=1\r\nTintG=2\r\nTintB=3\r\nHighlightR=4\r\nHighlightG=5\r\nHighlightB=6\r\n"
    "OverallSpeed=2000\r\nDensity=5\r\nVariance=100\r\n"
    "[PowerSave]\r\nSuspendTimeout=9\r\n";

// "speed" for "--speed", "title" for "--no-title".
std::string OptionName(std::string Arg) {
  // Both dash styles reduce to the table's name: "-no-intro" gives "intro" and "--density" gives
  // "density".
  Arg.erase(0, Arg.find_first_not_of('-'));
  return Arg.rfind("no-", 0) == 0 ? Arg.substr(3) : Arg;
}

class TheZelmorOptions : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at once out of each other's folders. Tests within
    // one process share the name, so TearDown has to remove the folder.
    Folder = fs::temp_directory_path() / ("thezelmor-options-" + std::to_string(getpid()));
    fs::create_directories(Folder);
    File = (Folder / SETTINGS_FILE_NAME).string();
    std::ofstream(File, std::ios::binary) << FILE_BYTES;
  }
  void TearDown() override { fs::remove_all(Folder); }

  TSettingsValues Load(const std::vector<std::string>& Args) const {
    const platform::TOptionArgs Options = platform::ParseOptions(Args, OPTIONS);
    // A fatal assertion needs a function returning void, so a parse error is recorded here and the
    // load still goes on.
    EXPECT_EQ(Options.Error, "");
    return LoadSettings(File, Options.Overrides);
  }
  std::string Bytes() const {
    std::ifstream In(File, std::ios::binary);
    return {std::istreambuf_iterator<char>(In), {}};
  }

  fs::path Folder;
  std::string File;
};

// Speed and variability are slider steps, stored as the dialog stores them
// and then held in the loader's ranges.
TEST_F(TheZelmorOptions, EachOptionSetsItsSettingForTheRunAlone) {
  using V = std::vector<int>;
  // Fields picks the values an option should change, and Expected lists them in the same order.
  // Speed runs backwards, 400 a step: step 0 gives 4000 and step 7 gives 4000 - 7 * 400 = 1200.
  // Step 10 would give 0 and is held at the minimum.
  const struct {
    std::vector<std::string> Args;
    std::function<V(const TSettingsValues&)> Fields;
    V Expected;
  } Cases[] = {
      {{"--density", "9"},
       [](const auto& S) {
         // Adding a half before the cut to int keeps a fraction stored just under 0.9 from reading
         // as 8.
         return V{S.Density, int(S.DensityFraction * 10 + 0.5)};
       },
       {9, 9}},
      {{"--speed", "0"}, [](const auto& S) { return V{S.OverallSpeed}; }, {4000}},
      {{"--speed", "7"}, [](const auto& S) { return V{S.OverallSpeed}; }, {1200}},
      {{"--speed", "10"}, [](const auto& S) { return V{S.OverallSpeed}; }, {OVERALL_SPEED_MIN}},
      {{"--variance", "3"}, [](const auto& S) { return V{S.Variance}; }, {60}},
      {{"--no-title"}, [](const auto& S) { return V{S.ShowTitle}; }, {0}},
      {{"-no-intro"}, [](const auto& S) { return V{S.ShowIntro}; }, {0}},
      {{"--code-colour", "#102030"},
       [](const auto& S) {
         return V{S.TintR, S.TintG, S.TintB};
       },
       {16, 32, 48}},
      {{"--highlight-colour=#FFfe00"},
       [](const auto& S) {
         return V{S.HighlightR, S.HighlightG, S.HighlightB};
       },
       {255, 254, 0}},
  };
  const TSettingsValues Plain = Load({});
  std::set<std::string> Tested;
  for (const auto& C : Cases) {
    // An argument may carry its value after "=". Without one, find gives npos and substr keeps the
    // whole argument.
    Tested.insert(OptionName(C.Args[0].substr(0, C.Args[0].find('='))));
    EXPECT_NE(C.Fields(Plain), C.Expected) << C.Args[0] << ": the file already holds it";
    const TSettingsValues S = Load(C.Args);
    EXPECT_EQ(C.Fields(S), C.Expected) << C.Args[0];
    EXPECT_EQ(S.UserName, "Trinity") << C.Args[0];
    EXPECT_EQ(S.SuspendTimeout, 9) << C.Args[0];
  }
  EXPECT_EQ(Bytes(), FILE_BYTES);
  // Fails for a table entry that has a section but no case above.
  for (const platform::TOption& O : OPTIONS) {
    if (!O.Section.empty()) {
      EXPECT_TRUE(Tested.count(std::string(O.Name))) << O.Name;
    }
  }
}

// Without a file, the options' defaults give the loader's own values.
TEST_F(TheZelmorOptions, DefaultsGiveTheLoadersDefaults) {
  fs::remove(File);
  std::vector<std::string> Args;
  for (const platform::TOption& O : OPTIONS) {
    if (O.Section.empty()) continue;
    const std::string Name = "--" + std::string(O.Name);
    // A switch states its default by its form, with or without "no-", while the other kinds take a
    // value as the next argument.
    if (O.Kind == platform::okBool) {
      Args.push_back(O.Default ? Name : "--no-" + std::string(O.Name));
    } else {
      Args.push_back(Name);
      Args.push_back(O.Kind == platform::okColour ? platform::ColourText(O.Default)
                                                  : std::to_string(O.Default));
    }
  }
  const TSettingsValues S = Load(Args);
  const TSettingsValues D;
  EXPECT_EQ(S.Density, D.Density);
  EXPECT_EQ(S.OverallSpeed, D.OverallSpeed);
  // 130 lies between two steps; its step is the one the dialog shows.
  EXPECT_EQ(S.Variance, 120);
  EXPECT_EQ(S.ShowTitle, D.ShowTitle);
  EXPECT_EQ(S.ShowIntro, D.ShowIntro);
  EXPECT_EQ(std::vector<int>({S.TintR, S.TintG, S.TintB}),
            std::vector<int>({D.TintR, D.TintG, D.TintB}));
  EXPECT_EQ(std::vector<int>({S.HighlightR, S.HighlightG, S.HighlightB}),
            std::vector<int>({D.HighlightR, D.HighlightG, D.HighlightB}));
  // Loading with overrides must not create the missing file.
  EXPECT_FALSE(fs::exists(File));
}

TEST_F(TheZelmorOptions, OutOfTheDialogsRangeIsRefused) {
  // The numbers lie one step outside the ranges, 1 to 10 for density and 0 to 10 for the sliders.
  for (const auto& Args : std::vector<std::vector<std::string>>{{"--density", "0"},
                                                                {"--density", "11"},
                                                                {"--speed", "-1"},
                                                                {"--speed", "11"},
                                                                {"--variance", "11"},
                                                                {"--code-colour", "green"}})
    EXPECT_NE(platform::ParseOptions(Args, OPTIONS).Error, "") << Args[0] << " " << Args[1];
}

TEST_F(TheZelmorOptions, UsageNamesEveryOptionAndTheSwitches) {
  const std::string Text = Usage();
  for (const platform::TOption& O : OPTIONS)
    EXPECT_NE(Text.find("--" + std::string(O.Name)), std::string::npos) << O.Name;
  for (const char* Word : {"/s", "/c", "/p", "-root", "-window-id", "--help"})
    EXPECT_NE(Text.find(Word), std::string::npos) << Word;
}

}  // namespace
}  // namespace thezelmor
