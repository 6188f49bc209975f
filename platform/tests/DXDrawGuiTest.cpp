/*
 * Paints random rectangles on the surface of a full-screen TDXDraw, flips, and compares a screen
 * grab of the window with the surface pixel by pixel, over eight frames that build on each other.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <random>

#include "platform/DXDraw.h"

namespace platform {
namespace {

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
  // The surface takes the window's size so that the grab can be compared one pixel to one pixel.
  Surface.SetSize(Native->width(), Native->height());
  Draw.Repaint();
  std::mt19937 Generator(5);
  auto Random = [&Generator](int Below) { return int(Generator() % uint32_t(Below)); };
  for (int Frame = 0; Frame < 8; ++Frame) {
    // Even frames make 3 changes and odd ones 1500, so a short list and a very long one alternate.
    for (int I = 0, Count = Frame % 2 ? 1500 : 3; I < Count; ++I) {
      const int X = Random(Surface.Width()), Y = Random(Surface.Height());
      // Near the right and bottom edges the rectangle may run off the surface.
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
