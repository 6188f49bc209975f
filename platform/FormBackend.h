#pragma once
// What a backend gives a form: its native window. The portable part
// (Form.cpp) keeps everything else a form is (caption, bounds, border,
// colour, the screen image and its changed area, the close sequence, the
// main form, the cursor count) and tells the native window only what it must
// show. For the platform's own code only.
#include <memory>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Form.h"

namespace platform::backend {

// A form's window on the system. It reads what it paints from its form
// (ScreenImage, Color) and reports the system's events through the form's
// public face: OnShow when it is shown, OnMouseMove, OnMouseDown and OnKeyUp
// in client device pixels and virtual-key codes, and Close when the system
// asks the window to close. Coordinates are device pixels on the desktop.
class TNativeForm {
 public:
  virtual ~TNativeForm() = default;
  virtual void SetCaption(const std::string& Caption) = 0;
  // Gives the window the client area Bounds, when Bounds is not empty. With
  // Resized the form's screen image is new, and the window must show it
  // whole at its next paint.
  virtual void SetBounds(const TRect& Bounds, bool Resized) = 0;
  virtual void SetBorderStyle(TBorderStyle Style) = 0;
  // The client area on the desktop as the system has placed it.
  virtual TRect WindowRect() const = 0;
  // Shows the window, raised and with the keyboard outside module mode;
  // inside it, without taking the focus.
  virtual void Show() = 0;
  // Shows the window over the whole monitor the form's bounds lie on.
  virtual void ShowFullScreen() = 0;
  // Shows the window inside the module window, covering it.
  virtual void ShowInModuleWindow() = 0;
  virtual void Hide() = 0;
  virtual bool Visible() const = 0;
  // Puts the window at the top of the z-order without taking the focus.
  virtual void Raise() = 0;
  // Shows Rects of Image (the screen image, one to one) now, when the
  // window is visible. Called at the flush points, once for all the changes
  // since the last one.
  virtual void Present(const TBitmap32& Image, const std::vector<TRect>& Rects) = 0;
  // The vertical resolution of the screen the window is on.
  virtual int LogPixelsY() const = 0;
};

// Whether windows can be made now: the toolkit's application object exists.
// Without it forms keep their state and draw into their screen image only.
bool HaveWindows();

// Makes Form's native side, which takes the form's caption, bounds and
// border style when it makes its window. Called only when HaveWindows, the
// first time the form is shown, just before the show.
std::unique_ptr<TNativeForm> CreateNativeForm(TForm& Form);

// A form other than the main one has closed and hidden its window. A
// backend whose message loop ends when no window of the program is left on
// the screen checks that here.
void FormClosed();

// Hides the mouse cursor over the program's windows, or shows it again.
// Called when the count of ShowCursor crosses zero, with windows and
// outside module mode (the module window's owner owns the cursor there).
void SetCursorHidden(bool Hidden);

// Whether ShowCursor's count hides the cursor now; for a backend whose
// windows set the cursor each time the pointer moves over them.
bool CursorHidden();

}  // namespace platform::backend
