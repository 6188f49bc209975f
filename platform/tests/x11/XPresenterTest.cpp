// The direct way of presenting, on a real X display: what the server shows
// after a frame is the image inside the rectangles sent and the earlier
// frame everywhere else.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/qt/QtInput.h"
#include "platform/qt/XPresenter.h"

namespace platform {
namespace {

bool ServerSharesMemory() {
  xcb_connection_t* C = X11Connection();
  const char Name[] = "MIT-SHM";
  xcb_query_extension_reply_t* Reply =
      xcb_query_extension_reply(C, xcb_query_extension(C, sizeof Name - 1, Name), nullptr);
  const bool Present = Reply && Reply->present;
  std::free(Reply);
  return Present;
}

// Paints Image when the toolkit asks, as the platform's windows do.
class TImageWidget : public QWidget {
 public:
  const TBitmap32* Image = nullptr;

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!Image) return;
    QPainter(this).drawImage(0, 0,
                             QImage(reinterpret_cast<const uchar*>(Image->Bits()), Image->Width(),
                                    Image->Height(), Image->Width() * 4, QImage::Format_RGB32));
  }
};

void ProcessEventsFor(int Ms) {
  const auto Until = std::chrono::steady_clock::now() + std::chrono::milliseconds(Ms);
  while (std::chrono::steady_clock::now() < Until)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A frameless window at the top left, shown and painted by the toolkit.
struct TShownWindow {
  TImageWidget Widget;
  TShownWindow(int W, int H, const TBitmap32* Image = nullptr) {
    Widget.Image = Image;
    Widget.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    Widget.setGeometry(0, 0, W, H);
    Widget.show();
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!(Widget.windowHandle() && Widget.windowHandle()->isExposed()) &&
           std::chrono::steady_clock::now() < Until)
      QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
  }
};

// Asks the server what it shows of the window when it gets to the question.
xcb_get_image_cookie_t Look(QWidget& Widget) {
  return xcb_get_image(X11Connection(), XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(Widget.winId()), 0,
                       0, Widget.width(), Widget.height(), ~0u);
}

// The answer to Look, as 0x00RRGGBB.
std::vector<uint32_t> Shown(xcb_get_image_cookie_t Cookie, int W, int H) {
  xcb_get_image_reply_t* Reply = xcb_get_image_reply(X11Connection(), Cookie, nullptr);
  std::vector<uint32_t> Pixels;
  if (!Reply) return Pixels;
  const auto* Data = reinterpret_cast<const uint32_t*>(xcb_get_image_data(Reply));
  for (int I = 0; I < W * H; ++I) Pixels.push_back(Data[I] & 0xFFFFFF);
  std::free(Reply);
  return Pixels;
}

// What the server shows of the window, as 0x00RRGGBB.
std::vector<uint32_t> Shown(QWidget& Widget) {
  return Shown(Look(Widget), Widget.width(), Widget.height());
}

std::vector<uint32_t> PixelsOf(const TBitmap32& B) {
  std::vector<uint32_t> Pixels;
  for (int Y = 0; Y < B.Height(); ++Y)
    for (int X = 0; X < B.Width(); ++X) Pixels.push_back(B.ScanLine(Y)[X] & 0xFFFFFF);
  return Pixels;
}

class XPresenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!X11Connection()) GTEST_SKIP() << "needs an X display";
    if (!ServerSharesMemory()) GTEST_SKIP() << "the X server shares no memory";
  }
};

TEST_F(XPresenterTest, TheServerShowsTheRectanglesSentAndKeepsTheRest) {
  constexpr int W = 160, H = 120;
  TShownWindow Window(W, H);
  TBitmap32 Image(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Image.SetPixel(X, Y, RGBPixel(X, Y, 40));
  TDirectPresent Direct;
  ASSERT_TRUE(Direct.Present(Window.Widget, Image, {{0, 0, W, H}}));
  const std::vector<uint32_t> First = PixelsOf(Image);
  EXPECT_EQ(Shown(Window.Widget), First);

  // The next frame changes three areas but sends two; one runs off the window.
  Image.FillRect({10, 10, 50, 30}, RGBPixel(255, 0, 0));
  Image.FillRect({100, 90, 160, 120}, RGBPixel(0, 0, 255));
  Image.FillRect({70, 50, 80, 60}, RGBPixel(255, 255, 255));
  ASSERT_TRUE(Direct.Present(Window.Widget, Image, {{10, 10, 50, 30}, {100, 90, 200, 140}}));
  std::vector<uint32_t> Expected = First;
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) {
      const bool Sent = (X >= 10 && X < 50 && Y >= 10 && Y < 30) || (X >= 100 && Y >= 90);
      if (Sent) Expected[size_t(Y) * W + X] = Image.ScanLine(Y)[X] & 0xFFFFFF;
    }
  EXPECT_EQ(Shown(Window.Widget), Expected);
}

