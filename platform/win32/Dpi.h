#pragma once
// The screen's resolution for the backend's windows. The program process is
// aware of each monitor's resolution: the saver windows cover their monitor
// in its own pixels, and the dialogs, whose layouts are written for a screen
// of 96 pixels per inch, are scaled to the monitor they are on, sizes,
// places and fonts alike.
#include "platform/win32/Win32.h"

namespace platform::win32 {

// The resolution the dialogs' layouts are written for.
constexpr int LAYOUT_DPI = 96;

// A length of the layout in the pixels of a screen of Dpi, and back; both
// round to the nearest pixel, so that a length survives the way there and
// back whenever Dpi is at least the layout's.
int ToDevice(int Length, int Dpi);
int FromDevice(int Length, int Dpi);

// The resolution of the monitor Window is on, or of the primary screen when
// the system cannot tell, or the one forced for tests.
int DpiOfWindow(HWND Window);
// The system's resolution for a program not aware of monitors: that of the
// primary screen.
int SystemDpi();
// Makes windows created from now on take Dpi as their resolution, as if
// they were on a monitor of that resolution; 0 gives the system's back.
// For tests.
void ForceDpi(int Dpi);

// Turns the client rectangle R of Window into its window rectangle, with
// the frame the system draws for the window's styles at its monitor's
// resolution (which no forced resolution changes).
void AdjustFrame(RECT& R, HWND Window);

// While one lives, a control paints at Dpi: fonts made for the painting are
// scaled from the layout's resolution to it, and the control reads its own
// size in the pixels of the bitmap it paints on (see ControlsImpl.h).
class TPaintScale {
 public:
  TPaintScale(const void* Control, int Dpi);
  ~TPaintScale();
  TPaintScale(const TPaintScale&) = delete;
  TPaintScale& operator=(const TPaintScale&) = delete;

 private:
  const void* FControl;
  int FDpi;
};
// The resolution fonts are made for now: LAYOUT_DPI outside any painting.
int PaintDpi();
// Whether Control is painting now.
bool Painting(const void* Control);

}  // namespace platform::win32
