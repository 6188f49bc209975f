// Dialogs on screens of more than 96 pixels per inch: the program is aware
// of each monitor's resolution, a dialog's controls are placed, sized and
// given fonts scaled from the layout's pixels while the program reads its
// layout back unscaled, controls that paint themselves paint at the
// screen's resolution, and a dialog moved to a monitor of another
// resolution is laid out for it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>

#include "platform/Controls.h"
#include "platform/win32/ControlsImpl.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Win32.h"

namespace platform {
namespace {

using win32::HandleOf;

// Dialogs made while one lives take Dpi as their resolution.
struct TForcedDpi {
  explicit TForcedDpi(int Dpi) { win32::ForceDpi(Dpi); }
  ~TForcedDpi() { win32::ForceDpi(0); }
};

// The window's rectangle in its parent's client area.
RECT WindowIn(const TControl& Control) {
  RECT R;
  GetWindowRect(HandleOf(Control), &R);
  MapWindowPoints(HWND_DESKTOP, GetParent(HandleOf(Control)), reinterpret_cast<POINT*>(&R), 2);
  return R;
}

int FontHeight(const TControl& Control) {
  LOGFONTW Font{};
  GetObjectW(Control.Impl().NativeFont, sizeof Font, &Font);
  return Font.lfHeight;
}

// A 200 x 100 dialog in the dialogs' usual face, in the layout's pixels.
void SetUpDialog(TDialog& Dialog) {
  TLogFont Font;
  Font.FaceName = "MS Sans Serif";
  Font.Height = -11;
  Dialog.SetFont(Font);
  Dialog.SetClientSize(200, 100);
}

// What a control that paints itself saw when it last painted.
struct TPainted {
  int Width = 0, Height = 0, BitmapWidth = 0, TextHeight = 0;
};

// Paints the control's window into a bitmap of its client size, as the
// system asks a window to print itself.
void Print(const TControl& Control) {
  RECT Client;
  GetClientRect(HandleOf(Control), &Client);
  const HDC Screen = GetDC(nullptr);
  const HDC Memory = CreateCompatibleDC(Screen);
  const HBITMAP Bitmap = CreateCompatibleBitmap(Screen, Client.right, Client.bottom);
  const HGDIOBJ Old = SelectObject(Memory, Bitmap);
  SendMessageW(HandleOf(Control), WM_PRINTCLIENT, WPARAM(Memory), PRF_CLIENT);
  SelectObject(Memory, Old);
  DeleteObject(Bitmap);
  DeleteDC(Memory);
  ReleaseDC(nullptr, Screen);
}

// The manifest the programs and this test carry declares them aware of each
// monitor's resolution, in the words of each system that reads it.
TEST(Dpi, TheManifestDeclaresTheProgramAwareOfEachMonitor) {
  const auto Setting = [](const wchar_t* Space, const wchar_t* Name) {
    wchar_t Value[128] = {};
    SIZE_T Written = 0;
    if (!QueryActCtxSettingsW(0, nullptr, Space, Name, Value, std::size(Value), &Written))
      return std::wstring();
    return std::wstring(Value);
  };
  EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"),
            L"PerMonitorV2, PerMonitor");
  EXPECT_EQ(Setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"),
            L"true/pm");
}

TEST(Dpi, ControlsAreScaledAndReadBackInTheLayoutsPixels) {
  const struct {
    int Dpi;
    RECT Button;     // the window of a button given (10, 20, 75, 25)
    int FontHeight;  // of a font given as 11 pixels high
  } Cases[] = {
      {96, {10, 20, 85, 45}, -11},
      {144, {15, 30, 128, 68}, -17},
      {192, {20, 40, 170, 90}, -22},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Dpi);
    const TForcedDpi Forced(C.Dpi);
    TDialog Dialog;
    SetUpDialog(Dialog);
    auto* Button = Dialog.Add<TButton>("Button");
    Button->SetBounds(10, 20, 75, 25);
    auto* Label = Dialog.Add<TLabel>("Label");
    Label->SetBounds(5, 60, 0, 0);
    Label->SetAutoSize(true);
    Label->SetCaption("A caption");

    RECT Client;
    GetClientRect(HandleOf(Dialog), &Client);
    EXPECT_EQ(Client.right, 200 * C.Dpi / 96);
    EXPECT_EQ(Client.bottom, 100 * C.Dpi / 96);
    EXPECT_EQ(Dialog.ClientWidth(), 200);
    EXPECT_EQ(Dialog.ClientHeight(), 100);
    const RECT Got = WindowIn(*Button);
    EXPECT_EQ(Got.left, C.Button.left);
    EXPECT_EQ(Got.top, C.Button.top);
    EXPECT_EQ(Got.right, C.Button.right);
    EXPECT_EQ(Got.bottom, C.Button.bottom);
    EXPECT_EQ(Button->BoundsRect(), (TRect{10, 20, 85, 45}));
    EXPECT_EQ(FontHeight(*Button), C.FontHeight);
    EXPECT_EQ(Button->Font().Height, -11);
    // A points-sized font is measured in the layout's pixels too.
    EXPECT_EQ(Dialog.PixelsPerInch(), 96);

    // A label that fits its caption fits it in the screen's pixels, and
    // reads back its size scaled to the layout.
    const RECT Fitted = WindowIn(*Label);
    EXPECT_EQ(Fitted.left, win32::ToDevice(5, C.Dpi));
    EXPECT_GE(Fitted.bottom - Fitted.top, std::abs(C.FontHeight));
    EXPECT_NEAR(Label->Height(), (Fitted.bottom - Fitted.top) * 96 / C.Dpi, 1);
    EXPECT_EQ(Label->Left(), 5);
  }
}

