#pragma once
// Top-level windows in the manner of the forms the programs are written
// against: caption, bounds, border style, colour, input callbacks, and a
// screen image that device contexts draw into.
//
// A form keeps what it shows in its screen image. Drawing through a device
// context of the form marks the changed area, and every changed area is
// presented at the next flush point (platform::FlushScreen, platform::Sleep,
// TDeviceContext::Flush), all forms in one go. A form never erases its
// background: it shows its screen image, which starts as the form's colour
// or as whatever image it is given (for example the desktop beneath it).
//
// The native window is made when the form is first shown, so a form that is
// never shown can be used without a display.
#include <functional>
#include <memory>
#include <string>

#include "platform/Application.h"
#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"

namespace platform {

enum TBorderStyle { bsNone, bsSizeable };

class TForm {
 public:
  TForm();
  virtual ~TForm();
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;

  const std::string& Caption() const;
  void SetCaption(const std::string& Caption);

  // Position on the desktop and size. A new size gives a new screen image
  // filled with the form's colour; the same size keeps the image.
  void SetBounds(int Left, int Top, int Width, int Height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  int ClientWidth() const;
  int ClientHeight() const;
  // The native window's rectangle on the desktop; the bounds while the form
  // has none.
  TRect WindowRect() const;

  void SetBorderStyle(TBorderStyle Style);
  TBorderStyle BorderStyle() const;
  void SetColor(TColorRef Colour);
  TColorRef Color() const;

  // Showing raises the window and gives it the keyboard.
  void Show();
  // Shows the form over the whole monitor its bounds lie on, above panels.
  void ShowFullScreen();
  // Shows the form inside the module window, covering it; its screen image
  // keeps its size and the rest shows the form's colour.
  void ShowInModuleWindow();
  void Hide();
  bool Visible() const;
  // Runs OnClose, then hides the form; closing the main form ends the
  // message loop. A close requested while the form is closing is ignored.
  void Close();
  // Puts the window at the top of the z-order at the given place.
  void PlaceOnTop(int Left, int Top, int Width, int Height);

  TPoint ClientToScreen(TPoint Client) const;

  // A new device context on the screen image with default attributes. It
  // may outlive the form; it then draws nowhere.
  std::unique_ptr<TDeviceContext> GetDC();
  // Replaces the screen image with Image, cut or padded with the form's
  // colour to the client size.
  void SetScreenImage(const TBitmap32& Image);
  const TBitmap32& ScreenImage() const;

  std::function<void()> OnShow;
  std::function<void()> OnClose;
  // Pointer moves over the form, in client coordinates.
  std::function<void(int X, int Y)> OnMouseMove;
  std::function<void(TMouseButton Button, int X, int Y)> OnMouseDown;
  // A key release with its virtual-key code; repeats of a held key are not
  // releases.
  std::function<void(int Key)> OnKeyUp;

  struct TImpl;

 private:
  std::unique_ptr<TImpl> FImpl;
};

// The application's main form: closing it ends the message loop.
void SetMainForm(TForm* Form);
TForm* MainForm();
// Shows the main form and runs the application's message loop.
int RunApplication(TApplication& Application);

// Hides the mouse cursor over every window while the count of hides exceeds
// the count of shows, like the system's display counter.
void ShowCursor(bool Show);

// What the desktop shows in Area now (black where no screen is, or when the
// screens cannot be read).
TBitmap32 GrabDesktop(const TRect& Area);

}  // namespace platform
