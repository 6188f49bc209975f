#pragma once
// Shows rectangles of a window's image on an X display through memory shared
// with the X server: each frame copies its rectangles into the shared image
// and sends one request a rectangle.
//
// The toolkit's own way costs more a frame: before it paints it asks the
// server and waits for the answer, hands the server the whole frame's
// rectangles as a clip list that each of them is then checked against, and
// runs its paint machinery. A screen saver's frame is a few hundred small
// rectangles sixty times a second, for which those costs are most of the work.
//
// The server reads a rectangle from the shared image only when it gets to
// its request, which may be after the program has begun the next frame; a
// pixel written then would show a frame the program has not finished. So
// each frame ends with a question to the server, whose answer says that it
// has read the whole frame, and the next frame waits for that answer before
// it writes. Frames are a refresh period apart, so the answer has almost
// always arrived by then and the wait costs nothing.
//
// For the platform's own windowing code only.
#include <xcb/xcb.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap.h"

class QWidget;

namespace platform {

class TXPresenter {
 public:
  // A presenter for Window, Width x Height device pixels; null when the
  // window is not on an X display, the server cannot share memory with this
  // process, or it does not keep the window's pixels in 32 bits.
  static std::unique_ptr<TXPresenter> Create(QWidget& Window, int Width, int Height);
  ~TXPresenter();
  TXPresenter(const TXPresenter&) = delete;
  TXPresenter& operator=(const TXPresenter&) = delete;

  uint32_t Window() const { return FWindow; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Copies Rects of the window, which shows Image stretched by a whole
  // Factor, into the shared image and sends them to the window.
  void Present(const TBitmap32& Image, int Factor, const std::vector<TRect>& Rects);

 private:
  TXPresenter() = default;
  // Waits until the server has read every rectangle sent so far.
  void WaitForServer();

  xcb_connection_t* FConnection = nullptr;
  uint32_t FWindow = 0, FGc = 0, FSegment = 0;
  uint8_t FDepth = 0;
  int FWidth = 0, FHeight = 0;
  uint32_t* FPixels = nullptr;
  // The question sent after the last frame, while it is unanswered.
  xcb_get_input_focus_cookie_t FFrameRead{};
  bool FAsked = false;
};

// The direct way of one window, used while it fits: the window is exposed
// and shows the image one to one or stretched by a whole factor (a large
// screen showing a smaller surface), on an X display that shares memory.
// Rects are the window's device pixels to show. Present gives
// false, having sent nothing, when the window must be painted the toolkit's
// way. Before its first exposure the server would drop what is sent, while
// the toolkit keeps it for then.
//
// The toolkit keeps an image of the window of its own, which the direct way
// leaves behind; when the server asks for the window's pixels again, as when
// a window above it goes away, the toolkit would show that image as it is.
// So an exposure has the window painted anew the toolkit's way.
class TDirectPresent {
 public:
  TDirectPresent();
  ~TDirectPresent();
  bool Present(QWidget& Window, const TBitmap32& Image, const std::vector<TRect>& Rects);

 private:
  void WatchExposures(QWidget& Window);

  std::unique_ptr<TXPresenter> FPresenter;
  bool FUnavailable = false;
  std::unique_ptr<class TExposureWatch> FExposures;
};

}  // namespace platform
