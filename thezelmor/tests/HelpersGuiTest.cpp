#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include "platform/Clock.h"
#include "platform/DeviceContext.h"
#include "platform/Form.h"
#include "platform/Random.h"
#include "thezelmor/core/Helpers.h"
#include "thezelmor/core/Script.h"
#include "thezelmor/core/Taskform.h"

namespace thezelmor {
namespace {

using platform::RGB;
using platform::RGBPixel;

class SceneText : public ::testing::Test {
 protected:
  platform::TBitmap32 Bitmap{400, 120};
  platform::TDeviceContext DC{Bitmap};
  TSceneSlots Slots;
  void SetUp() override { SelectSceneFont(Slots, DC, 14); }
};

TEST_F(SceneText, FourteenPointCourierNewHasItsMetrics) {
  ASSERT_EQ(DC.LogPixelsY(), 96);
  // 14 points at 96 pixels per inch is a character height of 19 pixels;
  // the face is monospaced, 0.6 of that wide, and its cell is 16 + 6 high.
  EXPECT_EQ(TextWidth(DC, "W"), 11);
  EXPECT_EQ(TextWidth(DC, "i"), 11);
  EXPECT_EQ(TextWidth(DC, "Trace program: running"), 22 * 11);
  EXPECT_EQ(TextHeight(DC, "W"), 22);
  EXPECT_EQ(TextHeight(DC, ""), 22);
  EXPECT_EQ(TextWidth(DC, ""), 0);
  // Twelve points, as the power-save notice uses.
  SelectSceneFont(Slots, DC, 12);
  EXPECT_EQ(TextWidth(DC, "W"), 10);
}

TEST_F(SceneText, PutTextWritesTheFirstCharactersInTheTextColour) {
  Bitmap.Fill(RGBPixel(0, 0, 64));
  DC.SetTextColor(RGB(0, 255, 0));
  DC.SetBkColor(RGB(0, 0, 0));
  DC.SetBkMode(platform::bkOpaque);
  PutText(DC, 10, 20, 3, "WWWWWW");
  int Green = 0, Black = 0;
  for (int Y = 0; Y < Bitmap.Height(); ++Y)
    for (int X = 0; X < Bitmap.Width(); ++X) {
      const uint32_t P = Bitmap.Pixel(X, Y);
      const bool InCell = X >= 10 && X < 10 + 33 && Y >= 20 && Y < 20 + 22;
      // The background fill stays in the three cells; ink may overhang them
      // by a pixel, as a bold W does.
      const bool Overhang = !InCell && (X == 9 || X == 43) && Y >= 20 && Y < 20 + 22;
      if (Overhang) {
        ASSERT_NE(P, 0u) << X << "," << Y;
      } else if (!InCell) {
        ASSERT_EQ(P, RGBPixel(0, 0, 64)) << X << "," << Y;
      } else {
        ASSERT_EQ(P & 0xFF0000FFu, 0u) << "only green and black in the cells";
        Green += P == RGBPixel(0, 255, 0);
        Black += P == 0;
      }
    }
  EXPECT_GT(Green, 60);
  EXPECT_GT(Black, 200);
}

TEST_F(SceneText, TransparentTextKeepsTheBackground) {
  Bitmap.Fill(RGBPixel(0, 0, 64));
  DC.SetTextColor(RGB(255, 255, 255));
  DC.SetBkMode(platform::bkTransparent);
  PutText(DC, 0, 0, 1, "W");
  EXPECT_EQ(Bitmap.Pixel(0, 21), RGBPixel(0, 0, 64));  // below the baseline of a W
  int White = 0;
  for (int Y = 0; Y < 22; ++Y)
    for (int X = 0; X < 11; ++X) White += Bitmap.Pixel(X, Y) == 0xFFFFFFu;
  EXPECT_GT(White, 20);
}

// A script whose primary context draws on an 800 x 600 bitmap.
class LowColourWarning : public ::testing::Test {
 protected:
  platform::TBitmap32 Screen{800, 600};
  platform::TSimClock Clock;
  platform::TRandom Generator;
  TFakeThread Script{TSettingsValues{}, Clock, Generator, TWindowList{},
                     std::make_unique<platform::TDeviceContext>(Screen)};
  void SetUp() override {
    ASSERT_EQ(Script.Context.ScreenWidth, 800);
    ASSERT_EQ(Script.Context.ScreenHeight, 600);
    Screen.Fill(RGBPixel(50, 50, 50));
  }
};

TEST_F(LowColourWarning, TwoCentredLinesSurviveLaterScenesOnTheSameContext) {
  Script.ShowLowColourWarning();
  const int W1 = 56 * 11, H = 22;  // both lines in the 11 x 22 cells of the scene font
  const int Left = (800 - W1) / 2, Top = (600 - H) / 2;
  auto WhiteIn = [&](int X0, int Y0, int X1, int Y1) {
    int N = 0;
    for (int Y = Y0; Y < Y1; ++Y)
      for (int X = X0; X < X1; ++X) N += Screen.Pixel(X, Y) == 0xFFFFFFu;
    return N;
  };
  EXPECT_GT(WhiteIn(Left, Top, Left + W1, Top + H), 300);
  EXPECT_GT(WhiteIn(Left, Top + H, Left + W1, Top + 2 * H), 200);
  // The second line is centred on its own width; ink may overhang a pixel.
  const int W2 = 38 * 11, Left2 = (800 - W2) / 2;
  EXPECT_EQ(WhiteIn(0, Top + H, Left2 - 1, Top + 2 * H), 0);
  EXPECT_GT(WhiteIn(Left2, Top + H, Left2 + 11, Top + 2 * H), 10);
  EXPECT_EQ(WhiteIn(Left2 + W2 + 1, Top + H, 800, Top + 2 * H), 0);
  EXPECT_EQ(WhiteIn(0, 0, 800, Top), 0);
  EXPECT_EQ(Screen.Pixel(0, 0), 0u) << "the screen was cleared to black";
  const platform::TBitmap32 Before = Screen;

  // A later scene fills the whole screen through the same context.
  FillBox(*Script.Context.PrimaryDC, {0, 0, 800, 600}, RGB(255, 0, 0));
  for (int Y = 0; Y < 600; ++Y)
    for (int X = 0; X < 800; ++X) {
      const bool Kept = X >= Left && X < Left + W1 && Y >= Top && Y < Top + 2 * H;
      const bool Edge = X == 0 || Y == 0 || X == 799 || Y == 599;  // the black pen
      const uint32_t Expected = Kept ? Before.Pixel(X, Y) : Edge ? 0u : RGBPixel(255, 0, 0);
      ASSERT_EQ(Screen.Pixel(X, Y), Expected) << X << "," << Y;
    }

  // The effects draw through contexts of their own and are not held back.
  platform::TDeviceContext Own(Screen);
  FillBox(Own, {0, 0, 800, 600}, RGB(0, 0, 255));
  EXPECT_EQ(Screen.Pixel(Left + 5, Top + 5), RGBPixel(0, 0, 255));
}

// What a window shows reaches its native window at flush points only.
class ScreenOutput : public ::testing::Test {
 protected:
  TTaskFrm Form;
  QWidget* Native = nullptr;
  void SetUp() override {
    Form.SetCaption("Output");
    Form.SetBorderStyle(platform::bsNone);
    Form.SetBounds(10, 10, 64, 48);
    Form.OnShow = nullptr;  // keep the cursor alone
    Form.Show();
    QCoreApplication::processEvents();
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->windowTitle() == "Output") Native = W;
    ASSERT_NE(Native, nullptr);
  }
  uint32_t Shown(int X, int Y) {
    const QImage Image = Native->screen()->grabWindow(Native->winId()).toImage();
    return Image.pixel(X, Y) & 0xFFFFFF;
  }
};

TEST_F(ScreenOutput, DrawingIsPresentedAtTheNextFlushPoint) {
  ASSERT_EQ(Shown(20, 20), 0u);
  std::unique_ptr<platform::TDeviceContext> DC = Form.GetDC();
  DC->SelectObject(platform::CreateSolidBrush(RGB(255, 0, 0)));
  DC->Rectangle(0, 0, 64, 48);
  EXPECT_EQ(Form.ScreenImage().Pixel(20, 20), RGBPixel(255, 0, 0));
  EXPECT_EQ(Shown(20, 20), 0u) << "not presented before a flush point";
  platform::FlushScreen();
  EXPECT_EQ(Shown(20, 20), 0xFF0000u);

  // A sleep is a flush point, and so is the script's message pump.
  DC->SelectObject(platform::CreateSolidBrush(RGB(0, 255, 0)));
  DC->Rectangle(0, 0, 64, 48);
  platform::TSimClock Clock;
  platform::TRandom Generator;
  TScriptContext Context(TSettingsValues{}, Clock, Generator);
  Context.Sleep(0);
  EXPECT_EQ(Shown(20, 20), 0x00FF00u);
  DC->SelectObject(platform::CreateSolidBrush(RGB(0, 0, 255)));
  DC->Rectangle(0, 0, 64, 48);
  ProcessMessages();
  EXPECT_EQ(Shown(20, 20), 0x0000FFu);

  // A filled box is shown at once.
  FillBox(*DC, {0, 0, 64, 48}, RGB(255, 255, 0));
  EXPECT_EQ(Shown(20, 20), 0xFFFF00u);
}

TEST_F(ScreenOutput, ContextsOutliveTheirWindow) {
  auto Other = std::make_unique<TTaskFrm>();
  Other->SetBounds(0, 0, 8, 8);
  std::unique_ptr<platform::TDeviceContext> DC = Other->GetDC();
  Other.reset();
  DC->Rectangle(0, 0, 8, 8);
  platform::FlushScreen();
  EXPECT_EQ(DC->Width(), 0);
}

}  // namespace
}  // namespace thezelmor
