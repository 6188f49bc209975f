#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include "platform/tests/OpenCount.h"
#endif
#include "zelmor/core/Settings.h"

namespace zelmor {
namespace {

struct TDerivedCase {
  int Resolution, ScreenW, ScreenH;
  int SW, SH, W, H, NewGlyph, RowMax, ShortRow, PhoneW, PhoneH;
};

void PrintTo(const TDerivedCase& C, std::ostream* Os) {
  *Os << "index " << C.Resolution << " on " << C.ScreenW << " x " << C.ScreenH;
}

class DerivedParameters : public ::testing::TestWithParam<TDerivedCase> {};

TEST_P(DerivedParameters, FollowTheResolutionTable) {
  const TDerivedCase& C = GetParam();
  const TSurfaceSize Size = SurfaceSizeFor(C.Resolution, C.ScreenW, C.ScreenH);
  ASSERT_EQ(Size, (TSurfaceSize{C.SW, C.SH}));
  const TDerivedParameters P = DeriveParameters(TZelmorSettings{}, Size.Width, Size.Height);
  EXPECT_EQ(P.ZELMOR_WIDTH, C.W);
  EXPECT_EQ(P.ZELMOR_HEIGHT, C.H);
  EXPECT_EQ(P.NB_NEW_GLYPH, C.NewGlyph);
  EXPECT_EQ(P.NB_ROW_MAX, C.RowMax);
  EXPECT_EQ(P.NB_SHORT_ROW, C.ShortRow);
  EXPECT_EQ(P.PHONE_WIDTH, C.PhoneW);
  EXPECT_EQ(P.PHONE_HEIGHT, C.PhoneH);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DerivedParameters,
    ::testing::Values(TDerivedCase{0, 1024, 768, 800, 600, 66, 37, 31, 194, 39, 40, 30},
                      TDerivedCase{1, 1024, 768, 1024, 768, 85, 48, 50, 250, 50, 51, 38},
                      TDerivedCase{2, 1024, 768, 1152, 864, 96, 54, 63, 282, 56, 57, 43},
                      TDerivedCase{3, 1024, 768, 1280, 1024, 106, 64, 83, 312, 62, 64, 51},
                      TDerivedCase{4, 1024, 768, 1600, 1200, 133, 75, 122, 391, 78, 80, 60},
                      TDerivedCase{5, 1024, 768, 1280, 800, 106, 50, 65, 312, 62, 64, 40},
                      TDerivedCase{6, 1024, 768, 1440, 900, 120, 56, 82, 353, 71, 72, 45},
                      TDerivedCase{7, 1024, 768, 1680, 1050, 140, 65, 112, 412, 82, 84, 52},
                      TDerivedCase{8, 1024, 768, 1920, 1200, 160, 75, 146, 471, 94, 96, 60},
                      // Index 1 and unknown indices take the screen's own size.
                      TDerivedCase{1, 1280, 1024, 1280, 1024, 106, 64, 83, 312, 62, 64, 51},
                      TDerivedCase{9, 1024, 768, 1024, 768, 85, 48, 50, 250, 50, 51, 38},
                      TDerivedCase{-1, 1024, 768, 1024, 768, 85, 48, 50, 250, 50, 51, 38},
                      // A screen too large for the grid is served at a whole fraction.
                      TDerivedCase{1, 3840, 2160, 1920, 1080, 160, 67, 132, 471, 94, 96, 54},
                      TDerivedCase{1, 1920, 1600, 1920, 1600, 160, 100, 195, 471, 94, 96, 80},
                      TDerivedCase{1, 2560, 1440, 1280, 720, 106, 45, 59, 312, 62, 64, 36},
                      TDerivedCase{1, 5760, 1080, 1920, 360, 160, 22, 44, 471, 94, 96, 18}),
    [](const auto& Info) {
      const TDerivedCase& C = Info.param;
      return "Index" + std::string(C.Resolution < 0 ? "Minus" : "") +
             std::to_string(std::abs(C.Resolution)) + "_Screen" + std::to_string(C.ScreenW) + "x" +
             std::to_string(C.ScreenH);
    });

// A window in a part of the screen (a preview of 280 x 200, a daemon's
// window) takes the chosen resolution only while it is at least as large;
// otherwise it draws at its own size, as with the screen's own resolution.
TEST(WindowSurfaceSize, TheChosenResolutionOnlyWhereItFits) {
  const struct {
    int Resolution, WindowW, WindowH;
    TSurfaceSize Want;
  } Cases[] = {
      {5, 280, 200, {280, 200}},      // what OK writes on a 1280 x 800 screen
      {0, 280, 200, {280, 200}},      // 800 x 600 is still too large
      {1, 280, 200, {280, 200}},      // the window's own size anyway
      {9, 152, 112, {152, 112}},      // an unknown index
      {0, 800, 600, {800, 600}},      // exactly the window's size
      {0, 1280, 1024, {800, 600}},    // larger: stretched as on a screen
      {5, 1280, 720, {1280, 720}},    // too tall by a little
      {6, 1920, 1080, {1440, 900}},   // a daemon's window on a large screen
      {1, 3840, 2160, {1920, 1080}},  // the grid's limits still hold
      {8, 1900, 1300, {1900, 1300}},  // too wide by a little
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(WindowSurfaceSizeFor(C.Resolution, C.WindowW, C.WindowH), C.Want)
        << "index " << C.Resolution << " in " << C.WindowW << " x " << C.WindowH;
  }
}

TEST(DerivedParameters, NewGlyphProductWrapsIn32Bits) {
  // 50 x 7000 x 7000 does not fit 32 bits; the product wraps to
  // -1844967296 before the division.
  EXPECT_EQ(DeriveParameters(TZelmorSettings{}, 7000, 7000).NB_NEW_GLYPH, -2346);
  EXPECT_EQ(DeriveParameters(TZelmorSettings{}, 1920, 1600).NB_NEW_GLYPH, 195);
}

// A value made without settings is the one the default settings give on a
// 1024 x 768 surface, so tests may start from it.
TEST(DerivedParameters, DefaultValueMatchesTheDefaultSettings) {
  EXPECT_EQ(TDerivedParameters{}, DeriveParameters(TZelmorSettings{}, 1024, 768));
}

TEST(DerivedParameters, SpreadsAndIntervals) {
  TZelmorSettings S;
  S.CharacterDensity = 30;
  S.CharacterDensityDelta = 3;
  S.FallingSpeed = 44;
  S.FallingSpeedDelta = 1;
  S.FallingCodeDuration = 100;
  S.FallingCodeDurationDelta = 4;
  S.ChangingWindowFrequency = 6;
  S.FallingText = "AB";
  const TDerivedParameters P = DeriveParameters(S, 800, 600);
  EXPECT_EQ(P.NbRowMini, 27);
  EXPECT_EQ(P.NbRowRand, 6);
  EXPECT_EQ(P.CodeIntervalMini, 43);
  EXPECT_EQ(P.CodeIntervalRand, 2);
  EXPECT_EQ(P.NbIterationMini, 96);
  EXPECT_EQ(P.NbIterationRand, 4);  // the duration spread is not doubled
  EXPECT_EQ(P.ChangingWindowFrequency, 54);
  EXPECT_EQ(P.FallingEndText, "AB");
}

struct TSaturationCase {
  const char* Name;
  int CharacterDensity, CharacterDensityDelta, FallingSpeed, FallingSpeedDelta;
  int FallingCodeDuration, FallingCodeDurationDelta, ChangingWindowFrequency;
  int RowMini, RowRand, IntervalMini, IntervalRand, IterationMini, IterationRand, Frequency;
};

void PrintTo(const TSaturationCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class DerivedSaturation : public ::testing::TestWithParam<TSaturationCase> {};

// Hand-edited values are taken unclamped, but a spread or difference that
// leaves the 32-bit range stops at its edge instead of wrapping round.
TEST_P(DerivedSaturation, StopsAtTheEdgesOfTheRange) {
  const TSaturationCase& C = GetParam();
  TZelmorSettings S;
  S.CharacterDensity = C.CharacterDensity;
  S.CharacterDensityDelta = C.CharacterDensityDelta;
  S.FallingSpeed = C.FallingSpeed;
  S.FallingSpeedDelta = C.FallingSpeedDelta;
  S.FallingCodeDuration = C.FallingCodeDuration;
  S.FallingCodeDurationDelta = C.FallingCodeDurationDelta;
  S.ChangingWindowFrequency = C.ChangingWindowFrequency;
  const TDerivedParameters P = DeriveParameters(S, 1024, 768);
  EXPECT_EQ(P.NbRowMini, C.RowMini);
  EXPECT_EQ(P.NbRowRand, C.RowRand);
  EXPECT_EQ(P.CodeIntervalMini, C.IntervalMini);
  EXPECT_EQ(P.CodeIntervalRand, C.IntervalRand);
  EXPECT_EQ(P.NbIterationMini, C.IterationMini);
  EXPECT_EQ(P.NbIterationRand, C.IterationRand);
  EXPECT_EQ(P.ChangingWindowFrequency, C.Frequency);
}

constexpr int MAX = INT_MAX, MIN = INT_MIN;
const TSaturationCase SATURATION_CASES[] = {
    {"LargeDeltas", 24, 2000000000, 50, 2000000000, 180, 2000000000, 30,  //
     24 - 2000000000, MAX, 50 - 2000000000, MAX, 180 - 2000000000, 2000000000, 30},
    {"SmallestDeltas", 24, MIN, 50, MIN, 180, MIN, 30,  //
     MAX, MIN, MAX, MIN, MAX, MIN, 30},
    {"LargestDeltas", 24, MAX, 50, MAX, 180, MAX, 30,  //
     24 - MAX, MAX, 50 - MAX, MAX, 180 - MAX, MAX, 30},
    {"SmallestValues", MIN, 2, MIN, 2, MIN, 2, MIN,  //
     MIN, 4, MIN, 4, MIN, 2, MAX},
    {"LargestValues", MAX, -2, MAX, -2, MAX, -2, MAX,  //
     MAX, -4, MAX, -4, MAX, -2, 60 - MAX},
    {"FrequencyJustPastTheEdge", 24, 2, 50, 2, 180, 2, -2147483600,  //
     22, 4, 48, 4, 178, 2, MAX},
    {"ExactlyAtTheEdges", MIN + 2, 2, 50, MAX / 2, -1, MAX, 60 - MAX,  //
     MIN, 4, 50 - MAX / 2, MAX - 1, MIN, MAX, MAX},
};

INSTANTIATE_TEST_SUITE_P(Table, DerivedSaturation, ::testing::ValuesIn(SATURATION_CASES),
                         [](const auto& Info) { return std::string(Info.param.Name); });

class SettingsFile : public ::testing::Test {
 protected:
  std::filesystem::path Path =
      std::filesystem::temp_directory_path() /
      ("zelmor-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ini");
  void TearDown() override { std::filesystem::remove(Path); }
  TZelmorSettings Read(const std::string& Text) {
    std::ofstream(Path, std::ios::binary) << Text;
    return ReadSettings(platform::TIniFile(Path.string()));
  }
};

TEST_F(SettingsFile, MissingFileGivesDefaultsAndNoLetterLines) {
  const TZelmorSettings S = ReadSettings(platform::TIniFile(Path.string()));
  EXPECT_EQ(S.Resolution, 1);
  EXPECT_FALSE(S.ShowFPS);
  EXPECT_TRUE(S.PhoneSequenceEnabled);
  EXPECT_TRUE(S.TrinityTextEnabled);
  EXPECT_EQ(S.CharacterDensity, 24);
  EXPECT_EQ(S.FallingText, DEFAULT_FALLING_TEXT);
  EXPECT_EQ(S.FallingText.size(), 66u);
  EXPECT_EQ(S.PhoneNumber, "5558462871");
  EXPECT_EQ(S.WritingSpeed, 70);
  EXPECT_EQ(S.FindingNumberSpeed, 50);
  EXPECT_TRUE(S.Lines.empty());
}

TEST_F(SettingsFile, ValuesAreReadUnclampedWithTheWrappersNumberRules) {
  const TZelmorSettings S = Read(
      "[Common]\r\nResolution=12\r\nShowFPS=yes\r\n"
      "[code]\r\nCharacterDensity=400\r\nFallingSpeedDelta=-3\r\nFallingText=HELLO\r\n"
      "[Phone]\r\nFindingNumberSpeed=0x20\r\nPhoneSequenceEnabled=0\r\n"
      "[Trinity]\r\nTrinityTextEnabled=2\r\nWritingSpeed=abc\r\n");
  EXPECT_EQ(S.Resolution, 12);
  EXPECT_FALSE(S.ShowFPS);  // not a number: the default
  EXPECT_EQ(S.CharacterDensity, 400);
  EXPECT_EQ(S.FallingSpeedDelta, -3);
  EXPECT_EQ(S.FallingText, "HELLO");
  EXPECT_EQ(S.FindingNumberSpeed, 32);
  EXPECT_FALSE(S.PhoneSequenceEnabled);
  EXPECT_TRUE(S.TrinityTextEnabled);
  EXPECT_EQ(S.WritingSpeed, 70);
  EXPECT_TRUE(Read("[Common]\nShowFPS=2\n").ShowFPS);
}

TEST_F(SettingsFile, LetterLinesStopAtTheFirstMissingNumber) {
  const TZelmorSettings S =
      Read("[Trinity]\nline0=first\nLINE1=second\nLine3=ignored\nLine2x=not a line\n");
  EXPECT_EQ(S.Lines, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(Read("[Trinity]\nLine0=\nLine1=b\n").Lines, (std::vector<std::string>{"", "b"}));
}

// The kernel's count of opens and FIFOs are POSIX fixtures.
#ifndef _WIN32
// The program's first window waits for this read: a long letter must not
// make it read the file once per key.
TEST_F(SettingsFile, ALongLetterIsReadWithOneOpenOfTheFile) {
  std::string Text = "[Common]\r\nResolution=3\r\n[Trinity]\r\n";
  for (int I = 0; I < 16000; ++I)
    Text += "Line" + std::to_string(I) + "=line " + std::to_string(I) + "\r\n";
  std::ofstream(Path, std::ios::binary) << Text;
  platform::TOpenCount Opens(Path.string());
  ASSERT_TRUE(Opens.Watching());
  const TZelmorSettings S = ReadSettings(platform::TIniFile(Path.string()));
  EXPECT_EQ(Opens.Opens(), 1);
  EXPECT_EQ(S.Resolution, 3);
  ASSERT_EQ(S.Lines.size(), 16000u);
  EXPECT_EQ(S.Lines.back(), "line 15999");
}

TEST_F(SettingsFile, AFifoInPlaceOfTheFileGivesTheDefaultsWithoutWaiting) {
  ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0);
  const TZelmorSettings S = ReadSettings(platform::TIniFile(Path.string()));
  EXPECT_EQ(S.CharacterDensity, TZelmorSettings{}.CharacterDensity);
  EXPECT_TRUE(S.Lines.empty());
}
#endif  // _WIN32

}  // namespace
}  // namespace zelmor
