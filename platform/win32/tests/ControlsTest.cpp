// What only this backend's controls have, driven as a user drives them:
// keys and characters posted to the window with the focus, clicks, choices
// and notifications as the system sends them, and pictures read back from
// the screen. What every backend's controls do is checked by the
// conformance suite (tests/ControlsConformanceTest.cpp).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Controls.h"
#include "platform/Module.h"
#include "platform/testing/Driver.h"
#include "platform/win32/ControlsImpl.h"
#include "platform/win32/Win32.h"

// The system's headers after windows.h, which they need.
#include <commctrl.h>

namespace platform {
namespace {

using win32::HandleOf;

// Handles what is queued without waiting for more. The further rounds pick up messages that arrive
// just after the queue was found empty; something that takes longer, such as a timer, can still be
// missed.
void Pump() {
  for (int Round = 0; Round < 3; ++Round) {
    MSG Message;
    while (PeekMessageW(&Message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&Message);
      DispatchMessageW(&Message);
    }
  }
}

// What a window shows now, read back from the screen after it painted.
TBitmap32 Snapshot(TControl& Control) {
  return testing::ShownImage(Control);
}

uint32_t Pixel(TColorRef Colour) {
  return ColorRefToPixel(Colour);
}

// A dialog with an edit and the usual two buttons.
struct TOkCancel {
  // Must stay the first member: the initialisers of the pointers below call Add on it, and members
  // are initialised in the order of their declaration.
  TDialog Dialog;
  TEdit* Edit = Dialog.Add<TEdit>("Edit");
  TButton* Ok = Dialog.Add<TButton>("Ok");
  TButton* Cancel = Dialog.Add<TButton>("Cancel");
  TOkCancel() {
    Dialog.SetClientSize(200, 100);
    Edit->SetBounds(8, 8, 100, 21);
    Ok->SetBounds(8, 60, 75, 25);
    Cancel->SetBounds(100, 60, 75, 25);
    Ok->SetCaption("OK");
    Cancel->SetCaption("Cancel");
    Ok->SetModalResult(mrOk);
    Cancel->SetModalResult(mrCancel);
  }
};

// Buttons tell their ideal size only on version 6 of the common controls,
// which the program asks for in its manifest.
TEST(CommonControls, AreVersionSixThroughTheManifest) {
  TDialog Dialog;
  auto* Button = Dialog.Add<TButton>("Button");
  Button->SetCaption("Wide enough");
  // Starts at zero, so a positive width afterwards must come from the button's answer.
  SIZE Ideal{};
  EXPECT_TRUE(SendMessageW(HandleOf(*Button), BCM_GETIDEALSIZE, 0, LPARAM(&Ideal)));
  EXPECT_GT(Ideal.cx, 0);
}

// The results of a modal loop are the conformance suite's; here the
// windows beneath it, which take no input while it runs.
TEST(DialogKeys, ShowModalDisablesTheWindowsBeneathWhileItRuns) {
  TOkCancel D;
  TDialog Beneath;
  Beneath.Show();
  D.Ok->SetDefault(true);
  // The messages are posted, not sent, so they wait in the queue until the modal loop takes them.
  // The x changes the edit, whose OnChange looks at the window beneath while the loop runs; Return
  // then presses the default button, which ends the loop with mrOk.
  D.Dialog.OnShow = [&] {
    D.Edit->SetFocus();
    PostMessageW(HandleOf(*D.Edit), WM_CHAR, L'x', 1);
    PostMessageW(HandleOf(*D.Edit), WM_KEYDOWN, VK_RETURN, 1);
  };
  // Starts with the value the test rejects, so the check below also fails when OnChange does not
  // run.
  bool BeneathEnabled = true;
  D.Edit->OnChange = [&] { BeneathEnabled = IsWindowEnabled(HandleOf(Beneath)); };
  EXPECT_EQ(D.Dialog.ShowModal(), mrOk);
  EXPECT_EQ(D.Edit->Text(), "x");
  EXPECT_FALSE(BeneathEnabled);
  EXPECT_TRUE(IsWindowEnabled(HandleOf(Beneath)));
  // The handler refers to Beneath and BeneathEnabled, which are declared after D and so are gone
  // before D is destroyed.
  D.Edit->OnChange = nullptr;
  // Closing the window with its close box cancels.
  D.Dialog.OnShow = [&] { PostMessageW(HandleOf(D.Dialog), WM_CLOSE, 0, 0); };
  EXPECT_EQ(D.Dialog.ShowModal(), mrCancel);
}

// Windows' settings page, as "/c:HANDLE" names it: a window the dialog's
// own loop would not disable, being hidden.
TEST(SettingsOwner, TheWindowTheSwitchNamesOwnsTheDialogsAndWaitsForThem) {
  const HWND Page = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
  // Made and destroyed at once, to get a handle value that no longer names a window.
  const HWND Gone = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                    nullptr, GetModuleHandleW(nullptr), nullptr);
  DestroyWindow(Gone);
  const std::string Id = std::to_string(uintptr_t(Page));
  // The handle counts when it is joined to the switch by a colon or follows as the next argument.
  // A switch without a number, a number with an x before it, a destroyed window, another switch
  // and an empty list must all leave the dialog without an owner.
  const struct {
    std::vector<std::string> Others;
    bool Owned;
  } Cases[] = {
      {{"/c:" + Id}, true},   {{"/C", Id}, true},
      {{"/c"}, false},        {{"/c:"}, false},
      {{"/c:x" + Id}, false}, {{"/c:" + std::to_string(uintptr_t(Gone))}, false},
      {{"/s:" + Id}, false},  {{}, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Others.empty() ? "none" : Case.Others.front());
    UseSettingsOwner(Case.Others);
    TOkCancel D;
    EXPECT_EQ(GetWindow(HandleOf(D.Dialog), GW_OWNER), Case.Owned ? Page : nullptr);
  }
  // The page takes no input while the dialog runs, and takes it again after.
  UseSettingsOwner({"/c:" + Id});
  TOkCancel D;
  D.Dialog.OnShow = [&] { PostMessageW(HandleOf(*D.Edit), WM_CHAR, L'x', 1); };
  bool PageEnabled = true;
  // The posted x brings control here inside the modal loop, while the page should be disabled. The
  // close posted next ends the loop as a cancel; without it ShowModal would not return.
  D.Edit->OnChange = [&] {
    PageEnabled = IsWindowEnabled(Page);
    PostMessageW(HandleOf(D.Dialog), WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(D.Dialog.ShowModal(), mrCancel);
  EXPECT_FALSE(PageEnabled);
  EXPECT_TRUE(IsWindowEnabled(Page));
  D.Edit->OnChange = nullptr;
  // The owner applies to dialogs made after the call, not to a single one, so it is cleared here
  // to keep it from reaching later tests.
  UseSettingsOwner({});
  DestroyWindow(Page);
}

TEST(DialogKeys, TheFocusReturnsWhereItWasWhenTheDialogIsActivatedAgain) {
  TOkCancel D;
  TDialog Other;
  D.Dialog.Show();
  // Cancel is the last control added, so a dialog that merely focused its first control on
  // activation would fail the checks below.
  D.Cancel->SetFocus();
  Other.Show();
  Pump();
  EXPECT_EQ(GetActiveWindow(), HandleOf(Other));
  SetActiveWindow(HandleOf(D.Dialog));
  Pump();
  EXPECT_EQ(D.Dialog.ActiveControl(), D.Cancel);
  EXPECT_TRUE(D.Cancel->Active());
}

// The keys' choices are the conformance suite's; here a choice from the
// list, which the system tells its parent of.
TEST(ComboBox, AChoiceFromTheListIsAChange) {
  TOkCancel D;
  auto* Combo = D.Dialog.Add<TComboBox>("Combo");
  Combo->SetBounds(8, 32, 100, 21);
  for (const char* Item : {"one", "two", "three"}) Combo->AddItem(Item);
  int Changes = 0;
  Combo->OnChange = [&] { ++Changes; };
  Combo->SetItemIndex(1);
  EXPECT_EQ(Changes, 0);
  // CB_SETCURSEL changes the selection without notifying the parent, so the test sends the dialog
  // the CBN_SELCHANGE that a user's choice would cause: the code in the high word, the combo box's
  // handle in LPARAM. The index set from code above must not count as a change.
  SendMessageW(HandleOf(*Combo), CB_SETCURSEL, 2, 0);
  SendMessageW(HandleOf(D.Dialog), WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
               LPARAM(HandleOf(*Combo)));
  EXPECT_EQ(Changes, 1);
  EXPECT_EQ(Combo->Text(), "three");
}

// The pixel along the bar where the thumb's centre is at Value.
int ThumbCentre(TTrackBar& Bar, int Value) {
  // The thumb is really moved and stays at Value, so a caller has to put it out of the way before
  // taking a picture.
  SendMessageW(HandleOf(Bar), TBM_SETPOS, TRUE, Value);
  RECT Thumb;
  SendMessageW(HandleOf(Bar), TBM_GETTHUMBRECT, 0, LPARAM(&Thumb));
  return (Thumb.left + Thumb.right) / 2;
}

TEST(TrackBar, TheSelectedBandLiesBetweenTheThumbsPlaces) {
  TDialog Dialog;
  Dialog.SetClientSize(260, 60);
  auto* Bar = Dialog.Add<TTrackBar>("Bar");
  Bar->SetBounds(10, 10, 240, 40);
  Bar->SetRange(0, 10);
  Bar->SetFrequency(1);
  Bar->SetShowSelRange(true);
  Bar->SetSelection(2, 6);
  Dialog.Show();
  // Measured before the snapshot, as each call moves the thumb. The values 2 and 6 are the ends of
  // the selection, and 9 lies well outside it.
  const int From = ThumbCentre(*Bar, 2), To = ThumbCentre(*Bar, 6), Beyond = ThumbCentre(*Bar, 9);
  // The thumb away from the band.
  ThumbCentre(*Bar, 0);
  RECT Thumb;
  SendMessageW(HandleOf(*Bar), TBM_GETTHUMBRECT, 0, LPARAM(&Thumb));
  const int Middle = (Thumb.top + Thumb.bottom) / 2;
  const TBitmap32 Shot = Snapshot(*Bar);
  const uint32_t Band = Pixel(GetSysColor(COLOR_HIGHLIGHT));
  // The band is probed one pixel inside its ends and three pixels outside them, which leaves a
  // little room for rounding in the thumb's centre.
  EXPECT_EQ(Shot.Pixel(From + 1, Middle), Band);
  EXPECT_EQ(Shot.Pixel((From + To) / 2, Middle), Band);
  EXPECT_EQ(Shot.Pixel(To - 1, Middle), Band);
  EXPECT_NE(Shot.Pixel(From - 3, Middle), Band);
  EXPECT_NE(Shot.Pixel(To + 3, Middle), Band);
  EXPECT_NE(Shot.Pixel(Beyond, Middle), Band);
  // A tick mark below the thumb's path at a selected value, and none
  // halfway to the next.
  const uint32_t Tick = Pixel(GetSysColor(COLOR_BTNTEXT));
  // Searches the columns From to To, both included, from the thumb's lower edge to the bottom of
  // the picture. The parameters hide the outer From and To, which the calls below pass in.
  const auto TickBelow = [&](int From, int To) {
    for (int X = From; X <= To; ++X)
      for (int Y = Thumb.bottom; Y < Shot.Height(); ++Y)
        if (Shot.Pixel(X, Y) == Tick) return true;
    return false;
  };
  // Pixels per value, since the selection from 2 to 6 spans four steps. With From at 60 and To at
  // 140 the step is 20: a tick is expected in columns 139 to 141, and none in 149 to 151.
  const int Step = (To - From) / 4;
  EXPECT_TRUE(TickBelow(To - 1, To + 1));
  EXPECT_FALSE(TickBelow(To + Step / 2 - 1, To + Step / 2 + 1));
}

TEST(RadioButton, CheckingOneUnchecksOnlyItsParentsOthers) {
  TDialog Dialog;
  Dialog.SetClientSize(300, 100);
  auto* Left = Dialog.Add<TPanel>("Left");
  auto* Right = Dialog.Add<TPanel>("Right");
  Left->SetBounds(0, 0, 150, 100);
  Right->SetBounds(150, 0, 150, 100);
  TRadioButton* Radio[4];
  for (int I = 0; I < 4; ++I) {
    // Buttons 0 and 1 go to the left panel, 2 and 3 to the right one, at heights 8 and 38 within
    // each.
    Radio[I] = (I < 2 ? Left : Right)->Add<TRadioButton>("R" + std::to_string(I));
    Radio[I]->SetBounds(8, 8 + 30 * (I % 2), 100, 20);
  }
  int Clicks = 0;
  Radio[1]->OnClick = [&] { ++Clicks; };
  Radio[0]->SetChecked(true);
  Radio[2]->SetChecked(true);
  Dialog.Show();
  // Clicking button 1 must uncheck 0, its neighbour in the left panel, and leave 2 checked in the
  // right one.
  SendMessageW(HandleOf(*Radio[1]), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(Clicks, 1);
  EXPECT_FALSE(Radio[0]->Checked());
  EXPECT_TRUE(Radio[1]->Checked());
  EXPECT_TRUE(Radio[2]->Checked());
  // Checking from code has to clear the neighbour just as a click does, again without touching the
  // other panel.
  Radio[3]->SetChecked(true);
  EXPECT_FALSE(Radio[2]->Checked());
  EXPECT_TRUE(Radio[1]->Checked());
}

TEST(PageControl, OnlyTheActivePageShowsAndTabReachesIt) {
  TDialog Dialog;
  Dialog.SetClientSize(300, 200);
  auto* Pages = Dialog.Add<TPageControl>("Pages");
  Pages->SetBounds(0, 0, 300, 200);
  TTabSheet* Sheet[2] = {Pages->AddPage("One", "First"), Pages->AddPage("Two", "Second")};
  TPanel* Colour[2];
  TEdit* Edit[2];
  for (int I = 0; I < 2; ++I) {
    Colour[I] = Sheet[I]->Add<TPanel>("Colour");
    Colour[I]->SetBounds(10, 10, 40, 40);
    Colour[I]->SetColor(I ? RGB(0, 0, 255) : RGB(255, 0, 0));
    Edit[I] = Sheet[I]->Add<TEdit>("Edit");
    Edit[I]->SetBounds(60, 10, 80, 21);
  }
  Dialog.Show();
  // Takes a new picture on each call, so it shows the page that is active at that moment. The
  // panels of both pages lie at the same place, and adding 20 reaches the middle of their 40
  // pixels. The sheet's offset is enough to get to dialog coordinates because the page control
  // sits at (0, 0).
  const auto Seen = [&](TColorRef C) {
    const TBitmap32 Shot = Snapshot(Dialog);
    const TRect At = Colour[0]->BoundsRect().Translated(Sheet[0]->Left(), Sheet[0]->Top());
    return Shot.Pixel(At.Left + 20, At.Top + 20) == Pixel(C);
  };
  EXPECT_EQ(Pages->ActivePage(), Sheet[0]);
  EXPECT_TRUE(Seen(RGB(255, 0, 0)));
  // The edit of the hidden page must be missing from the list, and the panels are no tab stops.
  EXPECT_EQ(Dialog.TabOrderList(), (std::vector<TControl*>{Pages, Edit[0]}));
  // The user picks the second tab.
  SendMessageW(HandleOf(*Pages), TCM_SETCURSEL, 1, 0);
  // TCM_SETCURSEL does not send TCN_SELCHANGE by itself, so the notice a user's click would cause
  // is built and sent to the dialog by hand.
  NMHDR Notice{HandleOf(*Pages), 0, UINT(TCN_SELCHANGE)};
  SendMessageW(HandleOf(Dialog), WM_NOTIFY, 0, LPARAM(&Notice));
  EXPECT_EQ(Pages->ActivePage(), Sheet[1]);
  EXPECT_FALSE(Sheet[0]->Visible());
  EXPECT_TRUE(Sheet[1]->Visible());
  EXPECT_TRUE(Seen(RGB(0, 0, 255)));
  EXPECT_EQ(Dialog.TabOrderList(), (std::vector<TControl*>{Pages, Edit[1]}));
  Pages->SetActivePage(Sheet[0]);
  EXPECT_TRUE(Seen(RGB(255, 0, 0)));
}

// What owner-drawn buttons and paint boxes show is the conformance
// suite's; here the other buttons of the pointer, which its driver does
// not press.
TEST(OwnerDraw, APaintBoxHearsTheRightButton) {
  TOkCancel D;
  auto* Box = D.Dialog.Add<TPaintBox>("Box");
  Box->SetBounds(120, 34, 40, 20);
  std::vector<int> Down, Up;
  Box->OnMouseDown = [&](TMouseButton Button, int X, int Y) { Down = {Button, X, Y}; };
  Box->OnMouseUp = [&](TMouseButton Button, int X, int Y) { Up = {Button, X, Y}; };
  D.Dialog.Show();
  // Press and release use different points, so a handler given stale or swapped coordinates is
  // noticed. The release carries no button flag, because WPARAM tells which buttons are still
  // down.
  PostMessageW(HandleOf(*Box), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 9));
  PostMessageW(HandleOf(*Box), WM_RBUTTONUP, 0, MAKELPARAM(8, 10));
  Pump();
  EXPECT_EQ(Down, (std::vector<int>{mbRight, 7, 9}));
  EXPECT_EQ(Up, (std::vector<int>{mbRight, 8, 10}));
}

TEST(Label, SizesItselfToItsCaptionAndHearsClicks) {
  TDialog Dialog;
  auto* Label = Dialog.Add<TLabel>("Label");
  Label->SetAutoSize(true);
  Label->SetCaption("Short");
  const int Short = Label->Width();
  Label->SetCaption("A much longer caption");
  EXPECT_GT(Label->Width(), Short);
  // The height of a single line, kept to show that wrapping the same caption into 60 pixels makes
  // the label taller while its width stays.
  const int Line = Label->Height();
  Label->SetBounds(0, 0, 60, 10);
  Label->SetWordWrap(true);
  EXPECT_EQ(Label->Width(), 60);
  EXPECT_GT(Label->Height(), Line);
  int Clicks = 0;
  Label->OnClick = [&] { ++Clicks; };
  Dialog.Show();
  PostMessageW(HandleOf(*Label), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  PostMessageW(HandleOf(*Label), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  // A release with no press before it, and at x 500 far outside the 60 pixel wide label, must not
  // count as a click.
  PostMessageW(HandleOf(*Label), WM_LBUTTONUP, 0, MAKELPARAM(500, 2));
  Pump();
  EXPECT_EQ(Clicks, 1);
}

TEST(Dialog, TheFrameFollowsTheMinimiseBoxAndBorderStyleAndKeepsTheClientSize) {
  TDialog Dialog;
  Dialog.SetClientSize(220, 120);
  // Asks for the handle and the style anew each time, so the checks hold even if a change of the
  // frame gives the dialog another window.
  const auto Style = [&] { return GetWindowLongPtrW(HandleOf(Dialog), GWL_STYLE); };
  EXPECT_TRUE(Style() & WS_CAPTION);
  EXPECT_FALSE(Style() & WS_MINIMIZEBOX);
  Dialog.SetMinimizeBox(true);
  EXPECT_TRUE(Style() & WS_MINIMIZEBOX);
  EXPECT_EQ(Dialog.ClientWidth(), 220);
  EXPECT_EQ(Dialog.ClientHeight(), 120);
  Dialog.SetBorderStyle(bsNone);
  EXPECT_FALSE(Style() & WS_CAPTION);
  EXPECT_EQ(Dialog.ClientWidth(), 220);
  EXPECT_EQ(Dialog.ClientHeight(), 120);
}

TEST(Dialog, TheIconIsTheBitmap) {
  TDialog Dialog;
  TBitmap32 Picture(16, 16);
  Picture.Fill(RGBPixel(200, 30, 40));
  Dialog.SetIcon(Picture);
  const auto Icon =
      reinterpret_cast<HICON>(SendMessageW(HandleOf(Dialog), WM_GETICON, ICON_BIG, 0));
  ASSERT_NE(Icon, nullptr);
  // GetIconInfo hands out copies of the icon's two bitmaps, which the caller has to delete; the
  // icon itself is not destroyed here.
  ICONINFO Info{};
  ASSERT_TRUE(GetIconInfo(Icon, &Info));
  BITMAP Colour{};
  GetObjectW(Info.hbmColor, sizeof Colour, &Colour);
  EXPECT_EQ(Colour.bmWidth, 16);
  EXPECT_EQ(Colour.bmHeight, 16);
  const HDC DC = CreateCompatibleDC(nullptr);
  const HGDIOBJ Old = SelectObject(DC, Info.hbmColor);
  EXPECT_EQ(GetPixel(DC, 8, 8), COLORREF(RGB(200, 30, 40)));
  // The bitmap is taken out of the device context before both are deleted.
  SelectObject(DC, Old);
  DeleteDC(DC);
  DeleteObject(Info.hbmColor);
  DeleteObject(Info.hbmMask);
}

TEST(Bevels, PanelsAndFramesShowTheirEdgesAndTheirParentWithin) {
  TDialog Dialog;
  Dialog.SetClientSize(200, 100);
  Dialog.SetColor(RGB(10, 120, 10));
  auto* Plain = Dialog.Add<TPanel>("Plain");
  Plain->SetBounds(0, 0, 40, 40);
  Plain->SetColor(RGB(200, 0, 0));
  auto* Bevelled = Dialog.Add<TPanel>("Bevelled");
  Bevelled->SetBounds(50, 0, 40, 40);
  Bevelled->SetColor(RGB(200, 0, 0));
  Bevelled->SetBevels(bvLowered, bvRaised);
  auto* Frame = Dialog.Add<TBevel>("Frame");
  Frame->SetBounds(100, 0, 40, 40);
  Dialog.Show();
  const TBitmap32 Shot = Snapshot(Dialog);
  const uint32_t Light = Pixel(GetSysColor(COLOR_BTNHIGHLIGHT)),
                 Dark = Pixel(GetSysColor(COLOR_BTNSHADOW)), Green = Pixel(RGB(10, 120, 10));
  // The panels are 40 pixels high, so the outer bevel is read in rows 0 and 39 and the inner one
  // in rows 1 and 38. The bevelled panel spans x 50 to 90 and has its own red, yet the parent's
  // green is expected inside its bevels.
  const struct {
    const char* Name;
    int X, Y;
    uint32_t Expected;
  } Cases[] = {
      {"a plain panel in its colour", 20, 20, Pixel(RGB(200, 0, 0))},
      {"a lowered outer bevel: shadow at the top", 60, 0, Dark},
      {"a lowered outer bevel: highlight at the bottom", 60, 39, Light},
      {"a raised inner bevel: highlight at the top", 60, 1, Light},
      {"a raised inner bevel: shadow at the bottom", 60, 38, Dark},
      {"the parent within the bevels", 70, 20, Green},
      {"an engraved frame: dark outside", 120, 0, Dark},
      {"an engraved frame: light inside it", 120, 1, Light},
      {"the parent within the frame", 120, 20, Green},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Shot.Pixel(Case.X, Case.Y), Case.Expected);
  }
}

TEST(SpeedButton, TheGlyphsLowerLeftColourIsTransparentAndClickRuns) {
  TDialog Dialog;
  Dialog.SetClientSize(100, 60);
  Dialog.SetColor(RGB(0, 0, 150));
  auto* Button = Dialog.Add<TSpeedButton>("Speed");
  Button->SetBounds(10, 10, 24, 24);
  TBitmap32 Glyph(8, 8);
  Glyph.Fill(RGBPixel(255, 0, 255));
  // The yellow square covers pixels 2 to 5 both ways, which leaves the magenta of the lower left
  // corner as a border around it.
  Glyph.FillRect({2, 2, 6, 6}, RGBPixel(255, 255, 0));
  Button->SetGlyph(Glyph);
  int Clicks = 0;
  Button->OnClick = [&] { ++Clicks; };
  Dialog.Show();
  const TBitmap32 Shot = Snapshot(*Button);
  // An 8 pixel glyph centred in 24 pixels starts at (24 - 8) / 2 = 8. So (12, 12) is the glyph's
  // pixel (4, 4), inside the yellow square, and (9, 9) is its pixel (1, 1), a magenta one through
  // which the dialog's colour shows.
  EXPECT_EQ(Shot.Pixel(12, 12), RGBPixel(255, 255, 0));
  EXPECT_EQ(Shot.Pixel(9, 9), Pixel(RGB(0, 0, 150)));
  // One click from code and one through the window's message; each must run OnClick once.
  Button->Click();
  SendMessageW(HandleOf(*Button), BM_CLICK, 0, 0);
  Pump();
  EXPECT_EQ(Clicks, 2);
}

// The visible standard dialog of this thread, if one is open.
HWND OpenStandardDialog() {
  HWND Found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND Window, LPARAM Found) -> BOOL {
        // Longer class names are cut to 15 characters, which cannot make them equal to the short
        // name of the system's dialog class.
        wchar_t Class[16] = {};
        GetClassNameW(Window, Class, 16);
        if (std::wstring(Class) != L"#32770" || !IsWindowVisible(Window)) return TRUE;
        *reinterpret_cast<HWND*>(Found) = Window;
        // Ends the enumeration at the first match; returning TRUE goes on to the next window.
        return FALSE;
      },
      LPARAM(&Found));
  return Found;
}

// Runs Answer on the standard dialog that Show opens, from a timer.
void AnswerDialog(const std::function<void(HWND)>& Answer, const std::function<void()>& Show) {
  // Static because a timer procedure is a plain function and cannot capture. It points at the
  // caller's Answer, which stays valid while Show runs.
  static const std::function<void(HWND)>* Pending;
  Pending = &Answer;
  const UINT_PTR Timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR Id, DWORD) {
    // Show blocks in the dialog's own modal loop, which dispatches this timer's messages. Ticks
    // that find no visible dialog yet do nothing, and the timer tries again 50 milliseconds later.
    if (const HWND Dialog = OpenStandardDialog(); Dialog && Pending) {
      // Stopped before the answer runs, so that messages handled during the answer do not bring
      // another tick.
      KillTimer(nullptr, Id);
      (*Pending)(Dialog);
      Pending = nullptr;
    }
  });
  Show();
  // Stops the timer when Show returned without a dialog; after an answer it is already gone.
  // Pending is then still set, which the check below reports.
  KillTimer(nullptr, Timer);
  EXPECT_EQ(Pending, nullptr) << "no dialog opened";
}

