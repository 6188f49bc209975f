// Both programs' dialogs laid out for screens of 144 and 192 pixels per inch,
// and for the screen the test runs on, against the same dialogs at 96: each
// dialog grows with the resolution, every control lies within its parent,
// and no caption sticks out of its control, nor any control into another,
// further than at 96 pixels per inch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/win32/ControlsImpl.h"
#include "platform/win32/Dpi.h"
#include "platform/win32/Win32.h"
#include "thezelmor/ui/About.h"
#include "thezelmor/ui/SettingsForm.h"
#include "zelmor/ui/Config.h"

namespace platform {
namespace {

using win32::ToDevice;

// What the test reads of one control: its window's rectangle in its
// dialog's client area, and the box its caption takes there.
struct TShown {
  const TControl* Control;
  const TControl* Parent;
  RECT Window;
  // Empty when the control shows no caption of its own.
  RECT Text;
};

SIZE Extent(const TControl& Control, const std::wstring& Text, UINT Format, int Width = 0) {
  const HDC DC = GetDC(nullptr);
  const HGDIOBJ Old = SelectObject(DC, Control.Impl().NativeFont);
  RECT R{0, 0, Width, 0};
  DrawTextW(DC, Text.c_str(), int(Text.size()), &R, Format | DT_CALCRECT);
  SelectObject(DC, Old);
  ReleaseDC(nullptr, DC);
  return {R.right, R.bottom};
}

bool Is(HWND Window, const wchar_t* Class) {
  wchar_t Name[64] = {};
  GetClassNameW(Window, Name, 64);
  return lstrcmpiW(Name, Class) == 0;
}

// The caption's box in the window's rectangle R, where the control draws it:
// beside a check box's mark, after a frame's indent, centred on a button.
RECT CaptionBox(const TControl& Control, const RECT& R, int Dpi) {
  const HWND Window = win32::HandleOf(Control);
  const auto& Impl = Control.Impl();
  const std::wstring Caption = win32::Widen(Impl.Caption);
  const int Width = R.right - R.left, Height = R.bottom - R.top;
  const auto Centred = [&](SIZE S, int Left, int Right) {
    const int X = Left + (Right - Left - S.cx) / 2, Y = R.top + (Height - S.cy) / 2;
    return RECT{X, Y, X + S.cx, Y + S.cy};
  };
  if (dynamic_cast<const TGroupBox*>(&Control)) {
    const SIZE S = Extent(Control, Caption, DT_SINGLELINE | DT_NOPREFIX);
    const int Indent = ToDevice(8, Dpi);
    return {R.left + Indent, R.top, R.left + Indent + S.cx, R.top + S.cy};
  }
  if (dynamic_cast<const TCheckBox*>(&Control) || dynamic_cast<const TRadioButton*>(&Control)) {
    const SIZE S = Extent(Control, Caption, DT_SINGLELINE);
    const int Mark =
        std::max(GetSystemMetrics(SM_CXMENUCHECK), ToDevice(13, Dpi)) + ToDevice(3, Dpi);
    const RECT Box = Centred(S, R.left + Mark, R.left + Mark + S.cx);
    return Box;
  }
  if (dynamic_cast<const TButton*>(&Control)) {
    const int Frame = ToDevice(2, Dpi);
    RECT Box = Centred(Extent(Control, Caption, DT_SINGLELINE), R.left, R.right);
    // A caption on the frame or beyond it is a caption that does not fit.
    if (Box.left < R.left + Frame) Box.left -= Frame;
    return Box;
  }
  if (dynamic_cast<const TLabel*>(&Control)) {
    const bool Wraps = (GetWindowLongPtrW(Window, GWL_STYLE) & SS_TYPEMASK) == SS_LEFT;
    const SIZE S = Extent(Control, Caption, DT_NOPREFIX | (Wraps ? DT_WORDBREAK : 0), Width);
    const auto* Label = static_cast<const TLabel*>(&Control);
    const int Left = Label->Alignment() == taCenter         ? R.left + (Width - S.cx) / 2
                     : Label->Alignment() == taRightJustify ? R.right - S.cx
                                                            : R.left;
    return {Left, R.top, Left + S.cx, R.top + S.cy};
  }
  if (Is(Window, L"EDIT") && !(GetWindowLongPtrW(Window, GWL_STYLE) & ES_MULTILINE)) {
    // A field shows one line of text inside its edge.
    const SIZE S = Extent(Control, L"Ag", DT_SINGLELINE);
    const int Edge = GetSystemMetrics(SM_CYEDGE);
    return {R.left + Edge, R.top + Edge, R.left + Edge + 1, R.top + Edge + S.cy};
  }
  return {};
}

// Every control of the dialog that shows, with the boxes of its window and
// caption in the dialog's client area. A page that is not the one shown
// counts as shown: each is checked for itself.
std::vector<TShown> Read(const TDialog& Dialog, int Dpi) {
  std::vector<TShown> List;
  const HWND Root = win32::HandleOf(Dialog);
  std::function<void(const TWinControl&)> Walk = [&](const TWinControl& Parent) {
    for (const auto& Child : Parent.Children()) {
      const HWND Window = win32::HandleOf(*Child);
      if (!(GetWindowLongPtrW(Window, GWL_STYLE) & WS_VISIBLE) &&
          !dynamic_cast<const TTabSheet*>(Child.get()))
        continue;
      RECT R;
      GetWindowRect(Window, &R);
      MapWindowPoints(HWND_DESKTOP, Root, reinterpret_cast<POINT*>(&R), 2);
      if (dynamic_cast<const TComboBox*>(Child.get())) {
        // The window holds the list below the field.
        COMBOBOXINFO Info{};
        Info.cbSize = sizeof Info;
        GetComboBoxInfo(Window, &Info);
        R.bottom = R.top + (Info.rcItem.bottom + Info.rcItem.top);
      }
      List.push_back({Child.get(), &Parent, R, CaptionBox(*Child, R, Dpi)});
      if (const auto* Container = dynamic_cast<const TWinControl*>(Child.get())) Walk(*Container);
    }
  };
  Walk(Dialog);
  return List;
}

bool Inside(const RECT& Inner, const RECT& Outer) {
  return Inner.left >= Outer.left && Inner.top >= Outer.top && Inner.right <= Outer.right &&
         Inner.bottom <= Outer.bottom;
}

// How far two boxes overlap, in the lesser of their two directions; 0 when
// they do not.
int Overlap(const RECT& A, const RECT& B) {
  const int X = std::min(A.right, B.right) - std::max(A.left, B.left);
  const int Y = std::min(A.bottom, B.bottom) - std::max(A.top, B.top);
  return X > 0 && Y > 0 ? std::min(X, Y) : 0;
}

bool Empty(const RECT& R) {
  return R.right <= R.left || R.bottom <= R.top;
}

// The boxes two controls show: their captions where they have any, else
// their windows. Frames and panels hold or underlie others, and a caption
// engraved in two copies overlaps itself, so these are no pairs.
bool Pair(const TShown& A, const TShown& B, RECT& BoxA, RECT& BoxB) {
  const auto Backdrop = [](const TControl* C) {
    return dynamic_cast<const TBevel*>(C) || dynamic_cast<const TPanel*>(C) ||
           dynamic_cast<const TPaintBox*>(C) || dynamic_cast<const TImage*>(C) ||
           dynamic_cast<const TTabSheet*>(C) || dynamic_cast<const TGroupBox*>(C);
  };
  if (A.Parent != B.Parent || Backdrop(A.Control) || Backdrop(B.Control)) return false;
  const std::string& Caption = A.Control->Impl().Caption;
  if (!Caption.empty() && Caption == B.Control->Impl().Caption) return false;
  const bool Labels =
      dynamic_cast<const TLabel*>(A.Control) && dynamic_cast<const TLabel*>(B.Control);
  BoxA = Labels ? A.Text : A.Window;
  BoxB = Labels ? B.Text : B.Window;
  return !Empty(BoxA) && !Empty(BoxB);
}

struct TDialogCase {
  const char* Name;
  std::function<std::unique_ptr<TDialog>()> Make;
  int ClientWidth, ClientHeight;
};

const TDialogCase DIALOGS[] = {
    {"Zelmor's settings",
     [] {
       return std::make_unique<zelmor::TConfigForm>(zelmor::TSettingsPath{"", ""},
                                                    zelmor::TSurfaceSize{1024, 768});
     },
     zelmor::config::CLIENT_WIDTH, zelmor::config::CLIENT_HEIGHT},
    {"TheZelmor's About box", [] { return std::make_unique<thezelmor::TForm1>(); },
     thezelmor::about::CLIENT_WIDTH, thezelmor::about::CLIENT_HEIGHT},
    {"TheZelmor's settings", [] { return std::make_unique<thezelmor::TSettings>(); },
     thezelmor::settings::CLIENT_WIDTH, thezelmor::settings::CLIENT_HEIGHT},
};

struct TMade {
  std::unique_ptr<TDialog> Dialog;
  int Dpi;
  std::vector<TShown> Shown;
};

// The dialog made at Dpi; 0 for the resolution of the screen it is on.
TMade MakeAt(const TDialogCase& Case, int Dpi) {
  win32::ForceDpi(Dpi);
  TMade Made;
  Made.Dialog = Case.Make();
  win32::ForceDpi(0);
  // What a dialog fills in as it shows (the About box's credit lines).
  if (Made.Dialog->OnShow) Made.Dialog->OnShow();
  Made.Dpi = win32::DpiOf(*Made.Dialog);
  Made.Shown = Read(*Made.Dialog, Made.Dpi);
  return Made;
}

std::string Text(const RECT& R) {
  return "(" + std::to_string(R.left) + ", " + std::to_string(R.top) + ")-(" +
         std::to_string(R.right) + ", " + std::to_string(R.bottom) + ")";
}

std::string NameOf(const TShown& S) {
  return S.Control->Name() + " (\"" + S.Control->Impl().Caption + "\" at " + Text(S.Window) +
         ", its caption at " + Text(S.Text) + ")";
}

void CheckAt(int Dpi) {
  for (const TDialogCase& Case : DIALOGS) {
    SCOPED_TRACE(Case.Name);
    const TMade Base = MakeAt(Case, 96);
    const TMade Made = MakeAt(Case, Dpi);
    SCOPED_TRACE("at " + std::to_string(Made.Dpi) + " pixels per inch");
    const HWND Root = win32::HandleOf(*Made.Dialog);

    RECT Client;
    GetClientRect(Root, &Client);
    EXPECT_NEAR(Client.right, ToDevice(Case.ClientWidth, Made.Dpi), 1);
    EXPECT_NEAR(Client.bottom, ToDevice(Case.ClientHeight, Made.Dpi), 1);
    // The program reads its layout back in the layout's pixels.
    EXPECT_EQ(Made.Dialog->ClientWidth(), Case.ClientWidth);
    EXPECT_EQ(Made.Dialog->ClientHeight(), Case.ClientHeight);

    ASSERT_EQ(Made.Shown.size(), Base.Shown.size());
    for (size_t I = 0; I < Made.Shown.size(); ++I) {
      const TShown& S = Made.Shown[I];
      const HWND ParentWindow = win32::HandleOf(*S.Parent);
      RECT Parent;
      GetClientRect(ParentWindow, &Parent);
      MapWindowPoints(ParentWindow, Root, reinterpret_cast<POINT*>(&Parent), 2);
      EXPECT_TRUE(Inside(S.Window, Parent)) << NameOf(S) << " leaves its parent";
      if (!Empty(S.Text)) {
        // A caption may stick out of its control as far as it does at 96
        // pixels per inch, scaled; and as a font's cell and advances do not
        // grow quite in step with its size, one pixel of the layout more.
        const RECT& W = Base.Shown[I].Window;
        const RECT& T = Base.Shown[I].Text;
        const int Slack = Made.Dpi == 96 ? 0 : 1;
        const auto Out = [&](int By) { return ToDevice(std::max(0, By) + Slack, Made.Dpi); };
        const RECT Room{S.Window.left - Out(W.left - T.left), S.Window.top - Out(W.top - T.top),
                        S.Window.right + Out(T.right - W.right),
                        S.Window.bottom + Out(T.bottom - W.bottom)};
        EXPECT_TRUE(Inside(S.Text, Room))
            << "the caption of " << NameOf(S) << " does not fit its control";
      }
      for (size_t J = I + 1; J < Made.Shown.size(); ++J) {
        RECT A, B, BaseA, BaseB;
        if (!Pair(S, Made.Shown[J], A, B) || !Pair(Base.Shown[I], Base.Shown[J], BaseA, BaseB))
          continue;
        // A pixel of the scaled overlap at 96 is rounding.
        EXPECT_LE(Overlap(A, B), ToDevice(Overlap(BaseA, BaseB), Made.Dpi) + 1)
            << NameOf(S) << " and " << NameOf(Made.Shown[J]) << " overlap: " << Text(A) << " and "
            << Text(B);
      }
    }
  }
}

TEST(DialogLayout, FitsAt144PixelsPerInch) {
  CheckAt(144);
}

TEST(DialogLayout, FitsAt192PixelsPerInch) {
  CheckAt(192);
}

// At the resolution of the screen the test runs on, as the programs are;
// SCREEN_DPI names the resolution the screen must have.
TEST(DialogLayout, FitsOnThisScreen) {
  if (const char* Wanted = std::getenv("SCREEN_DPI")) {
    TDialog Probe;
    ASSERT_EQ(win32::DpiOf(Probe), std::atoi(Wanted));
  }
  CheckAt(0);
}

}  // namespace
}  // namespace platform
