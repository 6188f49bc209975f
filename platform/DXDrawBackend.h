#pragma once
// What a backend gives a drawing surface (DXDraw.h): the window that shows
// it stretched. The portable part (DXDraw.cpp) keeps the surface, its
// changes and the frame last presented, the wait for the refresh, the
// initialise and finalise sequence and the status line. For the platform's
// own code only.
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"

namespace platform::backend {

// What the window reports to the surface that owns it.
class TDrawWindowOwner {
 public:
  virtual ~TDrawWindowOwner() = default;
  // What the window shows, stretched to its client area.
  virtual const TBitmap32& Shown() const = 0;
  // The window has been shown (each time; the owner counts the first).
  virtual void WindowShown() = 0;
  // The window has closed, by Close or because the system asked it to.
  virtual void WindowClosed() = 0;
};

// A borderless window without a cursor that shows a surface stretched to
// its client area and takes the keyboard. Client coordinates and sizes are
// device pixels.
class TNativeDrawWindow {
 public:
  virtual ~TNativeDrawWindow() = default;
  virtual void SetCaption(const std::string& Caption) = 0;
  // Shows the window over the primary screen, raised, with the keyboard.
  virtual void ShowFullScreen() = 0;
  // Shows the window inside the module window, covering it.
  virtual void ShowInModuleWindow() = 0;
  // Closes the window as the system would; the owner hears WindowClosed.
  virtual void Close() = 0;
  virtual bool Visible() const = 0;
  virtual TSize ClientSize() const = 0;
  // The refresh rate of the display the window is on in Hz; 0 when the
  // system does not say.
  virtual double RefreshRate() const = 0;
  // Shows Rects of the client area now, from the owner's surface stretched
  // to it. The window is visible.
  virtual void Present(const std::vector<TRect>& Rects) = 0;
};

// Makes the window of Owner, not shown yet. Called only when windows can be
// made (FormBackend.h's HaveWindows), the first time the surface is shown.
std::unique_ptr<TNativeDrawWindow> CreateNativeDrawWindow(TDrawWindowOwner& Owner);

}  // namespace platform::backend
