#pragma once
// The contract between the portable platform and a backend.
//
// The portable part (this folder's own .cpp files: bitmaps, the device
// context's rasterising and clipping, changed areas, clock, generator,
// profile files, frame pacing, options, the command line, the module
// switches, the settings places) is plain C++20 and builds for any system.
// A backend gives it a system: qt/ (Linux, with the POSIX calls of posix/),
// win32/ (Windows) and null/ (headless, for tests). Each implements
// everything below, each with the meaning its header's comment gives; a
// function a backend lacks fails the link of every program. The programs see
// only the public headers.
//
// Application.h   TApplication (the application object and its message
//                 loop: Run, Terminate, ProcessMessages, the message filter
//                 and the idle timer),
//                 DisplayAvailable (whether a display answers before the
//                 toolkit starts), PrimaryScreenRect, MonitorRects,
//                 ScreenBitsPerPixel, CursorPos.
// Form.h          GrabDesktop (what the screen shows now). The forms
//                 themselves are portable (Form.cpp); a backend gives them
//                 only their native windows, through FormBackend.h:
//                 TNativeForm, HaveWindows, CreateNativeForm, FormClosed,
//                 SetCursorHidden.
// Controls.h      TControl and its kinds (TDialog with its modal loop, the
//                 Enter and Escape rules, the minimise box and the icon,
//                 TLabel, TButton with owner drawing and the active-button
//                 notice, TEdit with its key filter, TMemo, TComboBox,
//                 TCheckBox, TRadioButton, TTrackBar with its orientation,
//                 steps and selection, TPageControl with compact tabs,
//                 TTabSheet, TGroupBox, TPanel with its bevels, TBevel,
//                 TSpeedButton, TImage, TPaintBox), SysColor, MessageBox,
//                 ChooseSaveFile, ChooseColour. The bevels and a track bar's
//                 channel are drawn by the portable ControlPaint.h.
// Timer.h         nothing: TTimer is portable (Timer.cpp) and asks
//                 TimerBackend.h's CreateNativeTimer for the system's timer.
// DXDraw.h        nothing: TDXDraw is portable (DXDraw.cpp) and asks
//                 DXDrawBackend.h's CreateNativeDrawWindow for the window
//                 that shows the surface stretched.
// Module.h        CatchEndSignals, EnterModuleMode, InModuleMode,
//                 ModuleWindowRect, GrabModuleWindow (drawing into a window
//                 a screen-saver daemon names).
// Shell.h         ProgramDir, IsSystemFolder, UserConfigFolder,
//                 EnsureFolderFor, TNamedGuard, LoggedOnUserName,
//                 SetLowPriority, OpenUrl, OpenDocument, FileExists,
//                 InstalledDocumentFolder, HomeFolder, ProgramResource,
//                 WriteFileAtomic.
// IniFile.h       the file-system seam of the profile files:
//                 ReadSettingsBytes, ReplaceFileAtomic, MayReplaceFile,
//                 RemoveStaleTemporaries.
// Bitmap.h        LoadBitmap (BMP and PNG files into a bitmap).
// Clock.h         nothing to implement, but the backend installs the
//                 message wait (SetMessageWait) and the flush hook
//                 (SetFlushHook) when its application object starts.
// This header     the saver conventions and the settings owner, the
//                 settings places' folder tests, local time, the font faces,
//                 the screen resolution and the system's 8-bit code page
//                 below.
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/DeviceContext.h"

namespace platform::backend {

// A font as the system draws it: metrics, single letters for the glyph
// cache, and whole strings for what the cache cannot draw.
class TFontFace {
 public:
  virtual ~TFontFace() = default;
  // Pixels from a cell's top to the baseline.
  virtual int Ascent() const = 0;
  // A cell's height in pixels.
  virtual int Height() const = 0;
  // Whether a string looks exactly like its letters drawn side by side (a
  // fixed-pitch face, small enough to be drawn from bitmaps, without lines
  // along the string), so that letters may be drawn one by one from cached
  // coverage.
  virtual bool LettersSideBySide() const = 0;
  // How far the pen moves after C.
  virtual int Advance(char32_t C) const = 0;
  // Fills Image with Background and draws C on it in Colour (0x00RRGGBB
  // pixels) with its cell's top left corner at (Pad, Pad).
  virtual void RenderLetter(char32_t C, TBitmap32& Image, int Pad, uint32_t Background,
                            uint32_t Colour) const = 0;
  // The advance of a whole UTF-8 string.
  virtual int TextWidth(std::string_view Text) const = 0;
  // Draws the UTF-8 Text with its cell's top left corner at (X, Y) into
  // Bitmap, leaving the Excluded rectangles untouched. With Opaque the cell
  // (TextWidth by Height) is filled with Background first. Pixels written may
  // carry any alpha byte; the caller clears it.
  virtual void PaintText(TBitmap32& Bitmap, const std::vector<TRect>& Excluded, int X, int Y,
                         std::string_view Text, TColorRef Colour, bool Opaque,
                         TColorRef Background) const = 0;
};

// The face that draws LogFont. It may need the application object, so the
// portable code makes faces on first use, not when a font is created.
std::unique_ptr<TFontFace> CreateFontFace(const TLogFont& LogFont);

// How the system starts a saver.
struct TSaverConventions {
  // Windows' settings page: "/p HANDLE" asks for a preview in that window,
  // "/c HANDLE" for settings owned by it, and no switch at all for the
  // settings. Otherwise a daemon asks for a module with "-root" or
  // "-window-id ID", and a desktop's menu names the switch it wants.
  bool SettingsPageSwitches = false;
  // The environment variable in which a screen-saver daemon names the window
  // to draw into; null where there is none.
  const char* DaemonWindowVariable = nullptr;
};
TSaverConventions SaverConventions();
// Dialogs made from now on belong to the window Id names, which takes no
// input while one runs modally; 0, or a window that does not exist, makes
// them belong to none. Only asked where SettingsPageSwitches holds.
void SetSettingsOwner(uint32_t Id);

// What the settings places are made of: the separator between folders, and
// whether this user can make files in Dir.
char FolderSeparator();
bool FolderWritable(const std::string& Dir);

// Time as the system's local time.
std::tm LocalTime(std::time_t Time);

// The primary screen's vertical resolution in dots per inch; 96 without a
// screen.
int ScreenLogPixelsY();

// Bytes in the system's 8-bit code page as UTF-8: the ANSI code page on
// Windows, Windows-1252 (Windows1252ToUtf8 of Text.h) on a system without
// one. Text.h's ShownText uses it for bytes that are no UTF-8.
std::string SystemCodePageToUtf8(std::string_view Bytes);

}  // namespace platform::backend