// Appends the window's text to the vector whose address is in Texts, and returns TRUE so that the
// enumeration covers the remaining children too.
BOOL CALLBACK CollectText(HWND Window, LPARAM Texts) {
  reinterpret_cast<std::vector<std::string>*>(Texts)->push_back(
      win32::Narrow(win32::WindowText(Window)));
  return TRUE;
}

TEST(StandardDialogs, AMessageBoxShowsItsTextWithOneBreakPerLineFeedAndReturn) {
  std::vector<std::string> Texts;
  std::string Caption;
  AnswerDialog(
      [&](HWND Box) {
        Caption = win32::Narrow(win32::WindowText(Box));
        EnumChildWindows(Box, CollectText, LPARAM(&Texts));
        // Posted, so that the answer returns to the timer procedure before the box closes. The
        // texts are read first, while its windows still exist.
        PostMessageW(Box, WM_COMMAND, IDOK, 0);
      },
      [] { MessageBox(nullptr, "One\n\rTwo", "Zelmor note", mtWarning); });
  EXPECT_EQ(Caption, "Zelmor note");
  // The line feed and return together must give one break, not two. The search goes over all the
  // children, since the box also has a button with a text of its own.
  EXPECT_NE(std::find(Texts.begin(), Texts.end(), "One\nTwo"), Texts.end());
}