// A paint box and an owner-drawn button see their size on the screen and
// fonts for it while they paint, and the layout's size otherwise.
TEST(Dpi, ControlsPaintAtTheScreensResolution) {
  int Text96 = 0;
  for (const int Dpi : {96, 192}) {
    SCOPED_TRACE(Dpi);
    const TForcedDpi Forced(Dpi);
    TDialog Dialog;
    Dialog.SetClientSize(200, 100);
    auto* Box = Dialog.Add<TPaintBox>("Box");
    Box->SetBounds(0, 0, 50, 40);
    TLogFont Font;
    Font.FaceName = "Liberation Sans";
    Font.Height = -20;
    TPainted Painted;
    Box->OnPaint = [&](TDeviceContext& DC) {
      Painted.Width = Box->Width();
      Painted.Height = Box->Height();
      Painted.BitmapWidth = DC.Width();
      DC.SelectObject(CreateFontIndirect(Font));
      Painted.TextHeight = DC.GetTextExtent("Ag").Cy;
    };
    Print(*Box);
    EXPECT_EQ(Painted.Width, 50 * Dpi / 96);
    EXPECT_EQ(Painted.Height, 40 * Dpi / 96);
    EXPECT_EQ(Painted.BitmapWidth, 50 * Dpi / 96);
    if (Dpi == 96) Text96 = Painted.TextHeight;
    EXPECT_NEAR(Painted.TextHeight, Text96 * Dpi / 96, 2);
    EXPECT_EQ(Box->Width(), 50);
    // Fonts made outside any painting keep the layout's pixels.
    TBitmap32 Plain(10, 10);
    TDeviceContext PlainDC(Plain);
    PlainDC.SelectObject(CreateFontIndirect(Font));
    EXPECT_EQ(PlainDC.GetTextExtent("Ag").Cy, Text96);
  }
}

TEST(Dpi, ADialogMovedToAnotherResolutionIsLaidOutForIt) {
  TDialog Dialog;
  SetUpDialog(Dialog);
  auto* Edit = Dialog.Add<TEdit>("Edit");
  Edit->SetBounds(8, 8, 100, 21);
  auto* Label = Dialog.Add<TLabel>("Label");
  Label->SetBounds(8, 40, 0, 0);
  Label->SetAutoSize(true);
  Label->SetCaption("Fits its caption");
  const RECT LabelBefore = WindowIn(*Label);
  const int Dpi = win32::DpiOf(Dialog);

  const int NewDpi = Dpi * 2;
  RECT Suggested{300, 200, 500, 400};
  SendMessageW(HandleOf(Dialog), WM_DPICHANGED, MAKEWPARAM(NewDpi, NewDpi), LPARAM(&Suggested));

  RECT Client;
  GetClientRect(HandleOf(Dialog), &Client);
  EXPECT_EQ(Client.right, 200 * NewDpi / 96);
  EXPECT_EQ(Client.bottom, 100 * NewDpi / 96);
  RECT Frame;
  GetWindowRect(HandleOf(Dialog), &Frame);
  EXPECT_EQ(Frame.left, 300);
  EXPECT_EQ(Frame.top, 200);
  const RECT Field = WindowIn(*Edit);
  EXPECT_EQ(Field.left, 8 * NewDpi / 96);
  EXPECT_EQ(Field.right - Field.left, 100 * NewDpi / 96);
  EXPECT_EQ(FontHeight(*Edit), -11 * NewDpi / 96);
  EXPECT_EQ(Edit->BoundsRect(), (TRect{8, 8, 108, 29}));
  // The label fits its caption at the new size again.
  const RECT LabelAfter = WindowIn(*Label);
  EXPECT_NEAR(LabelAfter.right - LabelAfter.left, 2 * (LabelBefore.right - LabelBefore.left), 4);
  EXPECT_EQ(Label->Left(), 8);
}

}  // namespace
}  // namespace platform