// The server reads a frame's rectangles from the shared image only when it
// gets to the frame's requests, which may be after the program has begun the
// next frame. Another client holds the server while one frame is sent and the
// next begun; once the server is let go, it must show the first frame.
TEST_F(XPresenterTest, TheServerShowsAFrameSentBeforeTheNextWasBegun) {
  constexpr int W = 240, H = 180;
  TShownWindow Window(W, H);
  std::unique_ptr<TXPresenter> Presenter = TXPresenter::Create(Window.Widget, W, H);
  ASSERT_TRUE(Presenter);
  TBitmap32 First(W, H), Second(W, H);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) First.SetPixel(X, Y, RGBPixel(X, Y, 200));
  Second.Fill(0);
  const std::vector<TRect> Whole = {{0, 0, W, H}};
  xcb_connection_t* C = X11Connection();
  std::free(xcb_get_input_focus_reply(C, xcb_get_input_focus(C), nullptr));

  xcb_connection_t* Holder = xcb_connect(nullptr, nullptr);
  ASSERT_EQ(xcb_connection_has_error(Holder), 0);
  xcb_grab_server(Holder);
  std::free(xcb_get_input_focus_reply(Holder, xcb_get_input_focus(Holder), nullptr));

  Presenter->Present(First, 1, Whole);
  const xcb_get_image_cookie_t AfterFirst = Look(Window.Widget);
  xcb_flush(C);
  // A presenter that waits for the server before it writes stays in Present
  // until the server is let go, so the next frame is begun on a thread of its
  // own, and the server is let go once it is begun or after a while.
  std::atomic<bool> Begun = false;
  std::thread Next([&] {
    Presenter->Present(Second, 1, Whole);
    Begun = true;
  });
  const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (!Begun && std::chrono::steady_clock::now() < Until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  xcb_ungrab_server(Holder);
  xcb_flush(Holder);
  Next.join();
  xcb_disconnect(Holder);

  EXPECT_EQ(Shown(AfterFirst, W, H), PixelsOf(First));
  EXPECT_EQ(Shown(Window.Widget), PixelsOf(Second));
}

TEST_F(XPresenterTest, AWindowThatChangesSizeGetsAShareOfItsNewSize) {
  TShownWindow Window(100, 80);
  TBitmap32 Small(100, 80);
  Small.Fill(RGBPixel(0, 200, 0));
  TDirectPresent Direct;
  ASSERT_TRUE(Direct.Present(Window.Widget, Small, {{0, 0, 100, 80}}));

  Window.Widget.resize(200, 150);
  for (int I = 0; I < 20 && Window.Widget.width() != 200; ++I)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  TBitmap32 Large(200, 150);
  for (int Y = 0; Y < 150; ++Y)
    for (int X = 0; X < 200; ++X) Large.SetPixel(X, Y, RGBPixel(X, 255 - Y, X ^ Y));
  ASSERT_TRUE(Direct.Present(Window.Widget, Large, {{0, 0, 200, 150}}));
  EXPECT_EQ(Shown(Window.Widget), PixelsOf(Large));
}

TEST_F(XPresenterTest, AWindowUncoveredAgainShowsTheLatestFrame) {
  constexpr int W = 120, H = 90;
  TBitmap32 Image(W, H);
  Image.Fill(RGBPixel(0, 0, 128));
  TShownWindow Window(W, H, &Image);
  // The toolkit painted the first frame; the second goes the direct way.
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Image.SetPixel(X, Y, RGBPixel(2 * X, 2 * Y, 7));
  TDirectPresent Direct;
  ASSERT_TRUE(Direct.Present(Window.Widget, Image, {{0, 0, W, H}}));
  {
    TShownWindow Cover(W, H);
    Cover.Widget.raise();
    ProcessEventsFor(100);
  }
  ProcessEventsFor(200);
  EXPECT_EQ(Shown(Window.Widget), PixelsOf(Image));
}

TEST_F(XPresenterTest, AnImageStretchedByAWholeFactorShowsEachPixelAsABlock) {
  constexpr int W = 150, H = 120, Factor = 3;
  TShownWindow Window(W, H);
  TBitmap32 Image(W / Factor, H / Factor);
  Image.Fill(0);
  TDirectPresent Direct;
  ASSERT_TRUE(Direct.Present(Window.Widget, Image, {{0, 0, W, H}}));
  for (int Y = 0; Y < Image.Height(); ++Y)
    for (int X = 0; X < Image.Width(); ++X) Image.SetPixel(X, Y, RGBPixel(5 * X, 6 * Y, 99));
  // Window rectangles that start and end inside the blocks.
  const std::vector<TRect> Sent = {{11, 7, 52, 34}, {100, 100, 150, 120}};
  ASSERT_TRUE(Direct.Present(Window.Widget, Image, Sent));
  std::vector<uint32_t> Expected(size_t(W) * H, 0);
  for (const TRect& R : Sent)
    for (int Y = R.Top; Y < R.Bottom; ++Y)
      for (int X = R.Left; X < R.Right; ++X)
        Expected[size_t(Y) * W + X] = Image.ScanLine(Y / Factor)[X / Factor] & 0xFFFFFF;
  EXPECT_EQ(Shown(Window.Widget), Expected);
}

TEST_F(XPresenterTest, AnImageThatIsNotTheWindowsSizeIsLeftToTheToolkit) {
  TShownWindow Window(120, 90);
  TDirectPresent Direct;
  for (const auto& [Width, Height] : {std::pair{60, 44}, {50, 45}, {240, 180}}) {
    TBitmap32 Image(Width, Height);
    EXPECT_FALSE(Direct.Present(Window.Widget, Image, {{0, 0, 120, 90}})) << Width << "x" << Height;
  }
}

}  // namespace
}  // namespace platform
