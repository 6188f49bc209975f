/*
 * Checks the falling text against two tables. One gives a text and a width and expects a row
 * padded with underscores to exactly that width; the other gives a resolution index and a screen
 * size and expects a column count. The first table is a parameterised suite, so each row runs and
 * reports as a test of its own. The second is looped over inside a single test, which labels a
 * failure with its inputs instead.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "zelmor/core/FallingText.h"

namespace zelmor {
namespace {

std::string Under(int Count) {
  return std::string(size_t(Count), '_');
}

// Name ends up as the suffix of the generated test's name, so it must be unique in the table and
// hold only letters, digits and underscores.
struct TNormaliseCase {
  const char* Name;
  std::string Text;
  int Width;
  std::string Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the struct's bytes.
void PrintTo(const TNormaliseCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class FallingTextNormalisation : public ::testing::TestWithParam<TNormaliseCase> {};

TEST_P(FallingTextNormalisation, ShapesTheTextToTheWidth) {
  const TNormaliseCase& Case = GetParam();
  const std::string Result = NormaliseFallingText(Case.Text, Case.Width);
  EXPECT_EQ(Result, Case.Expected);
  // Counts bytes, which works for multi-byte input too because each such character has become a
  // single underscore.
  EXPECT_EQ(int(Result.size()), Case.Width);
}

// Has 74 characters, so a width of 66 cuts the last eight. The case that puts three underscores in
// front expects the same 66 characters, which shows that stripping comes before cutting.
const std::string LONG_TEXT =
    "THE_QUICK_BROWN_FOX_JUMPS_OVER_THE_LAZY_DOG_0123456789_THE_QUICK_BROWN_FOX";

INSTANTIATE_TEST_SUITE_P(
    Table, FallingTextNormalisation,
    ::testing::Values(
        // The odd underscore goes to the left.
        TNormaliseCase{"HelloAt800x600", "HELLO", 66, Under(31) + "HELLO" + Under(30)},
        TNormaliseCase{"DefaultTextOn85Columns", DEFAULT_FALLING_TEXT, 85,
                       Under(37) + "Z_E_L_M_O_R" + Under(37)},
        TNormaliseCase{"OnlyUnderscores", Under(20), 66, Under(66)},
        TNormaliseCase{"Empty", "", 66, Under(66)},
        TNormaliseCase{"SpaceBecomesUnderscore", "A B", 66, Under(32) + "A_B" + Under(31)},
        // Stripping happens before the replacement, so a blank is not stripped.
        TNormaliseCase{"LeadingBlankIsKept", " X", 7, "____X__"},
        TNormaliseCase{"LongerThanWidthKeepsItsStart", "___" + LONG_TEXT, 66,
                       LONG_TEXT.substr(0, 66)},
        TNormaliseCase{"ExactWidthUnchanged", "AB_CD", 5, "AB_CD"},
        TNormaliseCase{"ControlAndDeleteCharacters",
                       "A\tB\x7F"
                       "C",
                       6, "_A_B_C"},
        // One underscore per character, however many bytes it takes.
        TNormaliseCase{"MultiByteCharacters", "Z\xC3\xA9\xE4\xB8\xADZ", 6, "_Z__Z_"},
        TNormaliseCase{"EvenGapOnOddWidth", "AB", 7, "___AB__"}),
    [](const ::testing::TestParamInfo<TNormaliseCase>& Info) { return Info.param.Name; });

struct TWidthCase {
  int Resolution;
  int ScreenWidth;
  int ScreenHeight;
  int Expected;
};

// Index 1 and the indices outside 0 to 8 follow the screen: 1280 / 12 rounds down to 106 columns,
// while 3840 / 12 = 320 is held to 160.
TEST(FallingTextWidth, FollowsTheResolutionOrTheScreen) {
  const TWidthCase Cases[] = {
      {0, 1024, 768, 66},
      {1, 1024, 768, 85},
      {1, 1280, 1024, 106},
      {2, 1024, 768, 96},
      {3, 1024, 768, 106},
      {4, 1024, 768, 133},
      {5, 1024, 768, 106},
      {6, 1024, 768, 120},
      {7, 1024, 768, 140},
      {8, 1024, 768, 160},
      {-1, 1280, 800, 106},
      {12, 1440, 900, 120},
      // A screen too wide for the grid gets the grid the rain will really have.
      {1, 3840, 2160, 160}};
  for (const TWidthCase& Case : Cases)
    EXPECT_EQ(FallingTextWidth(Case.Resolution, Case.ScreenWidth, Case.ScreenHeight), Case.Expected)
        << "index " << Case.Resolution << " on " << Case.ScreenWidth << "x" << Case.ScreenHeight;
}

}  // namespace
}  // namespace zelmor
