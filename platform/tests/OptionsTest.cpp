/*
 * Checks the command line parser against a small option table. ParseOptions turns arguments into
 * ini overrides, leftover words, a help flag or an error text, and the tests hold these to lists
 * of cases. ModuleArgsError then works on that result rather than on the arguments, while
 * OptionsHelp and ColourText produce text. The cases lean on the table's ranges, offsets and
 * section names, so a change there means changing the expected strings as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Options.h"

namespace platform {
namespace {

// One option of each kind; "speed" is stored scaled, as a slider step.
constexpr TOption TABLE[] = {
    {.Name = "speed",
     .Section = "S",
     .Keys = {"Speed"},
     .Min = 0,
     .Max = 10,
     .Offset = 4000,
     .Scale = -400},
    {.Name = "count", .Section = "S", .Keys = {"Count"}, .Min = -5, .Max = 50},
    {.Name = "fps", .Kind = okBool, .Section = "Common", .Keys = {"ShowFPS"}},
    {.Name = "tint", .Kind = okColour, .Section = "S", .Keys = {"R", "G", "B"}},
    {.Name = "delay", .Min = 0, .Max = 1000000},
};

using TArgs = std::vector<std::string>;

// The overrides as "Section/Key=Value" in their order.
std::vector<std::string> Flat(const TIniOverrides& Overrides) {
  // Flat text lets one comparison cover order as well as content, and prints readably when the two
  // sides differ.
  std::vector<std::string> Result;
  for (const TIniOverride& O : Overrides) Result.push_back(O.Section + "/" + O.Key + "=" + O.Value);
  return Result;
}

std::string Label(const TArgs& Args) {
  std::string Text;
  // Brackets keep an empty argument and the borders between arguments visible, as in [--count][7].
  for (const std::string& A : Args) Text += "[" + A + "]";
  return Text.empty() ? "(none)" : Text;
}

TEST(Options, EveryFormSetsItsKey) {
  const struct {
    TArgs Args;
    // Speed is stored as Offset + N * Scale, so 10 gives 4000 - 10 * 400 = 0. A colour is split
    // over its three keys: #50F807 becomes 80, 248 and 7. The delay option has no section or key,
    // so it yields no override. When a key is set twice, its entry takes the later place, which is
    // why ShowFPS comes after Count in the repeated case.
    std::vector<std::string> Overrides;
  } Cases[] = {
      {{"--count", "7"}, {"S/Count=7"}},
      {{"-count", "7"}, {"S/Count=7"}},
      {{"--count=7"}, {"S/Count=7"}},
      {{"-count=7"}, {"S/Count=7"}},
      {{"--count", "-5"}, {"S/Count=-5"}},
      // Integers are read as the settings file reads them.
      {{"--count", "0x20"}, {"S/Count=32"}},
      {{"--count", "$10"}, {"S/Count=16"}},
      {{"--speed", "0"}, {"S/Speed=4000"}},
      {{"--speed", "10"}, {"S/Speed=0"}},
      {{"--fps"}, {"Common/ShowFPS=1"}},
      {{"-fps"}, {"Common/ShowFPS=1"}},
      {{"--no-fps"}, {"Common/ShowFPS=0"}},
      {{"-no-fps"}, {"Common/ShowFPS=0"}},
      {{"--fps=2"}, {"Common/ShowFPS=1"}},
      {{"--fps=0"}, {"Common/ShowFPS=0"}},
      {{"--tint", "#50F807"}, {"S/R=80", "S/G=248", "S/B=7"}},
      {{"--tint=#a0b0c0"}, {"S/R=160", "S/G=176", "S/B=192"}},
      // Accepted and used nowhere.
      {{"--delay", "20000"}, {}},
      {{"-delay", "0"}, {}},
      // The later of two options of a key wins, and only it is kept.
      {{"--fps", "--count", "1", "--no-fps"}, {"S/Count=1", "Common/ShowFPS=0"}},
      {{"--count", "1", "--count=2"}, {"S/Count=2"}},
      // The module switches are left to the module layer.
      {{"-root", "--fps"}, {"Common/ShowFPS=1"}},
      {{"--window-id", "0x123", "--count", "3"}, {"S/Count=3"}},
      {{"--window-id=77", "-root", "--root"}, {}},
  };
  for (const auto& C : Cases) {
    const TOptionArgs R = ParseOptions(C.Args, TABLE);
    EXPECT_EQ(R.Error, "") << Label(C.Args);
    EXPECT_EQ(Flat(R.Overrides), C.Overrides) << Label(C.Args);
    EXPECT_TRUE(R.Others.empty()) << Label(C.Args);
    EXPECT_FALSE(R.Help) << Label(C.Args);
  }
}

// The words that are no option stay in order: the first may be a switch
// with one dash, words after it may not.
TEST(Options, SwitchesAndWordsAreLeftInOrder) {
  // A leftover switch does not claim the word after it as an option would: outside Windows 1234
  // stays behind /p, while --count takes its 4 away.
  const struct {
    TArgs Args;
    TArgs Others;
    std::vector<std::string> Overrides;
  } Cases[] = {
      {{"/s"}, {"/s"}, {}},
      {{"--fps", "/s"}, {"/s"}, {"Common/ShowFPS=1"}},
#ifdef _WIN32
      // There the preview's switch and its window are the module layer's.
      {{"/p", "1234", "--count", "4"}, {}, {"S/Count=4"}},
      {{"/p:1234", "-P", "56", "/s"}, {"/s"}, {}},
#else
      {{"/p", "1234", "--count", "4"}, {"/p", "1234"}, {"S/Count=4"}},
#endif
      {{"-s"}, {"-s"}, {}},
      {{"-reverse", "--fps"}, {"-reverse"}, {"Common/ShowFPS=1"}},
      {{"Screen"}, {"Screen"}, {}},
      {{"-"}, {"-"}, {}},
  };
  for (const auto& C : Cases) {
    const TOptionArgs R = ParseOptions(C.Args, TABLE);
    EXPECT_EQ(R.Error, "") << Label(C.Args);
    EXPECT_EQ(R.Others, C.Others) << Label(C.Args);
    EXPECT_EQ(Flat(R.Overrides), C.Overrides) << Label(C.Args);
  }
}

// Two number faults are told apart. 51 can be read but lies outside -5 to 50, while 99999999999 is
// too large for a 32-bit integer and counts as no whole number at all. The no- form belongs to
// on/off options, so --no-count is unknown, and an unknown name is reported without its equals
// sign and value.
TEST(Options, MalformedArgumentsSayWhatInOneLine) {
  const struct {
    TArgs Args;
    const char* Says;
  } Cases[] = {
      {{"--bogus"}, "unknown option \"--bogus\""},
      {{"--bogus=3"}, "unknown option \"--bogus\""},
      {{"--"}, "unknown option \"--\""},
      {{"/s", "-bogus"}, "unknown option \"-bogus\""},
      {{"--count"}, "\"--count\" needs a value"},
      {{"--count", "51"}, "--count \"51\": not in -5 to 50"},
      {{"--count", "-6"}, "--count \"-6\": not in -5 to 50"},
      {{"--count", "abc"}, "--count \"abc\": not a whole number"},
      {{"--count="}, "--count \"\": not a whole number"},
      {{"--count", "1.5"}, "--count \"1.5\": not a whole number"},
      // A value is taken whatever it looks like.
      {{"--count", "/s"}, "--count \"/s\": not a whole number"},
      {{"--count", "99999999999"}, "--count \"99999999999\": not a whole number"},
      {{"--speed", "11"}, "--speed \"11\": not in 0 to 10"},
      {{"--delay", "-1"}, "--delay \"-1\": not in 0 to 1000000"},
      {{"--fps=yes"}, "\"--fps=yes\": not a number"},
      {{"--no-fps=1"}, "\"--no-fps=1\": the option takes no value"},
      {{"--no-count"}, "unknown option \"--no-count\""},
      {{"--tint", "red"}, "--tint \"red\": not a colour #RRGGBB"},
      {{"--tint", "#12345"}, "--tint \"#12345\": not a colour #RRGGBB"},
      {{"--tint", "#12345G"}, "--tint \"#12345G\": not a colour #RRGGBB"},
      {{"--tint", "#-12345"}, "--tint \"#-12345\": not a colour #RRGGBB"},
      {{"--tint"}, "\"--tint\" needs a value"},
      // The first fault is the one reported.
      {{"--count", "99", "--bogus"}, "--count \"99\": not in -5 to 50"},
  };
  for (const auto& C : Cases) {
    const TOptionArgs R = ParseOptions(C.Args, TABLE);
    EXPECT_EQ(R.Error, C.Says) << Label(C.Args);
    EXPECT_EQ(R.Error.find('\n'), std::string::npos) << Label(C.Args);
  }
}

TEST(Options, HelpIsAskedForInEveryForm) {
  // After /s in first place, a one-dash word that is no option is an error, so -help and -h must
  // be recognised as options of their own.
  for (const char* Arg : {"--help", "-help", "-h"})
    EXPECT_TRUE(ParseOptions({"/s", Arg}, TABLE).Help) << Arg;
  EXPECT_FALSE(ParseOptions({"--fps"}, TABLE).Help);
}

// Module mode takes no switch and no word; the complaint names the first.
TEST(Options, ModuleModeNamesTheFirstStrayArgument) {
  EXPECT_EQ(ModuleArgsError(ParseOptions({"-root", "--fps"}, TABLE)), "");
  EXPECT_EQ(ModuleArgsError(ParseOptions({"-root", "-bogus"}, TABLE)), "unknown option \"-bogus\"");
  // Parsing accepts /s as a leftover word, so here the complaint comes from ModuleArgsError
  // itself.
  EXPECT_EQ(ModuleArgsError(ParseOptions({"/s", "-root"}, TABLE)), "unexpected argument \"/s\"");
}

TEST(Options, HelpListsEveryOptionWithItsRange) {
  // Ranges are shown in the units the user types, so speed reads 0 to 10 and not the stored 4000
  // to 0. The line for delay ends right after its range, with no default.
  const std::string Text = OptionsHelp(TABLE);
  for (const char* Line :
       {"--speed N", "0 to 10, default 0", "--count N", "-5 to 50, default 0", "--fps, --no-fps",
        "default: off", "--tint #RRGGBB", "default #000000", "--delay N", "(0 to 1000000)\n"})
    EXPECT_NE(Text.find(Line), std::string::npos) << Line << " in\n" << Text;
  // One newline per table entry, so no option may wrap onto a second line.
  EXPECT_EQ(std::count(Text.begin(), Text.end(), '\n'), std::size(TABLE));
}

TEST(Options, ColourTextIsSixHexDigits) {
  EXPECT_EQ(ColourText(0x50F807), "#50F807");
  EXPECT_EQ(ColourText(0), "#000000");
  // The top byte 7F is dropped; the lower 24 bits alone make the text.
  EXPECT_EQ(ColourText(0x7FABCDEF), "#ABCDEF");
}

}  // namespace
}  // namespace platform