TEST(StandardDialogs, TheColourDialogAnswersTheChoiceOrNothing) {
  const struct {
    WPARAM Button;
    bool Chosen;
  } Cases[] = {{IDOK, true}, {IDCANCEL, false}};
  for (const auto& Case : Cases) {
    TColorRef Colour = RGB(12, 34, 56);
    // Starts as the opposite of what is expected, so an unchanged value cannot pass.
    bool Result = !Case.Chosen;
    AnswerDialog([&](HWND Box) { PostMessageW(Box, WM_COMMAND, Case.Button, 0); },
                 [&] { Result = ChooseColour(nullptr, Colour); });
    EXPECT_EQ(Result, Case.Chosen);
    // Holds in both cases: OK confirms the colour the dialog opened with, and Cancel leaves the
    // variable alone.
    EXPECT_EQ(Colour, RGB(12, 34, 56));
  }
}

TEST(StandardDialogs, TheSaveDialogAnswersThePathOrNothing) {
  wchar_t Folder[MAX_PATH];
  GetTempPathW(MAX_PATH, Folder);
  // GetTempPathW ends the folder with a backslash, so the name can be appended directly.
  const std::string Suggested = win32::Narrow(Folder) + "Zelmor settings.ini";
  // Neither of the expected answers, so the empty string after Cancel must come from the call.
  std::string Chosen = "unset";
  AnswerDialog([](HWND Box) { PostMessageW(Box, WM_COMMAND, IDCANCEL, 0); },
               [&] { Chosen = ChooseSaveFile(nullptr, "Save", Suggested, "Settings (*.ini)"); });
  EXPECT_EQ(Chosen, "");
  AnswerDialog([](HWND Box) { PostMessageW(Box, WM_COMMAND, IDOK, 0); },
               [&] { Chosen = ChooseSaveFile(nullptr, "Save", Suggested, "Settings (*.ini)"); });
  EXPECT_EQ(Chosen, Suggested);
}

TEST(SystemColours, AreTheSchemesOwn) {
  // Compared with the system's current colours instead of fixed values, so the test holds under
  // any scheme.
  EXPECT_EQ(SysColor(clHotLight), TColorRef(GetSysColor(COLOR_HOTLIGHT)));
  EXPECT_EQ(SysColor(clBtnFace), TColorRef(GetSysColor(COLOR_BTNFACE)));
  EXPECT_EQ(SysColor(cl3DDkShadow), TColorRef(GetSysColor(COLOR_3DDKSHADOW)));
}

}  // namespace
}  // namespace platform
