#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <random>

#include "platform/DXDraw.h"

namespace platform {
namespace {

constexpr uint32_t GREEN = 0x0000FF00;

// Pixels of Surface inside Area that are not black.
int InkIn(const TBitmap32& Surface, const TRect& Area) {
  int Ink = 0;
  for (int Y = Area.Top; Y < Area.Bottom; ++Y)
    for (int X = Area.Left; X < Area.Right; ++X)
      if ((Surface.Pixel(X, Y) & 0xFFFFFF) != 0) ++Ink;
  return Ink;
}

// A scene that does not redraw the corner keeps whatever was drawn there, so
// a shorter line must not leave the end of a longer one behind.
TEST(DXDrawStatusLine, AShorterLineLeavesNothingOfTheLongerOneBefore) {
  TDXDraw Draw;
  Draw.Surface().SetSize(200, 150);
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

// A flip sends a cover of what changed: every change must be on show after
// it, however many there are.
TEST(DXDrawFlip, EveryFlipShowsExactlyTheSurface) {
  TDXDraw Draw;
  Draw.SetCaption("Flip");
  Draw.ShowFullScreen();
  QCoreApplication::processEvents();
  QWidget* Native = nullptr;
  for (QWidget* W : QApplication::topLevelWidgets())
    if (W->windowTitle() == "Flip") Native = W;
  ASSERT_NE(Native, nullptr);
  TBitmap32& Surface = Draw.Surface();
  Surface.SetSize(Native->width(), Native->height());
  Draw.Repaint();
  std::mt19937 Generator(5);
  auto Random = [&Generator](int Below) { return int(Generator() % uint32_t(Below)); };
  for (int Frame = 0; Frame < 8; ++Frame) {
    for (int I = 0, Count = Frame % 2 ? 1500 : 3; I < Count; ++I) {
      const int X = Random(Surface.Width()), Y = Random(Surface.Height());
      Surface.FillRect({X, Y, X + 1 + Random(12), Y + 1 + Random(40)},
                       RGBPixel(uint8_t(Random(256)), uint8_t(Random(256)), 1));
    }
    Draw.Flip();
    const QImage Shown = Native->screen()->grabWindow(Native->winId()).toImage();
    ASSERT_EQ(Shown.size(), QSize(Surface.Width(), Surface.Height()));
    int Differences = 0;
    for (int Y = 0; Y < Surface.Height(); ++Y)
      for (int X = 0; X < Surface.Width(); ++X)
        Differences += (Shown.pixel(X, Y) & 0xFFFFFF) != (Surface.Pixel(X, Y) & 0xFFFFFF);
    ASSERT_EQ(Differences, 0) << "frame " << Frame;
  }
}

}  // namespace
}  // namespace platform
