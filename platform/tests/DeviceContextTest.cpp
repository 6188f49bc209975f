#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DeviceContext.h"

namespace platform {
namespace {

constexpr uint32_t BG = 0x00101010;

// Draws a bitmap as rows of characters: '.' for the background, 'P' for
// pen, 'B' for brush, '?' for anything else.
std::vector<std::string> Picture(const TBitmap32& B, uint32_t Pen, uint32_t Brush) {
  std::vector<std::string> Rows;
  for (int Y = 0; Y < B.Height(); ++Y) {
    std::string Row;
    for (int X = 0; X < B.Width(); ++X) {
      const uint32_t P = B.Pixel(X, Y);
      Row += P == BG ? '.' : P == Pen ? 'P' : P == Brush ? 'B' : '?';
    }
    Rows.push_back(Row);
  }
  return Rows;
}

class Drawing : public ::testing::Test {
 protected:
  TBitmap32 Bitmap{9, 7};
  TDeviceContext DC{Bitmap};
  const uint32_t PenPixel = RGBPixel(0, 0, 255);
  const uint32_t BrushPixel = RGBPixel(255, 0, 0);
  void SetUp() override {
    Bitmap.Fill(BG);
    DC.SelectObject(CreatePen(psSolid, 1, RGB(0, 0, 255)));
    DC.SelectObject(CreateSolidBrush(RGB(255, 0, 0)));
  }
  std::vector<std::string> Shown() const { return Picture(Bitmap, PenPixel, BrushPixel); }
};

TEST(ColourValues, RedIsTheLowByteOfAColourAndTheHighOfAPixel) {
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(ColorRefToPixel(RGB(1, 2, 3)), 0x010203u);
  EXPECT_EQ(PixelToColorRef(0x010203u), RGB(1, 2, 3));
}

TEST_F(Drawing, NewContextHasWhiteBrushAndBlackPen) {
  TDeviceContext Fresh(Bitmap);
  Fresh.Rectangle(1, 1, 5, 4);
  EXPECT_EQ(Bitmap.Pixel(1, 1), 0u);
  EXPECT_EQ(Bitmap.Pixel(2, 2), 0xFFFFFFu);
  EXPECT_EQ(Fresh.TextColor(), RGB(0, 0, 0));
  EXPECT_EQ(Fresh.BkColor(), RGB(255, 255, 255));
  EXPECT_EQ(Fresh.BkMode(), bkOpaque);
}

TEST_F(Drawing, RectangleOutlinesInsideItsBoundsAndFillsWithTheBrush) {
  DC.Rectangle(1, 1, 6, 5);
  const std::vector<std::string> Expected = {".........", ".PPPPP...", ".PBBBP...", ".PBBBP...",
                                             ".PPPPP...", ".........", "........."};
  EXPECT_EQ(Shown(), Expected);
}

TEST_F(Drawing, RectangleCornersInAnyOrder) {
  DC.Rectangle(6, 5, 1, 1);
  EXPECT_EQ(Shown()[1], ".PPPPP...");
  EXPECT_EQ(Shown()[2], ".PBBBP...");
}

TEST_F(Drawing, RectangleWithoutPenFillsOnePixelLess) {
  DC.SelectObject(CreatePen(psClear, 1, 0));
  DC.Rectangle(1, 1, 6, 5);
  const std::vector<std::string> Expected = {".........", ".BBBB....", ".BBBB....", ".BBBB....",
                                             ".........", ".........", "........."};
  EXPECT_EQ(Shown(), Expected);
}

TEST_F(Drawing, HollowBrushLeavesTheInside) {
  DC.SelectObject(CreateHollowBrush());
  DC.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(Shown()[1], "P..P.....");
}

TEST_F(Drawing, WidePenIsCentredOnTheOutline) {
  DC.SelectObject(CreatePen(psSolid, 3, RGB(0, 0, 255)));
  DC.Rectangle(1, 1, 8, 6);
  const std::vector<std::string> Expected = {"PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP", "PPPBBBPPP",
                                             "PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP"};
  EXPECT_EQ(Shown(), Expected);
}

TEST_F(Drawing, ExcludedRectanglesAreLeftAloneByThisContextOnly) {
  DC.ExcludeClipRect({2, 2, 4, 4});
  DC.SelectObject(CreatePen(psClear, 1, 0));
  DC.Rectangle(0, 0, 10, 8);
  EXPECT_EQ(Bitmap.Pixel(2, 2), BG);
  EXPECT_EQ(Bitmap.Pixel(3, 3), BG);
  EXPECT_EQ(Bitmap.Pixel(4, 3), BrushPixel);
  EXPECT_EQ(Bitmap.Pixel(1, 2), BrushPixel);
  EXPECT_EQ(DC.GetPixel(2, 2), TDeviceContext::CLR_INVALID);
  EXPECT_EQ(DC.GetPixel(4, 4), RGB(255, 0, 0));

  TDeviceContext Other(Bitmap);
  Other.SelectObject(CreatePen(psClear, 1, 0));
  Other.SelectObject(CreateSolidBrush(RGB(0, 255, 0)));
  Other.Rectangle(0, 0, 10, 8);
  EXPECT_EQ(Bitmap.Pixel(2, 2), RGBPixel(0, 255, 0));

  DC.ResetClip();
  DC.SelectObject(CreateSolidBrush(RGB(255, 0, 0)));
  DC.Rectangle(0, 0, 10, 8);
  EXPECT_EQ(Bitmap.Pixel(2, 2), BrushPixel);
}

TEST_F(Drawing, DeletedObjectsStayInUseWhileSelected) {
  {
    HBRUSH Green = CreateSolidBrush(RGB(0, 255, 0));
    DC.SelectObject(Green);
  }
  DC.SelectObject(CreatePen(psClear, 1, 0));
  DC.Rectangle(0, 0, 3, 3);
  EXPECT_EQ(Bitmap.Pixel(1, 1), RGBPixel(0, 255, 0));
}

TEST_F(Drawing, SelectReturnsThePreviousObject) {
  HBRUSH A = CreateSolidBrush(1);
  HBRUSH B = CreateHollowBrush();
  DC.SelectObject(A);
  EXPECT_EQ(DC.SelectObject(B), A);
  EXPECT_EQ(DC.Brush(), B);
  EXPECT_EQ(DC.SetTextColor(RGB(1, 1, 1)), RGB(0, 0, 0));
  EXPECT_EQ(DC.SetBkMode(bkTransparent), bkOpaque);
}

class Blitting : public ::testing::Test {
 protected:
  // Each pixel holds its own coordinates so that every copy can be traced.
  static TBitmap32 Numbered(int W, int H) {
    TBitmap32 B(W, H);
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X) B.SetPixel(X, Y, uint32_t(100 * Y + X + 1));
    return B;
  }
};

TEST_F(Blitting, CopiesBetweenContextsAndClipsAtEveryEdge) {
  TBitmap32 Source = Numbered(6, 6);
  TBitmap32 Target(5, 5);
  TDeviceContext From(Source), To(Target);
  // A 4 x 4 block from (-1, 4) to (3, 2): the source has no column -1 and no
  // rows past 5, the target no columns past 4; what is left is source
  // (0..0, 4..5) at (4, 2).
  To.BitBlt(3, 2, 4, 4, From, -1, 4);
  for (int Y = 0; Y < 5; ++Y)
    for (int X = 0; X < 5; ++X) {
      const bool Copied = X == 4 && (Y == 2 || Y == 3);
      EXPECT_EQ(Target.Pixel(X, Y), Copied ? Source.Pixel(0, Y + 2) : 0u) << X << "," << Y;
    }
}

TEST_F(Blitting, OverlappingCopiesWithinOneContextDoNotSmear) {
  for (auto [DX, DY] : {std::pair{0, 2}, std::pair{0, -2}, std::pair{2, 0}, std::pair{-2, 1}}) {
    TBitmap32 B = Numbered(8, 8);
    const TBitmap32 Original = B;
    TDeviceContext DC(B);
    DC.BitBlt(2 + DX, 2 + DY, 4, 4, DC, 2, 2);
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 4; ++X)
        ASSERT_EQ(B.Pixel(2 + DX + X, 2 + DY + Y), Original.Pixel(2 + X, 2 + Y))
            << DX << "," << DY << " at " << X << "," << Y;
  }
}

