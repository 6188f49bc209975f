/*
 * Checks how TBitmap32 copies, keys, blends and fills rectangles, and how those calls clip at the
 * edges. The plain copy tests draw onto a new bitmap, which they take to start out black, then
 * read single pixels and count the non-black ones. Numbered yields no black pixel, so that count
 * equals the number of pixels the copy wrote.
 */
#include <gtest/gtest.h>

#include "platform/Bitmap.h"

namespace platform {
namespace {

// A source whose pixel at (x, y) is a distinct non-black value.
TBitmap32 Numbered(int W, int H) {
  TBitmap32 B(W, H);
  // Adding one to both row and column keeps (0, 0) from being black: it gets 0x010001, and (2, 3)
  // gets 0x040003.
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B.SetPixel(X, Y, uint32_t(0x010000 * (Y + 1) + X + 1));
  return B;
}

int CountNonBlack(const TBitmap32& B) {
  int N = 0;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) N += B.Pixel(X, Y) != 0;
  return N;
}

TEST(Bitmap, DrawCopiesTheSourceRectangleToItsPlace) {
  const TBitmap32 Src = Numbered(4, 4);
  TBitmap32 Dst(6, 6);
  // Right and bottom are exclusive, so {1, 1, 3, 3} is a 2x2 block and four pixels arrive.
  Dst.Draw(2, 1, Src, {1, 1, 3, 3});
  EXPECT_EQ(Dst.Pixel(2, 1), Src.Pixel(1, 1));
  EXPECT_EQ(Dst.Pixel(3, 2), Src.Pixel(2, 2));
  EXPECT_EQ(CountNonBlack(Dst), 4);
}

struct TClipCase {
  const char* Name;
  int X, Y;
  TRect Src;
  int ExpectedPixels;
  int FirstX, FirstY;  // where the source's visible top-left lands, -1 if none
  uint32_t FirstValue;
};

void PrintTo(const TClipCase& C, std::ostream* Os) {
  *Os << C.Name;
}

class BitmapClip : public ::testing::TestWithParam<TClipCase> {};

TEST_P(BitmapClip, ClipsSourceAndDestinationTogether) {
  const TClipCase& C = GetParam();
  const TBitmap32 Src = Numbered(4, 4);
  TBitmap32 Dst(5, 5);
  Dst.Draw(C.X, C.Y, Src, C.Src);
  EXPECT_EQ(CountNonBlack(Dst), C.ExpectedPixels);
  if (C.FirstX >= 0) {
    EXPECT_EQ(Dst.Pixel(C.FirstX, C.FirstY), C.FirstValue);
  }
}

// OffLeftTop loses two columns and three rows, so source (2, 3) lands on (0, 0) with one neighbour
// beside it. In SourceLeftOfImage columns -2 and -1 hold no pixels, yet column 0 keeps its offset
// and lands at 1 + 2 = 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapClip,
    ::testing::Values(TClipCase{"Inside", 0, 0, {0, 0, 4, 4}, 16, 0, 0, 0x010001},
                      TClipCase{"OffLeftTop", -2, -3, {0, 0, 4, 4}, 2, 0, 0, 0x040003},
                      TClipCase{"OffRightBottom", 3, 4, {0, 0, 4, 4}, 2, 3, 4, 0x010001},
                      TClipCase{"SourceLeftOfImage", 1, 1, {-2, 0, 2, 1}, 2, 3, 1, 0x010001},
                      TClipCase{"SourceWhollyOutside", 0, 0, {-40, 0, -20, 4}, 0, -1, 0, 0},
                      TClipCase{"SourcePastRight", 0, 0, {4, 0, 8, 4}, 0, -1, 0, 0},
                      TClipCase{"DestinationWhollyOutside", 9, 9, {0, 0, 4, 4}, 0, -1, 0, 0},
                      TClipCase{"EmptyRectangle", 0, 0, {2, 2, 2, 4}, 0, -1, 0, 0}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Bitmap, KeyedCopyLeavesBlackSourcePixelsOut) {
  TBitmap32 Src(2, 1);
  Src.SetPixel(0, 0, 0);
  Src.SetPixel(1, 0, 0x00FF00);
  TBitmap32 Dst(2, 1);
  Dst.Fill(0x123456);
  Dst.DrawKeyed(0, 0, Src, Src.ClientRect());
  EXPECT_EQ(Dst.Pixel(0, 0), 0x123456u);
  EXPECT_EQ(Dst.Pixel(1, 0), 0x00FF00u);
}

TEST(Bitmap, BlendMixesAtOpacityAndSkipsTheKey) {
  TBitmap32 Src(3, 1);
  Src.SetPixel(0, 0, 0xFFFFFF);
  Src.SetPixel(1, 0, 0);
  Src.SetPixel(2, 0, 0x804020);
  TBitmap32 Dst(3, 1);
  Dst.Fill(0x000000);
  Dst.SetPixel(2, 0, 0x204080);
  Dst.DrawBlendKeyed(0, 0, Src, Src.ClientRect(), 128);
  EXPECT_EQ(Dst.Pixel(0, 0), 0x808080u);  // 255 * 128 / 255
  EXPECT_EQ(Dst.Pixel(1, 0), 0u);
  // (0x80*128 + 0x20*127)/255 = 80, (0x40*128+0x40*127)/255 = 64, (0x20*128+0x80*127)/255 = 79
  EXPECT_EQ(Dst.Pixel(2, 0), RGBPixel(80, 64, 79));
}

TEST(Bitmap, FillRectClipsToTheBitmap) {
  TBitmap32 B(3, 3);
  // Clipped to the bitmap this is {0, 1, 2, 3}, two columns by two rows.
  B.FillRect({-5, 1, 2, 9}, 7);
  EXPECT_EQ(CountNonBlack(B), 4);
  EXPECT_EQ(B.Pixel(1, 2), 7u);
  EXPECT_EQ(B.Pixel(2, 2), 0u);
}

}  // namespace
}  // namespace platform
