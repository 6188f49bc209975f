#pragma once
// The native windows behind the platform's controls, for the backend and
// for tests that drive them as a user does. Every control's window is
// subclassed; the messages a container receives about a child (commands,
// notifications, owner drawing, colours, scrolling) are handed to the child.
#include <functional>
#include <map>
#include <string>

#include "platform/ControlAccess.h"
#include "platform/ControlRules.h"
#include "platform/Controls.h"
#include "platform/EditText.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Win32.h"

namespace platform {

struct TControl::TImpl {
  TControl& Owner;
  std::string Name;
  HWND Handle = nullptr;
  std::string Caption;
  TLogFont LogFont;
  // Whether the font was set on this control rather than inherited.
  bool OwnFont = false;
  ::HFONT NativeFont = nullptr;
  TColorRef FontColour = 0;
  bool OwnFontColour = false;
  bool HandCursor = false;
  bool Transparent = false;
  // The width the program last gave; -1 before it gave one.
  int GivenWidth = -1;
  // The bounds the program last gave, in the layout's pixels. The window
  // has them scaled to its monitor's resolution, unless the system or the
  // control itself sized it since (a label that fits its caption).
  TRect Given;
  bool HasGiven = false;
  // A label's size was last set by fitting its caption.
  bool Fitted = false;
  // A dialog's resolution, which every control in it takes.
  int Dpi = win32::LAYOUT_DPI;
  // The colour the control fills itself with, when it has one of its own.
  bool HasColour = false;
  TColorRef Colour = 0;
  // A control's own handling of a message it or its parent received;
  // true when handled, with the result in Result. Messages about a child
  // arrive with REFLECTED added.
  std::function<bool(UINT Message, WPARAM W, LPARAM L, LRESULT& Result)> OnMessage;
  // Paints the backend's own windows over their background, through a
  // device context over a bitmap of the window's size on the screen. While
  // a control paints, its own size reads in the screen's pixels and fonts
  // made for the painting are scaled to them (see TPaintScale), so that it
  // is drawn as sharp as the system's own controls.
  std::function<void(TDeviceContext& DC)> Paint;
  // The state of each kind.
  bool OwnerDraw = false, Default = false, Cancel = false, Hot = false;
  TKeptText KeptText;
  TKeptLines KeptLines;
  // Halves of surrogate pairs, which arrive one message each.
  TUnitJoiner Typed;
  int MaxLength = 0;
  bool Setting = false;
  bool ShowSelRange = false;
  int SelStart = 0, SelEnd = 0, Frequency = 0, LastPosition = 0;
  int IndexAtDrop = -1;
  bool Sunken = false, Compact = false;
  TBevelCut Outer = bvNone, Inner = bvNone, BevelStyle = bvLowered;
  TAlignment Alignment = taLeftJustify;
  bool WordWrap = false;
  TBitmap32 Glyph;
  int ModalResult = 0;
  // A dialog's own modal loop is running.
  bool InModalLoop = false;
  bool EnterPressesButtons = true, MinimizeBox = false, Frameless = false;
  HICON Icon = nullptr;
  // The window that had the focus when the dialog was last deactivated.
  HWND LastFocus = nullptr;

  TImpl(TControl& Owner, const std::string& Name);
  ~TImpl();
  // Gives the control its window, made with Class, Style and ExStyle in
  // the parent's window; a top-level one is owned by TopOwner.
  void Create(const wchar_t* Class, DWORD Style, DWORD ExStyle = 0, HWND TopOwner = nullptr);
  // Unhooks the window and its children's from their controls and
  // destroys it.
  void Destroy();
};

constexpr UINT REFLECTED = 0x2000;

namespace win32 {

// The class of the backend's own windows: dialogs, panels, pages and
// controls that paint themselves.
extern const wchar_t* const CONTAINER_CLASS;

// Registers the window class and loads the common controls, once.
void InitControls();
// The control behind a window (null for a window that is no control's).
TControl* ControlOf(HWND Window);
HWND HandleOf(const TControl& Control);
// The colour a control's background shows: its own or its parent's.
TColorRef BackgroundOf(const TControl& Control);
// Copies Bitmap to DC with its top left corner at (X, Y).
void ShowBitmap(HDC DC, const TBitmap32& Bitmap, int X = 0, int Y = 0);
// A device context over Bitmap with Control's font and font colour.
void PrepareContext(TDeviceContext& DC, const TControl& Control);
// Gives the window its control's font again and fits a label to it.
void ApplyFont(TControl& Control);
// A label that sizes itself fits its caption.
void FitToCaption(TLabel& Label);
// The resolution of the dialog a control lies in.
int DpiOf(const TControl& Control);
// Lays the dialog out anew for a monitor of Dpi: every control's place,
// size and font.
void ChangeDpi(TDialog& Dialog, int Dpi);
// The text a window shows.
std::wstring WindowText(HWND Window);
// The system's UTF-16 text as the portable rules take it, and back.
std::u16string U16(std::wstring_view Text);
std::wstring FromU16(std::u16string_view Text);
// The system's colour for one of the scheme's entries.
TColorRef SystemColour(int Index);

}  // namespace win32
}  // namespace platform