TEST_F(Blitting, LeavesExcludedAreasAlone) {
  TBitmap32 Source = Numbered(4, 4);
  TBitmap32 Target(4, 4);
  TDeviceContext To(Target);
  To.ExcludeClipRect({1, 1, 3, 3});
  To.BitBlt(0, 0, 4, 4, Source, 0, 0);
  for (int Y = 0; Y < 4; ++Y)
    for (int X = 0; X < 4; ++X) {
      const bool Inside = X >= 1 && X < 3 && Y >= 1 && Y < 3;
      EXPECT_EQ(Target.Pixel(X, Y), Inside ? 0u : Source.Pixel(X, Y)) << X << "," << Y;
    }
}

TEST(Ellipses, RingWithHollowBrushKeepsTheCentreAndReachesTheBox) {
  TBitmap32 B(21, 21);
  B.Fill(BG);
  TDeviceContext DC(B);
  DC.SelectObject(CreateHollowBrush());
  DC.SelectObject(CreatePen(psSolid, 4, RGB(0, 0, 0)));
  DC.Ellipse(0, 0, 21, 21);
  EXPECT_EQ(B.Pixel(10, 10), BG);
  EXPECT_EQ(B.Pixel(10, 0), 0u);
  EXPECT_EQ(B.Pixel(0, 10), 0u);
  EXPECT_EQ(B.Pixel(20, 10), 0u);
  EXPECT_EQ(B.Pixel(10, 2), 0u);  // the pen is several pixels wide
  EXPECT_EQ(B.Pixel(0, 0), BG);   // corners lie outside the ring
  // Painted pixels keep the bitmap's zero alpha byte.
  for (int Y = 0; Y < 21; ++Y)
    for (int X = 0; X < 21; ++X) ASSERT_EQ(B.Pixel(X, Y) >> 24, 0u);
}

TEST(Ellipses, SolidBrushFillsTheDisc) {
  TBitmap32 B(11, 11);
  B.Fill(BG);
  TDeviceContext DC(B);
  DC.SelectObject(CreateSolidBrush(RGB(0, 255, 0)));
  DC.SelectObject(CreatePen(psSolid, 1, RGB(0, 0, 255)));
  DC.Ellipse(0, 0, 11, 11);
  EXPECT_EQ(B.Pixel(5, 5), RGBPixel(0, 255, 0));
  EXPECT_EQ(B.Pixel(5, 0), RGBPixel(0, 0, 255));
  EXPECT_EQ(B.Pixel(5, 10), RGBPixel(0, 0, 255));
  EXPECT_EQ(B.Pixel(0, 0), BG);
}

}  // namespace
}  // namespace platform
