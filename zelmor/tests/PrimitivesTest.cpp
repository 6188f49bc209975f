/*
 * Checks the scene host's drawing primitives pixel by pixel. The fixture fills the glyph, letter,
 * banner and digit atlases with values that encode their own position, and a test draws onto a
 * small surface and measures which pixels changed. That tells both where a cell landed and which
 * part of the atlas it came from. Measuring needs a known background, so a test clears the surface
 * before it measures a second drawing. The last test loads the image files and compares their
 * sizes with those the fixture uses.
 */
#include <gtest/gtest.h>

#include "zelmor/core/Global.h"

namespace zelmor {
namespace {

using platform::TBitmap32;

// Atlases of the real sizes, each pixel a distinct non-black value that
// tells where it came from.
class Primitives : public ::testing::Test {
 protected:
  TSceneHost Host;

  // X takes the low 12 bits, enough for the widest atlas at 1920 pixels, and Y the bits above. The
  // last row of the tallest atlas gives 127 << 12 = 0x7F000, below the lowest nonzero tag
  // 0x200000, so position and tag do not overlap.
  static void Number(TBitmap32& B, int W, int H, uint32_t Tag) {
    B.SetSize(W, H);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) B.SetPixel(X, Y, Tag | uint32_t(Y << 12 | X));
  }

  void SetUp() override {
    Number(Host.GlyphSurface, 576, 128, 0x000000);
    Host.GlyphSurface.SetPixel(0, 0, 0);  // one transparent pixel
    Number(Host.AlphaSurface, 1920, 20, 0x800000);
    Number(Host.SysFailSurface, 240, 40, 0x400000);
    Number(Host.NumSurface, 200, 40, 0x200000);
    Host.WhiteCircleSurface.SetSize(24, 24);
    Host.WhiteCircleSurface.Fill(0xFFFFFF);
    Host.Surface.SetSize(80, 60);
  }

