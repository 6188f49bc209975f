/*
 * Draws through TDeviceContext on small bitmaps and checks the pixels, colours and extents that
 * come out. A context paints straight into the bitmap it was made from, so the tests read the
 * bitmap right after each call. Drawing turns the result into rows of letters, Blitting numbers
 * its pixels to trace copies, the ellipse tests measure distances from the centre, and Text sets
 * the context's output beside that of Qt's painter. Pens, brushes and clip areas belong to a
 * context and not to its bitmap, which several tests show by putting a second context on the same
 * bitmap.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRegion>
#endif
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/DeviceContext.h"

namespace platform {
namespace {

// The three channels are equal, so this value reads the same as a pixel and as a colour with its
// bytes the other way round. The top byte is zero, as in painted pixels.
constexpr uint32_t BG = 0x00101010;

// Draws a bitmap as rows of characters: '.' for the background, 'P' for
// pen, 'B' for brush, '?' for anything else.
std::vector<std::string> Picture(const TBitmap32& B, uint32_t Pen, uint32_t Brush) {
  std::vector<std::string> Rows;
  for (int Y = 0; Y < B.Height(); ++Y) {
    std::string Row;
    for (int X = 0; X < B.Width(); ++X) {
      const uint32_t P = B.Pixel(X, Y);
      // The whole 32-bit value is compared, so a pixel of the right colour with a top byte other
      // than zero comes out as '?'.
      Row += P == BG ? '.' : P == Pen ? 'P' : P == Brush ? 'B' : '?';
    }
    Rows.push_back(Row);
  }
  return Rows;
}

// Gives each test a 9 x 7 bitmap of background with a blue one-pixel pen and a red brush selected.
// Bitmap has to be declared before DC, since members are built in that order and DC is made from
// it.
class Drawing : public ::testing::Test {
 protected:
  TBitmap32 Bitmap{9, 7};
  TDeviceContext DC{Bitmap};
  // What the pen leaves in the bitmap. Pens and brushes take RGB, with red in the low byte, while
  // pixels have red in the high one, so the two forms of a colour cannot be swapped.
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
  // Red 1 stays in the low byte, green 2 moves up by 8 bits and blue 3 by 16, which gives
  // 0x030201. The conversions below swap the outer two bytes.
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(ColorRefToPixel(RGB(1, 2, 3)), 0x010203u);
  EXPECT_EQ(PixelToColorRef(0x010203u), RGB(1, 2, 3));
}

TEST_F(Drawing, NewContextHasWhiteBrushAndBlackPen) {
  // DC already has a blue pen and a red brush on this same bitmap. Black and white from Fresh show
  // that a new context does not take over another one's selection.
  TDeviceContext Fresh(Bitmap);
  Fresh.Rectangle(1, 1, 5, 4);
  EXPECT_EQ(Bitmap.Pixel(1, 1), 0u);
  EXPECT_EQ(Bitmap.Pixel(2, 2), 0xFFFFFFu);
  EXPECT_EQ(Fresh.TextColor(), RGB(0, 0, 0));
  EXPECT_EQ(Fresh.BkColor(), RGB(255, 255, 255));
  EXPECT_EQ(Fresh.BkMode(), bkOpaque);
}

TEST_F(Drawing, RectangleOutlinesInsideItsBoundsAndFillsWithTheBrush) {
  // The right and bottom bounds are exclusive: the outline runs over columns 1 to 5 and rows 1 to
  // 4, which leaves columns 2 to 4 of rows 2 and 3 to the brush.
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
  // With no outline the fill still stops short of where the right and bottom lines would be:
  // columns 1 to 4 and rows 1 to 3. This is why later tests pass (0, 0, 10, 8) to fill the whole 9
  // x 7 bitmap.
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
  // The outline's middle runs along columns 1 and 7 and rows 1 and 5, and the pen adds one pixel
  // on either side. Columns 0 to 2 and 6 to 8 and rows 0 to 2 and 4 to 6 are covered, so only
  // columns 3 to 5 of row 3 show the brush.
  DC.SelectObject(CreatePen(psSolid, 3, RGB(0, 0, 255)));
  DC.Rectangle(1, 1, 8, 6);
  const std::vector<std::string> Expected = {"PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP", "PPPBBBPPP",
                                             "PPPPPPPPP", "PPPPPPPPP", "PPPPPPPPP"};
  EXPECT_EQ(Shown(), Expected);
}

TEST_F(Drawing, ExcludedRectanglesAreLeftAloneByThisContextOnly) {
  // The excluded area is half open as well: (3, 3) is its last pixel, and (4, 3) is painted again.
  DC.ExcludeClipRect({2, 2, 4, 4});
  DC.SelectObject(CreatePen(psClear, 1, 0));
  DC.Rectangle(0, 0, 10, 8);
  EXPECT_EQ(Bitmap.Pixel(2, 2), BG);
  EXPECT_EQ(Bitmap.Pixel(3, 3), BG);
  EXPECT_EQ(Bitmap.Pixel(4, 3), BrushPixel);
  EXPECT_EQ(Bitmap.Pixel(1, 2), BrushPixel);
  // Reading obeys the clip too: an excluded pixel gives CLR_INVALID and not the colour the bitmap
  // holds there.
  EXPECT_EQ(DC.GetPixel(2, 2), TDeviceContext::CLR_INVALID);
  EXPECT_EQ(DC.GetPixel(4, 4), RGB(255, 0, 0));

  TDeviceContext Other(Bitmap);
  Other.SelectObject(CreatePen(psClear, 1, 0));
  Other.SelectObject(CreateSolidBrush(RGB(0, 255, 0)));
  Other.Rectangle(0, 0, 10, 8);
  // Other has no exclusion, so it paints the hole green. That also sets up the last step: only a
  // red fill that reaches the hole after ResetClip can change it back.
  EXPECT_EQ(Bitmap.Pixel(2, 2), RGBPixel(0, 255, 0));

  DC.ResetClip();
  DC.SelectObject(CreateSolidBrush(RGB(255, 0, 0)));
  DC.Rectangle(0, 0, 10, 8);
  EXPECT_EQ(Bitmap.Pixel(2, 2), BrushPixel);
}

TEST_F(Drawing, ClipFollowsTheSurfaceWhenItGrows) {
  DC.ExcludeClipRect({2, 2, 4, 4});
  DC.SelectObject(CreatePen(psClear, 1, 0));
  // Drawing once at the old size matters: a clip area worked out here for 9 x 7 pixels and kept
  // would cut off (11, 9) after the bitmap has grown.
  DC.Rectangle(0, 0, 10, 8);
  Bitmap.SetSize(12, 10);
  Bitmap.Fill(BG);
  DC.Rectangle(0, 0, 13, 11);
  EXPECT_EQ(Bitmap.Pixel(11, 9), BrushPixel);
  EXPECT_EQ(Bitmap.Pixel(3, 3), BG);
  EXPECT_EQ(DC.GetPixel(11, 9), RGB(255, 0, 0));
  EXPECT_EQ(DC.GetPixel(3, 3), TDeviceContext::CLR_INVALID);
}

TEST_F(Drawing, DeletedObjectsStayInUseWhileSelected) {
  {
    // Green, the only handle the test holds, is gone at the closing brace, yet the context must
    // still be able to fill with the brush.
    HBRUSH Green = CreateSolidBrush(RGB(0, 255, 0));
    DC.SelectObject(Green);
  }
  DC.SelectObject(CreatePen(psClear, 1, 0));
  // Without a pen this fills columns and rows 0 and 1, so (1, 1) is the last pixel painted.
  DC.Rectangle(0, 0, 3, 3);
  EXPECT_EQ(Bitmap.Pixel(1, 1), RGBPixel(0, 255, 0));
}

TEST_F(Drawing, SelectReturnsThePreviousObject) {
  HBRUSH A = CreateSolidBrush(1);
  HBRUSH B = CreateHollowBrush();
  DC.SelectObject(A);
  // The setters hand back what they replace, so a caller can put the old state back afterwards.
  // The text colour and mode returned below are the defaults of a new context.
  EXPECT_EQ(DC.SelectObject(B), A);
  EXPECT_EQ(DC.Brush(), B);
  EXPECT_EQ(DC.SetTextColor(RGB(1, 1, 1)), RGB(0, 0, 0));
  EXPECT_EQ(DC.SetBkMode(bkTransparent), bkOpaque);
}

class Blitting : public ::testing::Test {
 protected:
  // Each pixel holds its own coordinates so that every copy can be traced.
  static TBitmap32 Numbered(int W, int H) {
    // The + 1 keeps (0, 0) from being 0, the value the tests expect in target pixels nothing was
    // copied to. Pixel (3, 2) holds 204, and the numbers stay distinct for widths up to 100.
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
      // Cutting off source column -1 must move the target start along with it: source column 0
      // lands in column 3 + 1 = 4. Rows need no shift at the top, so target row Y takes source row
      // Y + 2.
      const bool Copied = X == 4 && (Y == 2 || Y == 3);
      EXPECT_EQ(Target.Pixel(X, Y), Copied ? Source.Pixel(0, Y + 2) : 0u) << X << "," << Y;
    }
}

TEST_F(Blitting, OverlappingCopiesWithinOneContextDoNotSmear) {
  // The last two run off the bitmap's edges.
  for (auto [DX, DY] : {std::pair{0, 2}, std::pair{0, -2}, std::pair{2, 0}, std::pair{-2, 1},
                        std::pair{4, 3}, std::pair{-3, -4}}) {
    // Source and target are the same pixels here. With the offset (0, 2), rows 2 to 5 go to rows 4
    // to 7, and a plain copy from the top down would overwrite rows 4 and 5 before reading them.
    // The offset (0, -2) has the same trouble from the bottom up, and (2, 0) within a row.
    TBitmap32 B = Numbered(8, 8);
    const TBitmap32 Original = B;
    TDeviceContext DC(B);
    DC.BitBlt(2 + DX, 2 + DY, 4, 4, DC, 2, 2);
    for (int Y = 0; Y < 8; ++Y)
      for (int X = 0; X < 8; ++X) {
        const bool Inside = X >= 2 + DX && X < 6 + DX && Y >= 2 + DY && Y < 6 + DY;
        // The block must come from the state before the copy, hence the separate Original, and
        // pixels outside the block must not change at all.
        ASSERT_EQ(B.Pixel(X, Y), Inside ? Original.Pixel(X - DX, Y - DY) : Original.Pixel(X, Y))
            << DX << "," << DY << " at " << X << "," << Y;
      }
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
  // The outline is a circle of radius 10 about (10.5, 10.5), and the pen covers distances 8 to 12.
  // The centre of pixel (10, 2) lies exactly 8 away and is painted; that of the corner (0, 0) is
  // about 14.1 away and is not.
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
  // Row 10 is the last one inside the box, whose bottom bound of 11 is exclusive.
  EXPECT_EQ(B.Pixel(5, 10), RGBPixel(0, 0, 255));
  EXPECT_EQ(B.Pixel(0, 0), BG);
}

// Pixel centres against a circle about (CX, CY).
double Distance(int X, int Y, double CX, double CY) {
  // Pixel X spans X to X + 1, so its centre is at X + 0.5.
  return std::hypot(X + 0.5 - CX, Y + 0.5 - CY);
}

// One set of rings: the bitmap's size, the first radius, the growth from ring to ring and the
// pen's width. PenWidth must not be less than Step, or gaps between the rings would be expected.
struct TRingCase {
  const char* Name;
  int Width, Height;
  int FirstRadius, Step, PenWidth;
};

class ConcentricRings : public ::testing::TestWithParam<TRingCase> {};

// Rings drawn outwards, each a step wider than the last, with a pen at least
// a step wide, paint every pixel inside the last one.
TEST_P(ConcentricRings, LeaveNoPixelUnpaintedInsideTheLast) {
  const TRingCase& C = GetParam();
  TBitmap32 B(C.Width, C.Height);
  B.Fill(BG);
  TDeviceContext DC(B);
  DC.SelectObject(CreateHollowBrush());
  DC.SelectObject(CreatePen(psSolid, C.PenWidth, RGB(0, 0, 0)));
  // For an odd size the middle is rounded down and the far side is longer: at width 51, CX is 25
  // and the last pixel's centre lies 25.5 away. Taking the larger side below accounts for that.
  const int CX = C.Width / 2, CY = C.Height / 2;
  // The farthest pixel centre from the middle, in a corner.
  const double Corner =
      std::hypot(std::max(CX, C.Width - CX) - 0.5, std::max(CY, C.Height - CY) - 0.5);
  // Until a ring's middle line lies past the corners.
  for (int R = C.FirstRadius; R - C.Step - 0.5 <= Corner; R += C.Step)
    DC.Ellipse(CX - R, CY - R, CX + R, CY + R);
  // The loop above stops only after a ring whose middle line lies past the farthest pixel centre,
  // so no corner may be left unpainted here.
  for (int Y = 0; Y < C.Height; ++Y)
    for (int X = 0; X < C.Width; ++X) ASSERT_EQ(B.Pixel(X, Y), 0u) << X << "," << Y;
}

INSTANTIATE_TEST_SUITE_P(Ellipses, ConcentricRings,
                         ::testing::Values(TRingCase{"WipeSteps", 64, 36, 1, 3, 4},
                                           TRingCase{"FromZeroOddSize", 51, 27, 0, 3, 4},
                                           TRingCase{"StepAsWideAsThePen", 40, 40, 0, 4, 4},
                                           TRingCase{"ThinPenSmallSteps", 33, 21, 0, 1, 1}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(Ellipses, RingPaintsItsAnnulusAndNothingElse) {
  // At radii 1 and 2 the inner limit is negative, so the ring closes to a disc. At 30 the outer
  // limit is 31.5, still inside the bitmap's 40 pixels from the centre.
  for (const int R : {1, 2, 4, 7, 12, 30}) {
    TBitmap32 B(80, 80);
    B.Fill(BG);
    TDeviceContext DC(B);
    DC.SelectObject(CreateHollowBrush());
    DC.SelectObject(CreatePen(psSolid, 4, RGB(0, 0, 255)));
    DC.Ellipse(40 - R, 40 - R, 40 + R, 40 + R);
    // The outline runs through the centres of the box's outer pixels, R - 0.5
    // from the centre, and the pen spreads 2 pixels either side of it.
    const double Inner = R - 2.5, Outer = R + 1.5;
    for (int Y = 0; Y < 80; ++Y)
      for (int X = 0; X < 80; ++X) {
        const double D = Distance(X, Y, 40, 40);
        const bool Painted = B.Pixel(X, Y) == RGBPixel(0, 0, 255);
        // A pixel is either pure pen or pure background; a blended edge would fail here.
        ASSERT_TRUE(Painted || B.Pixel(X, Y) == BG) << R << ": " << X << "," << Y;
        // The two checks bound the ring from both sides: nothing painted outside it and nothing
        // left out within it. At radius 4 the limits are 1.5 and 5.5, so pixel (41, 41), about 2.1
        // away, must be painted and (40, 40), about 0.7 away, must not.
        if (Painted) {
          ASSERT_TRUE(D >= Inner - 1e-9 && D <= Outer + 1e-9) << R << ": " << X << "," << Y;
        } else {
          ASSERT_FALSE(D > Inner + 1e-9 && D < Outer - 1e-9) << R << ": " << X << "," << Y;
        }
      }
  }
}

TEST(Ellipses, WideRingOfAnEllipseStaysWithinItsPenAroundTheBox) {
  TBitmap32 B(60, 40);
  B.Fill(BG);
  TDeviceContext DC(B);
  DC.SelectObject(CreateHollowBrush());
  DC.SelectObject(CreatePen(psSolid, 4, RGB(0, 0, 0)));
  DC.Ellipse(10, 10, 50, 30);
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 60; ++X) {
      // The outline spans 10.5 to 49.5 across and 10.5 to 29.5 down. Half the pen adds 2 on each
      // side, which reaches the centres of columns 8 and 51 and of rows 8 and 31.
      const bool Near = X >= 8 && X < 52 && Y >= 8 && Y < 32;
      if (!Near) {
        ASSERT_EQ(B.Pixel(X, Y), BG) << X << "," << Y;
      }
    }
  // The ellipse's four ends. Its middle falls between columns 29 and 30 and between rows 19 and
  // 20, so the pixel on either side will do.
  for (const auto& [X, Y] :
       {std::pair{10, 19}, std::pair{49, 20}, std::pair{30, 10}, std::pair{29, 29}})
    EXPECT_EQ(B.Pixel(X, Y), 0u) << X << "," << Y;
  EXPECT_EQ(B.Pixel(30, 20), BG);
}

TEST(Ellipses, RingLeavesExcludedAreasAlone) {
  TBitmap32 Clipped(40, 40), Whole(40, 40);
  Clipped.Fill(BG);
  Whole.Fill(BG);
  // The hole cuts through the top of the ring and reaches into the fill below it, so both the pen
  // and the brush have to respect the clip.
  const TRect Hole = {15, 0, 25, 12};
  for (TBitmap32* B : {&Clipped, &Whole}) {
    TDeviceContext DC(*B);
    if (B == &Clipped) DC.ExcludeClipRect(Hole);
    DC.SelectObject(CreateSolidBrush(RGB(0, 255, 0)));
    DC.SelectObject(CreatePen(psSolid, 4, RGB(0, 0, 0)));
    DC.Ellipse(5, 5, 35, 35);
  }
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 40; ++X) {
      const bool InHole = X >= Hole.Left && X < Hole.Right && Y >= Hole.Top && Y < Hole.Bottom;
      ASSERT_EQ(Clipped.Pixel(X, Y), InHole ? BG : Whole.Pixel(X, Y)) << X << "," << Y;
    }
  // Without these two a pair of empty bitmaps would pass the comparison. (20, 6) also lies in the
  // hole, so it shows that the pen would have painted there.
  EXPECT_EQ(Whole.Pixel(20, 6), 0u);
  EXPECT_EQ(Whole.Pixel(20, 20), RGBPixel(0, 255, 0));
}

// The text tests compare with the toolkit's own painter, which the Windows
// build has not; its font tests are the backend's.
#ifndef _WIN32
// Text needs the application object; the tests make one on the offscreen
// platform.
class Text : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Qt allows one application object per process, so one that already exists is used as it is.
    if (QCoreApplication::instance()) return;
    // Has to be set before the application object is made, which is when Qt picks its platform.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps referring to the argument count and array, so they must live as long
    // as it does. All of them are static and last until the program ends.
    static int Argc = 1;
    static char Name[] = "platform_tests";
    static char* Argv[] = {Name, nullptr};
    static QGuiApplication App(Argc, Argv);
  }

  // The font the context makes of a character height, as the painter path
  // takes it.
  static QFont PainterFont(const TLogFont& L) {
    QFont F;
    if (!L.FaceName.empty()) F.setFamily(QString::fromStdString(L.FaceName));
    if (L.FaceName.find("Courier") != std::string::npos) F.setStyleHint(QFont::TypeWriter);
    // The weight's number goes over unchanged, which relies on QFont using the same scale, with
    // 400 for normal and 700 for bold.
    F.setWeight(QFont::Weight(L.Weight));
    F.setItalic(L.Italic);
    F.setKerning(false);
    F.setHintingPreference(QFont::PreferFullHinting);
    // Height must be negative: -19 asks for characters 19 pixels high, and QFont takes no pixel
    // size of zero or less.
    F.setPixelSize(-L.Height);
    return F;
  }

  // What the painter draws for TextOut on B, with Hole left out.
  static void PainterTextOut(TBitmap32& B, const TLogFont& L, int X, int Y, const std::string& S,
                             TColorRef Colour, TColorRef Bk, TBkMode Mode, const TRect& Hole) {
    // The image wraps the bitmap's own memory without copying it, so the painter draws straight
    // into B, which must stay alive and keep its size meanwhile.
    QImage Image(reinterpret_cast<uchar*>(B.Bits()), B.Width(), B.Height(), B.Width() * 4,
                 QImage::Format_RGB32);
    const QFont F = PainterFont(L);
    const QFontMetrics M(F);
    const QString Q = QString::fromStdString(S);
    {
      // The inner block ends the painter before the loop below touches the same pixels.
      QPainter P(&Image);
      if (!Hole.Empty())
        P.setClipRegion(QRegion(0, 0, B.Width(), B.Height()) -
                        QRegion(Hole.Left, Hole.Top, Hole.Width(), Hole.Height()));
      const auto ToQ = [](TColorRef C) { return QColor(GetRValue(C), GetGValue(C), GetBValue(C)); };
      if (Mode == bkOpaque) P.fillRect(X, Y, M.horizontalAdvance(Q), M.height(), ToQ(Bk));
      P.setFont(F);
      P.setPen(ToQ(Colour));
      // TextOut is given the top of the line and drawText the baseline, so the ascent is added.
      P.drawText(X, Y + M.ascent(), Q);
    }
    // Painting on Format_RGB32 sets the top byte to 0xFF. It is cleared because the bitmap's own
    // drawing keeps it zero and the tests compare all 32 bits.
    for (int R = 0; R < B.Height(); ++R)
      for (int C = 0; C < B.Width(); ++C) B.ScanLine(R)[C] &= 0xFFFFFF;
  }

  // A background that changes from pixel to pixel, so that every blend shows.
  static TBitmap32 Backdrop() {
    TBitmap32 B(260, 40);
    // The casts wrap round on purpose of the pattern: at X = 40 red is 280 - 256 = 24, and past X
    // = 200 blue starts again from 255.
    for (int Y = 0; Y < B.Height(); ++Y)
      for (int X = 0; X < B.Width(); ++X)
        B.SetPixel(X, Y, RGBPixel(uint8_t(X * 7), uint8_t(Y * 11 + X), uint8_t(200 - X)));
    return B;
  }
};

TEST_F(Text, DrawsTheSamePixelsAsThePainter) {
  const std::vector<TLogFont> Fonts = {
      {-19, FW_BOLD, false, false, false, "Courier New"},
      {-16, FW_BOLD, false, false, false, "Courier New"},
      {-13, FW_BOLD, false, false, false, ""},
      {-15, FW_NORMAL, true, false, false, ""},
  };
  // Besides plain text there are letters outside ASCII, and the last string ends in an x with a
  // combining accent, one visible letter made of two code points.
  const std::vector<std::string> Strings = {"0123456789", "Trace program: running", "WiW fi",
                                            "Caf\u00e9 \u00b1\u00c6", "\u03a9 \u2192 x\u0301"};
  struct TColours {
    TColorRef Text, Bk;
  };
  const std::vector<TColours> Colours = {{RGB(57, 177, 5), RGB(0, 0, 0)},
                                         {RGB(255, 255, 255), RGB(30, 0, 90)},
                                         {RGB(150, 251, 106), RGB(200, 100, 0)}};
  for (const TLogFont& L : Fonts)
    for (const std::string& S : Strings)
      for (const TColours& C : Colours)
        for (const TBkMode Mode : {bkOpaque, bkTransparent})
          for (const TRect Hole : {TRect{}, TRect{20, 8, 40, 20}}) {
            // Both bitmaps start from the same backdrop. An empty Hole stands for no exclusion, on
            // both sides.
            TBitmap32 Mine = Backdrop(), Theirs = Backdrop();
            TDeviceContext DC(Mine);
            if (!Hole.Empty()) DC.ExcludeClipRect(Hole);
            DC.SelectObject(CreateFontIndirect(L));
            DC.SetTextColor(C.Text);
            DC.SetBkColor(C.Bk);
            DC.SetBkMode(Mode);
            // Twice, so that the second string comes from whatever the first
            // one left behind.
            DC.TextOut(3, 5, S);
            DC.TextOut(7, 9, S);
            // The second string overlaps the first, so the painter has to draw them in the same
            // order.
            PainterTextOut(Theirs, L, 3, 5, S, C.Text, C.Bk, Mode, Hole);
            PainterTextOut(Theirs, L, 7, 9, S, C.Text, C.Bk, Mode, Hole);
            const QFontMetrics M(PainterFont(L));
            const TSize Extent = {M.horizontalAdvance(QString::fromStdString(S)), M.height()};
            ASSERT_EQ(DC.GetTextExtent(S), Extent) << L.Height << " " << S;
            for (int Y = 0; Y < Mine.Height(); ++Y)
              for (int X = 0; X < Mine.Width(); ++X)
                ASSERT_EQ(Mine.Pixel(X, Y), Theirs.Pixel(X, Y))
                    << L.Height << " '" << S << "' mode " << Mode << " hole " << Hole.Left << " at "
                    << X << "," << Y;
          }
}

// Bytes that are no UTF-8 draw as their letters in Windows-1252, the code
// page files written on Windows hold, as the dialogs show them.
TEST_F(Text, BytesInTheCodePageDrawAsTheirLetters) {
  // In the first string below, 0xEB would open a three-byte UTF-8 sequence but a space follows it,
  // and 0xFC does not occur in UTF-8 at all. Read as Windows-1252 they are the two accented
  // letters that the second string spells in UTF-8.
  TLogFont Font;
  Font.Height = -16;
  Font.FaceName = "Courier New";
  TBitmap32 Bytes = Backdrop(), Letters = Backdrop();
  for (auto [Bitmap, Text] : {std::pair<TBitmap32*, std::string>{&Bytes, "Zo\xEB M\xFCller"},
                              {&Letters, "Zo\u00eb M\u00fcller"}}) {
    TDeviceContext DC(*Bitmap);
    DC.SelectObject(CreateFontIndirect(Font));
    DC.SetTextColor(RGB(255, 255, 255));
    DC.SetBkMode(bkTransparent);
    DC.TextOut(2, 2, Text);
    // The extent has to follow the same reading of the bytes as the drawing, or an opaque
    // background would not fit its text.
    EXPECT_EQ(DC.GetTextExtent(Text), DC.GetTextExtent("Zo\u00eb M\u00fcller"));
  }
  for (int Y = 0; Y < Bytes.Height(); ++Y)
    for (int X = 0; X < Bytes.Width(); ++X)
      ASSERT_EQ(Bytes.Pixel(X, Y), Letters.Pixel(X, Y)) << X << "," << Y;
}
#endif  // _WIN32

}  // namespace
}  // namespace platform
