#pragma once
// A drawing control: a 32-bit surface of a set size, shown in a borderless
// window that covers the primary screen and presented stretched to fill it
// at each flip. A flip waits for the next display refresh, so the refresh
// rate bounds the frame rate.
//
// The surface tracks its changes (see TBitmap32::TrackChanges). A flip
// compares the changed tiles with the frame last presented and sends the
// window only those that differ, stretched; with none it sends nothing.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Bitmap.h"

namespace platform {

class TDXDraw {
 public:
  TDXDraw();
  ~TDXDraw();
  TDXDraw(const TDXDraw&) = delete;
  TDXDraw& operator=(const TDXDraw&) = delete;

  void SetCaption(const std::string& Caption);
  // Presents Surface (owned by the caller) instead of the control's own.
  void AttachSurface(TBitmap32* Surface);
  int SurfaceWidth() const;
  int SurfaceHeight() const;
  TBitmap32& Surface();

  // Runs when the window is first shown, and when it closes.
  std::function<void()> OnInitialize;
  std::function<void()> OnFinalize;

  // Shows the window over the primary screen with the cursor hidden.
  void ShowFullScreen();
  // Shows the window inside the module window, covering it.
  void ShowInModuleWindow();
  void Close();
  bool Visible() const;

  // Presents what changed on the surface since the last flip, stretched to
  // the window.
  void Flip();
  // Presents the whole surface at the next refresh, changed or not.
  void Repaint();
  // Adds an area written straight into the surface's pixels.
  void Changed(const TRect& Area);
  // Writes a line of text onto the surface (opaque background) and returns
  // the area it covered.
  TRect TextOut(int X, int Y, const std::string& Text, uint32_t TextColour, uint32_t BackColour,
                int PointSize);
  // Writes a line that replaces the previous status line: its background
  // also covers whatever the previous one covered, so a shorter line leaves
  // nothing of a longer one behind on a surface that is not redrawn whole.
  // Returns the area it wrote: the new line's and the previous one's.
  TRect StatusLine(int X, int Y, const std::string& Text, uint32_t TextColour, uint32_t BackColour,
                   int PointSize);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace platform
