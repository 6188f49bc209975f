#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <memory>

#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "platform/Form.h"
#include "platform/Random.h"

namespace platform {
namespace {

// The tests' own generator: the process-wide one stays untouched.
TRandom TestGen;

constexpr int WIDTH = 320, HEIGHT = 240;

// A shown borderless form and what its native window shows.
class FormPresent : public ::testing::Test {
 protected:
  TForm Form;
  QWidget* Native = nullptr;
  void SetUp() override {
    Form.SetCaption("Present");
    Form.SetBorderStyle(bsNone);
    Form.SetBounds(0, 0, WIDTH, HEIGHT);
    Form.Show();
    QCoreApplication::processEvents();
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->windowTitle() == "Present") Native = W;
    ASSERT_NE(Native, nullptr);
  }
  // Where the window shows something else than the form's screen image.
  int Differences() {
    const QImage Shown = Native->screen()->grabWindow(Native->winId()).toImage();
    const TBitmap32& Image = Form.ScreenImage();
    if (Shown.width() < WIDTH || Shown.height() < HEIGHT) return WIDTH * HEIGHT;
    int Count = 0;
    for (int Y = 0; Y < HEIGHT; ++Y)
      for (int X = 0; X < WIDTH; ++X)
        if ((Shown.pixel(X, Y) & 0xFFFFFF) != (Image.Pixel(X, Y) & 0xFFFFFF)) ++Count;
    return Count;
  }
};

// A present sends a cover of the changes with few rectangles, gaps joined
// once there are many: every change must be on show after it, frame after
// frame.
TEST_F(FormPresent, EveryFrameShowsExactlyTheScreenImage) {
  std::unique_ptr<TDeviceContext> DC = Form.GetDC();
  TBitmap32 Cells(16, 20);
  TestGen.Seed(7);
  for (int Frame = 0; Frame < 12; ++Frame) {
    // From a handful of cells to far more than a present has rectangles.
    const int Count = Frame % 2 ? 400 : 5;
    for (int I = 0; I < Count; ++I) {
      Cells.Fill(RGBPixel(uint8_t(TestGen.Random(256)), uint8_t(TestGen.Random(256)),
                          uint8_t(TestGen.Random(256))));
      DC->BitBlt(TestGen.Random(WIDTH) - 8, TestGen.Random(HEIGHT) - 10, 1 + TestGen.Random(16),
                 1 + TestGen.Random(20), Cells, 0, 0);
    }
    FlushScreen();
    ASSERT_EQ(Differences(), 0) << "frame " << Frame;
  }
}

}  // namespace
}  // namespace platform
