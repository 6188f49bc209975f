// The surface's text lines, on every system: they are drawn through the
// device context in Arial, so a saver's status line looks the same on each.
#include <gtest/gtest.h>

#include <string>

#include "platform/DXDraw.h"
#include "platform/DeviceContext.h"

namespace platform {
namespace {

constexpr uint32_t GREEN = 0x0000FF00;
constexpr int WIDTH = 200, HEIGHT = 150;

// Pixels of Surface inside Area that are not the Back colour.
int InkIn(const TBitmap32& Surface, const TRect& Area, uint32_t Back = 0) {
  int Ink = 0;
  for (int Y = Area.Top; Y < Area.Bottom; ++Y)
    for (int X = Area.Left; X < Area.Right; ++X)
      if ((Surface.Pixel(X, Y) & 0xFFFFFF) != Back) ++Ink;
  return Ink;
}

// Where Got and Want differ, as "none" or the count and the first place.
std::string Difference(const TBitmap32& Got, const TBitmap32& Want) {
  int Count = 0;
  std::string First;
  for (int Y = 0; Y < Want.Height(); ++Y)
    for (int X = 0; X < Want.Width(); ++X)
      if ((Got.Pixel(X, Y) & 0xFFFFFF) != (Want.Pixel(X, Y) & 0xFFFFFF) && Count++ == 0)
        First = " from (" + std::to_string(X) + ", " + std::to_string(Y) + ")";
  return Count ? std::to_string(Count) + " pixels" + First : "none";
}

// A line as a device context draws it on a bitmap filled with Scene: Face at
// PointSize points of the context's resolution, opaque. Returns the area.
TRect DrawWithContext(TBitmap32& Bitmap, uint32_t Scene, const char* Face, int X, int Y,
                      const std::string& Text, uint32_t TextColour, uint32_t BackColour,
                      int PointSize) {
  Bitmap.SetSize(WIDTH, HEIGHT);
  Bitmap.Fill(Scene);
  TDeviceContext Context(Bitmap);
  TLogFont LogFont;
  LogFont.Height = -(PointSize * Context.LogPixelsY() + 36) / 72;
  LogFont.FaceName = Face;
  Context.SelectObject(CreateFontIndirect(LogFont));
  Context.SetTextColor(PixelToColorRef(TextColour));
  Context.SetBkColor(PixelToColorRef(BackColour));
  Context.SetBkMode(bkOpaque);
  const TSize Extent = Context.GetTextExtent(Text);
  Context.TextOut(X, Y, Text);
  return {X, Y, X + Extent.Cx, Y + Extent.Cy};
}

struct TLineCase {
  const char* Name;
  int X, Y;
  std::string Text;
  uint32_t TextColour, BackColour;
  int PointSize;
};

const TLineCase LINES[] = {
    {"FrameRate", 0, 0, "FPS: 273", 0xFFFFFF, 0x000000, 12},
    {"SmallDarkOnGreen", 7, 30, "Status 1/2 (ok)", 0x102030, 0x00C000, 8},
    {"LargeWithDescenders", 12, 60, "Wj,Qy gap", 0xFF8000, 0x202040, 20},
};

// The status line is the device context's Arial, pixel for pixel, and not
// some other face of the toolkit's: the face a program drew in once differed
// between the systems.
TEST(DXDrawText, TheStatusLineIsTheDeviceContextsArialAtThePointSize) {
  for (const TLineCase& Line : LINES) {
    SCOPED_TRACE(Line.Name);
    TDXDraw Draw;
    Draw.Surface().SetSize(WIDTH, HEIGHT);
    Draw.Surface().Fill(GREEN);
    const TRect Area = Draw.StatusLine(Line.X, Line.Y, Line.Text, Line.TextColour, Line.BackColour,
                                       Line.PointSize);
    TBitmap32 Want;
    EXPECT_EQ(Area, DrawWithContext(Want, GREEN, "Arial", Line.X, Line.Y, Line.Text,
                                    Line.TextColour, Line.BackColour, Line.PointSize));
    EXPECT_EQ(Difference(Draw.Surface(), Want), "none");
    // The comparison tells faces apart: the line has ink, and another face
    // draws other pixels.
    EXPECT_GT(InkIn(Want, Area, Line.BackColour), 0);
    TBitmap32 Other;
    DrawWithContext(Other, GREEN, "Courier New", Line.X, Line.Y, Line.Text, Line.TextColour,
                    Line.BackColour, Line.PointSize);
    EXPECT_NE(Difference(Other, Want), "none");
  }
}

// A scene that does not redraw the corner keeps whatever was drawn there, so
// a shorter line must not leave the end of a longer one behind.
TEST(DXDrawText, AShorterStatusLineLeavesNothingOfTheLongerOneBefore) {
  TDXDraw Draw;
  Draw.Surface().SetSize(WIDTH, HEIGHT);
  Draw.Surface().Fill(GREEN);
  const TRect Long = Draw.TextOut(0, 0, "FPS: 273", 0xFFFFFF, 0, 12);
  Draw.Surface().Fill(GREEN);
  EXPECT_EQ(Draw.StatusLine(0, 0, "FPS: 273", 0xFFFFFF, 0, 12), Long);
  // What it wrote over covers the longer line before it.
  EXPECT_EQ(Draw.StatusLine(0, 0, "FPS: 27", 0xFFFFFF, 0, 12), Long);
  const TRect Short = Draw.TextOut(0, 100, "FPS: 27", 0xFFFFFF, 0, 12);
  ASSERT_GT(Long.Width(), Short.Width());
  // Where only the longer line reached: black, no ink and no scene.
  EXPECT_EQ(InkIn(Draw.Surface(), {Short.Width(), 0, Long.Right, Long.Bottom}), 0);
  EXPECT_GT(InkIn(Draw.Surface(), {0, 0, Short.Width(), Long.Bottom}), 0);
  // Beyond both the scene is untouched.
  EXPECT_EQ(Draw.Surface().Pixel(Long.Right, 0), GREEN);
  EXPECT_EQ(Draw.Surface().Pixel(0, Long.Bottom), GREEN);
}

}  // namespace
}  // namespace platform
