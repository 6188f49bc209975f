#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <tuple>

#include "thezelmor/core/Gradient.h"

namespace thezelmor {
namespace {

using platform::RGB;

TGradientCache Cache(int W, int H, uint8_t Fill = 0) {
  TGradientCache C;
  C.SetSize(W, H);
  std::fill(C.Bytes.begin(), C.Bytes.end(), Fill);
  return C;
}

TGradientPattern RedRamp(TcgShadeMode Mode) {
  TGradientPattern P;
  P.StartColour = RGB(0, 0, 0);
  P.EndColour = RGB(255, 0, 0);
  P.ShadeMode = Mode;
  return P;
}

TEST(GradientFace, CentreOfTheAboutBoxPanelHasPhaseOneHalf) {
  TGradientCache C = Cache(440, 302);
  FillGradientFace(C, RedRamp(cgSM_WRAP), 0);
  // Red is 255 times the phase's fraction: one half gives 127 or a hair
  // either side.
  EXPECT_NEAR(C.Pixel(220, 151)[2], 127, 1);
  EXPECT_GT(std::abs(C.Pixel(0, 0)[2] - 127), 20);

  // A period of 0 is the diagonal, 533 pixels for this size.
  TGradientPattern Explicit = RedRamp(cgSM_WRAP);
  Explicit.Period = 533;
  TGradientCache D = Cache(440, 302);
  FillGradientFace(D, Explicit, 0);
  EXPECT_EQ(C.Bytes, D.Bytes);
}

TEST(GradientFace, PatternCentreMovesTheHalfPhase) {
  TGradientPattern P = RedRamp(cgSM_WRAP);
  P.PatternCentreX = 40;
  P.PatternCentreY = -30;
  TGradientCache C = Cache(440, 302);
  FillGradientFace(C, P, 0);
  EXPECT_NEAR(C.Pixel(260, 121)[2], 127, 1);
}

TEST(GradientFace, GreenToBlackSaturatesWithinItsColours) {
  TGradientPattern P;
  P.StartColour = RGB(0, 128, 0);
  P.EndColour = RGB(0, 0, 0);
  TGradientCache C = Cache(440, 302, 0xAB);
  FillGradientFace(C, P, 8);
  int Lowest = 255, Highest = 0;
  for (int Y = 0; Y < C.Height; ++Y)
    for (int X = 0; X < C.Width; ++X) {
      const uint8_t* Px = C.Pixel(X, Y);
      ASSERT_EQ(Px[0], 0) << X << "," << Y;
      ASSERT_EQ(Px[2], 0) << X << "," << Y;
      ASSERT_LE(Px[1], 128) << X << "," << Y;
      Lowest = std::min<int>(Lowest, Px[1]);
      Highest = std::max<int>(Highest, Px[1]);
    }
  // One smooth transition across the box, from nearly the start colour to
  // nearly black.
  EXPECT_GT(Highest, 100);
  EXPECT_LT(Lowest, 30);
}

// Every pixel is written whatever the bitmap held before.
TEST(GradientFace, CoversThePanelWithAndWithoutBorder) {
  for (const int Border : {0, 1, 8, 151}) {
    SCOPED_TRACE(Border);
    TGradientCache Zero = Cache(440, 302, 0);
    TGradientCache Junk = Cache(440, 302, 0xAB);
    FillGradientFace(Zero, RedRamp(cgSM_SINE), Border);
    FillGradientFace(Junk, RedRamp(cgSM_SINE), Border);
    for (int Y = 0; Y < 302; ++Y)
      ASSERT_EQ(0, std::memcmp(Zero.Pixel(0, Y), Junk.Pixel(0, Y), 440 * 3)) << "row " << Y;
  }
}

TEST(GradientFace, BorderStripsShowTheShiftedGradient) {
  TGradientCache Plain = Cache(440, 302);
  TGradientCache Bevelled = Cache(440, 302);
  FillGradientFace(Plain, RedRamp(cgSM_WRAP), 0);
  FillGradientFace(Bevelled, RedRamp(cgSM_WRAP), 8);
  // Inside the border nothing changes; on it the pattern is shifted.
  EXPECT_EQ(Plain.Pixel(200, 150)[2], Bevelled.Pixel(200, 150)[2]);
  for (const auto& [X, Y] : {std::pair{3, 150}, {436, 150}, {200, 3}, {200, 298}})
    EXPECT_NE(Plain.Pixel(X, Y)[2], Bevelled.Pixel(X, Y)[2]) << X << "," << Y;
  // The left strip's phase runs ahead of the inside's by 32 pixels' worth.
  TGradientCache Shifted = Cache(440, 302);
  FillGradientArea(Shifted, RedRamp(cgSM_WRAP), 0, 0, 440, 302, 0, 0, 32, 32);
  EXPECT_EQ(Bevelled.Pixel(3, 150)[2], Shifted.Pixel(3, 150)[2]);
}

TEST(GradientFace, RotationZeroRunsPurelyAcross) {
  TGradientPattern P = RedRamp(cgSM_SATURATE);
  P.Rotation = 0;
  TGradientCache C = Cache(64, 32);
  FillGradientFace(C, P, 0);
  for (int Y = 1; Y < 32; ++Y) ASSERT_EQ(0, std::memcmp(C.Pixel(0, 0), C.Pixel(0, Y), 64 * 3));
  EXPECT_LT(C.Pixel(0, 0)[2], C.Pixel(63, 0)[2]);
}

TEST(GradientFace, NegativePhasesWrapIntoTheBlend) {
  EXPECT_DOUBLE_EQ(BlendFactor(cgSM_WRAP, -0.25), 0.75);
  EXPECT_DOUBLE_EQ(BlendFactor(cgSM_WRAP, -3.5), 0.5);
  EXPECT_LT(BlendFactor(cgSM_WRAP, -1e-18), 1.0);
  EXPECT_GE(BlendFactor(cgSM_WRAP, -1e-18), 0.0);

  // A short period turned past 90 degrees makes phases below 0; every pixel
  // still blends between the two colours.
  TGradientPattern P;
  P.StartColour = RGB(100, 0, 0);
  P.EndColour = RGB(200, 0, 0);
  P.ShadeMode = cgSM_WRAP;
  P.Period = 7;
  P.Rotation = 200;
  TGradientCache C = Cache(97, 61);
  FillGradientFace(C, P, 5);
  for (int Y = 0; Y < C.Height; ++Y)
    for (int X = 0; X < C.Width; ++X) {
      ASSERT_GE(C.Pixel(X, Y)[2], 100) << X << "," << Y;
      ASSERT_LE(C.Pixel(X, Y)[2], 200) << X << "," << Y;
    }
}

// Rows are padded to four bytes; the padding lies outside every area, so a
// byte written there shows a write outside the bitmap's pixels.
TEST(GradientFace, BordersOfAnySizeStayInsideTheBitmap) {
  for (const int Border : {-3, -1000, 3, 4, 100, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(Border);
    TGradientCache C = Cache(5, 9);
    ASSERT_EQ(C.Stride, 16);
    FillGradientFace(C, RedRamp(cgSM_WRAP), Border);
    for (int Y = 0; Y < 9; ++Y) EXPECT_EQ(C.Bytes[size_t(Y) * 16 + 15], 0) << "row " << Y;
  }
  for (const auto& [X0, Y0, W, Rows] :
       {std::tuple{-10, -10, 30, 30}, {3, 7, INT_MAX, 5}, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}}) {
    TGradientCache C = Cache(5, 9);
    FillGradientArea(C, RedRamp(cgSM_WRAP), X0, Y0, W, Rows, -1, 1, 0, 0);
    for (int Y = 0; Y < 9; ++Y) EXPECT_EQ(C.Bytes[size_t(Y) * 16 + 15], 0);
  }
}

TEST(GradientFace, PanelWithoutSizePaintsNothing) {
  TGradientFace Face;
  int Copies = 0;
  Face.Paint(0, 0, [&](const TGradientCache& C) {
    ++Copies;
    EXPECT_TRUE(C.Bytes.empty());
  });
  EXPECT_EQ(Copies, 1);
}

TEST(GradientPanelState, EveryWriteAndEveryResizeRecomputes) {
  TGradientFace Face;
  Face.SetPerformanceMode(cgPM_HIGHSPEED);
  Face.Paint(10, 10, nullptr);
  EXPECT_FALSE(Face.Dirty());
  EXPECT_TRUE(Face.HasCache());

  // The same value again still asks for a new face.
  Face.SetRotation(Face.Rotation());
  EXPECT_TRUE(Face.Dirty());
  Face.Paint(10, 10, nullptr);
  EXPECT_FALSE(Face.Dirty());

  // A new size recomputes even in the high-speed mode: the copy shows the
  // face of the new size.
  TGradientCache Expected = Cache(20, 10);
  FillGradientFace(Expected, TGradientPattern{}, 0);
  std::vector<uint8_t> Copied;
  Face.Paint(20, 10, [&](const TGradientCache& C) { Copied = C.Bytes; });
  EXPECT_EQ(Copied, Expected.Bytes);

  // A property change shows at the next paint.
  Face.SetStartColour(RGB(0, 0, 255));
  Face.Paint(20, 10, [&](const TGradientCache& C) { Copied = C.Bytes; });
  EXPECT_NE(Copied, Expected.Bytes);
}

TEST(GradientPanelState, LowerMemoryKeepsNoCacheBetweenPaints) {
  TGradientFace Face;
  EXPECT_EQ(Face.PerformanceMode(), cgPM_LOWERMEMORY);
  Face.Paint(10, 10, nullptr);
  EXPECT_FALSE(Face.HasCache());
}

}  // namespace
}  // namespace thezelmor
