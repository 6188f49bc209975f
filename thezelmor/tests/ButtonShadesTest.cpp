#include <gtest/gtest.h>

#include "thezelmor/core/ButtonShades.h"

namespace thezelmor {
namespace {

using platform::RGB;

struct TShadeCase {
  const char* Name;
  platform::TColorRef Face, Light, Dark;
};

class ButtonShadesTest : public ::testing::TestWithParam<TShadeCase> {};

TEST_P(ButtonShadesTest, LightAndDarkFromTheFace) {
  const TShadeCase& C = GetParam();
  const TButtonShades S = ButtonShades(C.Face);
  EXPECT_EQ(S.LightColour, C.Light);
  EXPECT_EQ(S.DarkColour, C.Dark);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, ButtonShadesTest,
    ::testing::Values(
        // The About box's green: the light red and blue come to 96.5 or a
        // hair below, which gives 96.
        TShadeCase{"AboutGreen", 49408, RGB(96, 255, 96), RGB(0, 127, 0)},
        TShadeCase{"Red", RGB(200, 0, 0), RGB(255, 100, 100), RGB(132, 0, 0)},
        TShadeCase{"Grey", RGB(101, 101, 101), RGB(178, 178, 178), RGB(67, 67, 67)},
        TShadeCase{"White", RGB(255, 255, 255), RGB(255, 255, 255), RGB(168, 168, 168)},
        // 127.5 goes to the even neighbour.
        TShadeCase{"Black", RGB(0, 0, 0), RGB(128, 128, 128), RGB(0, 0, 0)}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
}  // namespace thezelmor
