/*
 * Checks SamePixels on equal pictures, on pictures with two changed pixels and on pictures of
 * unequal size, including the message it gives and the PNG files it leaves behind.
 */
#include <QImage>
#include <filesystem>

#include "platform/testing/PixelCompare.h"

namespace platform::testkit {
namespace {

// The colour follows from the position, so (4, 1) is 80, 20, 7 or 0x501407. The byte casts wrap
// from coordinate 13 on, where 13 * 20 = 260 no longer fits.
TBitmap32 Pattern(int W, int H) {
  TBitmap32 B(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) B.SetPixel(X, Y, RGBPixel(uint8_t(X * 20), uint8_t(Y * 20), 7));
  return B;
}

TEST(PixelCompare, EqualPicturesPass) {
  EXPECT_TRUE(SamePixels(Pattern(6, 4), Pattern(6, 4), "equal"));
}

TEST(PixelCompare, DifferenceNamesCountFirstPixelAndPictures) {
  TBitmap32 Got = Pattern(6, 4);
  Got.SetPixel(4, 1, 0x123456);
  // Row order decides which difference is first: this pixel lies further left than (4, 1) but two
  // rows lower, so the message must name the other.
  Got.SetPixel(2, 3, 0);
  const ::testing::AssertionResult R = SamePixels(Got, Pattern(6, 4), "two-differ");
  ASSERT_FALSE(R);
  const std::string Message = R.message();
  EXPECT_NE(Message.find("2 pixels differ, the first at (4, 1): got 0x123456, want 0x501407"),
            std::string::npos)
      << Message;
  const std::string Folder = ::testing::TempDir() + "pixels/two-differ/";
  EXPECT_NE(Message.find(Folder), std::string::npos) << Message;
  const QImage Diff(QString::fromStdString(Folder + "diff.png"));
  ASSERT_EQ(Diff.size(), QSize(6, 4));
  EXPECT_EQ(Diff.pixel(4, 1), 0xFFFF0000u);
  EXPECT_EQ(Diff.pixel(2, 3), 0xFFFF0000u);
  EXPECT_NE(Diff.pixel(0, 0), 0xFFFF0000u);
  EXPECT_EQ(QImage(QString::fromStdString(Folder + "got.png")).pixel(4, 1), 0xFF123456u);
  EXPECT_TRUE(std::filesystem::exists(Folder + "want.png"));
}

TEST(PixelCompare, DifferentSizesFail) {
  const ::testing::AssertionResult R = SamePixels(Pattern(6, 4), Pattern(5, 4), "sizes");
  ASSERT_FALSE(R);
  EXPECT_NE(std::string(R.message()).find("got 6 x 4 pixels, want 5 x 4"), std::string::npos)
      << R.message();
}

}  // namespace
}  // namespace platform::testkit