  // The bounding box and count of pixels that differ from Fill.
  struct TTouched {
    // Starts inside out so that the first differing pixel sets all four edges; if none differs, it
    // stays this way and Count is 0.
    platform::TRect Box{1 << 20, 1 << 20, -1, -1};
    int Count = 0;
  };
  TTouched Touched(uint32_t Fill = 0) const {
    TTouched T;
    for (int Y = 0; Y < Host.Surface.Height(); ++Y)
      for (int X = 0; X < Host.Surface.Width(); ++X)
        if (Host.Surface.Pixel(X, Y) != Fill) {
          ++T.Count;
          T.Box.Left = std::min(T.Box.Left, X);
          T.Box.Top = std::min(T.Box.Top, Y);
          // One past the last column, so Right - Left is the width.
          T.Box.Right = std::max(T.Box.Right, X + 1);
          T.Box.Bottom = std::max(T.Box.Bottom, Y + 1);
        }
    return T;
  }
};

TEST_F(Primitives, GlyphCopiesItsCellFromTheStyleRowAndLeavesBlackOut) {
  Host.DrawGlyph(3, 20, 10, 2);
  const TTouched T = Touched();
  EXPECT_EQ(T.Box, (platform::TRect{20, 10, 32, 26}));
  EXPECT_EQ(T.Count, 12 * 16);
  // Glyph 3 starts at atlas column 3 * 12 = 36 and style 2 at row 2 * 16 = 32.
  EXPECT_EQ(Host.Surface.Pixel(20, 10), uint32_t((32 << 12) | 36));
  Host.ClearScreen();
  Host.DrawGlyph(0, 0, 0, 0);
  EXPECT_EQ(Touched().Count, 12 * 16 - 1);  // the atlas's black pixel stays out
}

TEST_F(Primitives, OnlyStyleFiveCarriesTheHalo) {
  for (int Style = 0; Style <= 7; ++Style) {
    Host.ClearScreen();
    Host.DrawGlyph(5, 30, 20, Style);
    const TTouched T = Touched();
    if (Style == 5) {
      // The halo covers 23 x 23 pixels from (30 - 6, 20 - 4), with the 12 x 16 glyph well inside
      // it.
      EXPECT_EQ(T.Box, (platform::TRect{24, 16, 47, 39}));
      EXPECT_EQ(T.Count, 23 * 23);
      EXPECT_EQ(Host.Surface.Pixel(24, 16), 0x808080u);  // white at half over black
    } else {
      EXPECT_EQ(T.Box, (platform::TRect{30, 20, 42, 36})) << "style " << Style;
    }
  }
}

TEST_F(Primitives, HaloIsClippedAtTheEdges) {
  Host.DrawGlyph(1, 0, 0, 5);
  // Unclipped, the halo would span -6 to 17 across and -4 to 19 down.
  EXPECT_EQ(Touched().Box, (platform::TRect{0, 0, 17, 19}));
}

TEST_F(Primitives, AlphaDrawsItsCellAndNothingBelowCode32) {
  Host.DrawAlpha('A', 10, 5);
  TTouched T = Touched();
  EXPECT_EQ(T.Box, (platform::TRect{10, 5, 30, 25}));
  EXPECT_EQ(Host.Surface.Pixel(10, 5), 0x800000u | uint32_t(20 * ('A' - 32)));
  Host.ClearScreen();
  // '\x80' is negative where char is signed and 128 where it is not; both lie outside the 96 cells
  // for codes 32 to 127.
  for (char C : {'\x1f', '\0', '\t', '\x80'}) Host.DrawAlpha(C, 10, 5);
  EXPECT_EQ(Touched().Count, 0);
  Host.DrawAlpha(char(127), 0, 0);  // the cursor block is the last cell
  EXPECT_EQ(Host.Surface.Pixel(0, 0), 0x800000u | 1900u);
}

TEST_F(Primitives, AlphaIsOpaqueSoASpaceErases) {
  Host.Surface.Fill(0x123456);
  Host.AlphaSurface.FillRect({0, 0, 20, 20}, 0);  // a black space
  Host.DrawAlpha(' ', 40, 20);
  const TTouched T = Touched(0x123456);
  EXPECT_EQ(T.Box, (platform::TRect{40, 20, 60, 40}));
  // All 20 * 20 pixels change although the source is black, which DrawGlyph would have left out.
  EXPECT_EQ(T.Count, 400);
}

TEST_F(Primitives, DigitsAre19By19Or19By18) {
  Host.DrawNum('7', 0, 0, false);
  EXPECT_EQ(Touched().Box, (platform::TRect{0, 0, 19, 19}));
  EXPECT_EQ(Host.Surface.Pixel(0, 0), 0x200000u | 140u);
  Host.ClearScreen();
  Host.DrawNum('7', 0, 0, true);
  EXPECT_EQ(Touched().Box, (platform::TRect{0, 0, 19, 18}));
  // Highlighted digits start at atlas row 21, so their 18 rows end at row 38; column 140 is 7 *
  // 20.
  EXPECT_EQ(Host.Surface.Pixel(0, 0), 0x200000u | (21u << 12) | 140u);
  Host.ClearScreen();
  // '/' and ':' are the codes just before '0' and just after '9'.
  for (char C : {' ', '/', ':'}) Host.DrawNum(C, 0, 0, false);
  EXPECT_EQ(Touched().Count, 0);
}

TEST_F(Primitives, FailureBannerIs239By39AndFitsAt400On800By600) {
  // On the fixture's 80 x 60 surface the whole banner would be clipped away.
  Host.Surface.SetSize(800, 600);
  Host.DrawSysFail(400, 400);
  EXPECT_EQ(Touched().Box, (platform::TRect{400, 400, 639, 439}));
  EXPECT_EQ(Touched().Count, 239 * 39);
}

TEST(Images, TheEmbeddedImagesHaveTheirLayoutSizes) {
  const std::vector<std::tuple<const char*, int, int>> Images = {{"glyph.bmp", 576, 128},
                                                                 {"alpha.bmp", 1920, 20},
                                                                 {"sysfail.bmp", 240, 40},
                                                                 {"num.bmp", 200, 40},
                                                                 {"circle.bmp", 24, 24}};
  for (const auto& [Name, W, H] : Images) {
    TBitmap32 B;
    ASSERT_TRUE(platform::LoadBitmap(std::string(ZELMOR_ASSETS) + "/" + Name, B)) << Name;
    EXPECT_EQ(B.Width(), W) << Name;
    EXPECT_EQ(B.Height(), H) << Name;
  }
  TBitmap32 Missing;
  EXPECT_FALSE(platform::LoadBitmap("no-such-image.bmp", Missing));
}

}  // namespace
}  // namespace zelmor
